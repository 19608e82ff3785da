// The pictures of a League of Legends character's records in the program launched on the
// stand-ins, as 夜雨 sees them on his character tab: each battle row shows the hero played, the
// match statistics show every player's hero, equipment and spells, and the hero strength columns
// their heroes, all pictures the stand-ins keep.

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/ViewController.h"
#include "characters/charts/ZVColumnarView.h"
#include "characters/pages/ZVLOLCharacterView.h"
#include "characters/records/RecordCell.h"
#include "characters/records/ZVDetailInsiteCell.h"
#include "characters/records/ZVRecordStatisticalViewController.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "device/ImagePicker.h"
#include "ui/Button.h"
#include "serving/CloudStorage.h"
#include "serving/StandInServers.h"
#include "characters/NativeCharacterTab.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/Color.h"
#include "ui/SegmentedControl.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace record_pictures_launched_test {

namespace {

using test::LaunchedApp;

// The keys of the pictures the stand-ins keep for heroes, equipment and spells.
std::vector<std::string> keysOf(const std::string& kind, int count) {
  std::vector<std::string> keys;
  for (int i = 1; i <= count; ++i) keys.push_back("demo/" + kind + "-" + std::to_string(i) + ".png");
  return keys;
}

// Whether the view shows one of the stand-ins' pictures of the keys: the same field colour in its
// corner (each is drawn on a field of a colour of its own).
bool showsOneOf(LaunchedApp& app, const ui::ImageView& view, const std::vector<std::string>& keys) {
  const auto shown = view.image();
  if (!shown) return false;
  const ui::Color corner = shown->pixelColor(1, 1);
  for (const auto& key : keys) {
    const auto bytes = app.servers().cloud().file(key);
    if (!bytes) continue;
    const ui::Color field = ui::Image::fromBytes(*bytes)->pixelColor(1, 1);
    if (std::abs(corner.red - field.red) < 0.03 && std::abs(corner.green - field.green) < 0.03 &&
        std::abs(corner.blue - field.blue) < 0.03)
      return true;
  }
  return false;
}

TEST(RecordPicturesLaunchedTest, BattlesMatchesAndHeroColumnsShowTheirHeroesAndItems) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  const auto heroes = keysOf("champion", 7);

  // The battles.
  app.wheel({160, 400}, 0, 300);
  const auto battles = test::visibleViewsOfKind<RecordCell>(app);
  ASSERT_GE(battles.size(), 3u);
  for (RecordCell* battle : battles)
    EXPECT_TRUE(app.waitUntil([&] { return showsOneOf(app, *battle->IconImageView, heroes); }))
        << "a battle row shows no hero";

  // One battle's match.
  ASSERT_TRUE(app.tap(*battles.front()->IconImageView));
  ASSERT_NE(app.frontmostAs<ZVRecordStatisticalViewController>(), nullptr) << "the match did not open";
  const auto players = test::visibleViewsOfKind<ZVDetailInsiteCell>(app);
  ASSERT_GE(players.size(), 3u);
  const auto items = keysOf("item", 12);
  for (ZVDetailInsiteCell* player : players) {
    SCOPED_TRACE(player->nameLabel->text());
    EXPECT_TRUE(app.waitUntil([&] { return showsOneOf(app, *player->headImage, heroes); })) << "no hero";
    int equipped = 0;
    app.waitUntil([&] {
      equipped = 0;
      for (const auto& slot : player->equipImages()) equipped += showsOneOf(app, *slot, items) ? 1 : 0;
      return equipped >= 3;
    });
    EXPECT_GE(equipped, 3) << "the equipment shows blank";
  }
  ASSERT_TRUE(app.pressEscape());

  // The hero strength columns.
  app.wheel({160, 400}, 0, -600);
  auto& segments = *tab->lolView()->vosegment;
  ASSERT_TRUE(LaunchedApp::isVisible(segments));
  const ui::Rect strip = segments.convertRectToView(segments.bounds(), nullptr);
  app.tap(ui::Point{strip.minX() + strip.width() * 3 / 4, strip.midY()});  // "状态评估"
  // The list reloads with the choice and its header is made anew, with a control of its own.
  ASSERT_NE(tab->lolView()->vosegment, nullptr);
  ASSERT_EQ(tab->lolView()->vosegment->selectedSegmentIndex(), 1);
  for (int turn = 0; turn < 6 && test::visibleViewsOfKind<ZVColumnarView>(app).empty(); ++turn) app.wheel({160, 400}, 0, 200);
  const auto columns = test::visibleViewsOfKind<ZVColumnarView>(app);
  ASSERT_FALSE(columns.empty()) << "no hero columns";
  for (ZVColumnarView* column : columns)
    EXPECT_TRUE(app.waitUntil([&] { return showsOneOf(app, *column->headView, heroes); })) << "a column shows no hero";
}

// 保存战绩 saves the battles as they show: each battle row of the saved picture has its hero, also
// the rows the list had not shown before, whose pictures were still on their way when it was made.
TEST(RecordPicturesLaunchedTest, TheSavedRecordPictureShowsEachBattlesHero) {
  namespace fs = std::filesystem;
  fs::remove_all(device::ImagePicker::albumFolder());
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  const auto heroes = keysOf("champion", 7);
  auto& list = *tab->lolView()->Tableview;
  ASSERT_TRUE(app.waitUntil([&] { return list.numberOfRows(1) > 8; })) << "the battles did not load";

  ASSERT_TRUE(app.tap(*tab->rightBtn()));
  if (app.frontmostAs<ZVScreenshotViewController>() == nullptr && LaunchedApp::showsText(ViewController::kShotTitle))
    app.tapText(ViewController::kShotTitle);
  ZVScreenshotViewController* shot = nullptr;
  ASSERT_TRUE(app.waitUntil([&] { return (shot = app.frontmostAs<ZVScreenshotViewController>()) != nullptr; }))
      << "the screenshot did not open";
  ASSERT_TRUE(app.tap(*shot->saveButton()));
  fs::path saved;
  ASSERT_TRUE(app.waitUntil([&] {
    std::error_code error;
    if (!fs::is_directory(device::ImagePicker::albumFolder(), error)) return false;
    for (const auto& entry : fs::directory_iterator(device::ImagePicker::albumFolder())) saved = entry.path();
    return !saved.empty();
  })) << "nothing was saved to the album";
  const auto picture = ui::Image::fromFile(saved);
  ASSERT_TRUE(picture && !picture->isEmpty());
  const double scale = static_cast<double>(picture->pixelWidth()) / list.bounds().width();

  // Where each battle row's hero lies in the picture: the list drawn from its top.
  auto* firstBattle = dynamic_cast<RecordCell*>(list.cellForRow(ui::IndexPath::forRow(1, 1)).get());
  ASSERT_NE(firstBattle, nullptr);
  const ui::Rect icon = firstBattle->IconImageView->frame();
  int rows = 0;
  for (int64_t row = 1; row < list.numberOfRows(1); ++row) {
    const ui::Rect cell = list.rectForRow(ui::IndexPath::forRow(row, 1));
    if (cell.maxY() > static_cast<double>(shot->num)) break;
    SCOPED_TRACE("battle row " + std::to_string(row));
    ++rows;
    // A point of the picture's field, inside its round frame.
    const double x = (cell.minX() + icon.minX() + 4) * scale;
    const double y = (cell.minY() + icon.midY()) * scale;
    const ui::Color seen = picture->pixelColor(static_cast<int>(x), static_cast<int>(y));
    bool hero = false;
    for (const auto& key : heroes) {
      const auto bytes = app.servers().cloud().file(key);
      if (!bytes) continue;
      const ui::Color field = ui::Image::fromBytes(*bytes)->pixelColor(1, 1);
      hero = hero || (std::abs(seen.red - field.red) < 0.05 && std::abs(seen.green - field.green) < 0.05 &&
                      std::abs(seen.blue - field.blue) < 0.05);
    }
    EXPECT_TRUE(hero) << "no hero in the saved picture: " << seen.red << " " << seen.green << " " << seen.blue;
  }
  EXPECT_GT(rows, 8) << "the saved picture holds too few battles to tell";
  fs::remove_all(device::ImagePicker::albumFolder());
}

// A battle's role badge (the record's star or its blame) keeps its own proportions in the row's
// badge frame, in the list as in the saved record picture drawn from it.
TEST(RecordPicturesLaunchedTest, ABattlesRoleBadgeIsDrawnAtItsOwnProportions) {
  LaunchedApp app(test::nativeCharacterUser());
  auto* tab = test::openNativeCharacterTab(app);
  ASSERT_NE(tab, nullptr);
  int badges = 0;
  for (int turn = 0; turn < 30 && badges < 2; ++turn) {
    for (RecordCell* battle : test::visibleViewsOfKind<RecordCell>(app)) {
      const auto badge = battle->RoleTypeImageView->image();
      if (!badge) continue;
      ++badges;
      const ui::Rect frame = battle->RoleTypeImageView->frame();
      EXPECT_NEAR(badge->size().width / badge->size().height, frame.width() / frame.height(), 0.1)
          << "a badge of " << badge->size().width << " × " << badge->size().height << " squeezed into "
          << frame.width() << " × " << frame.height();
    }
    app.wheel({160, 400}, 0, 120);
  }
  EXPECT_GT(badges, 0) << "no battle shows a role badge";
}

}  // namespace

}  // namespace record_pictures_launched_test
