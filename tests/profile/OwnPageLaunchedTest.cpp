// The signed-in user's own page in the launched program on the stand-ins: the age counted from
// the kept birthday, the shown title and the number of fans, as the own tab counts them, before
// and after the profile editor saves; the level figures read over the bar's fill and its track.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/NumberText.h"
#include "characters/views/touxianTableViewCell.h"
#include "profile/MainPersonalViewController.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/page/zanFansAndInfoCell.h"
#include "profile/levels/UserLevelCell.h"
#include "render/Painter.h"
#include "profile/personal/PersonalMenuCell.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"
#include "widgets/ProgressBarView.h"
#include "widgets/TextButton.h"

namespace own_page_launched_test {

namespace {

using test::LaunchedApp;

using test::firstIn;

std::string shown(const ui::Label& label) {
  return label.attributedText() ? label.attributedText()->string() : label.text();
}

// Whole years from a birthday kept as yyyyMMdd to today, as the stand-ins count them.
std::string ageToday(const std::string& birthday) {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::time_point(milliseconds(base::nowMs())))};
  const int year = std::stoi(birthday.substr(0, 4));
  const month_day born{month{unsigned(std::stoi(birthday.substr(4, 2)))}, day{unsigned(std::stoi(birthday.substr(6, 2)))}};
  return std::to_string(int(today.year()) - year - (month_day{today.month(), today.day()} < born ? 1 : 0));
}

// What the own page shows in its header and title rows.
struct OwnPage {
  std::string age;
  std::string fans;
  std::string title;
};

OwnPage read(LaunchedApp& app, NewUserInfoController& page) {
  OwnPage seen;
  // From the top of the page.
  app.wheel(ui::Point{160, 400}, 0, -2000);
  auto* header = firstIn<zanFansAndInfoCell>(*page.view());
  if (header) {
    seen.age = shown(*header->m_ageLabel);
    seen.fans = shown(*header->fansLabel);
  }
  // The title row lies below the photo wall: the page scrolls to it.
  for (int turn = 0; turn < 6; ++turn) {
    auto* title = firstIn<touxianTableViewCell>(*page.view());
    if (title && LaunchedApp::isVisible(*title)) {
      seen.title = title->touxianTitleLabel->isHidden() ? "" : shown(*title->touxianTitleLabel);
      break;
    }
    app.wheel(ui::Point{160, 400}, 0, 120);
  }
  return seen;
}

// 夜雨's page before and after a save of the editor: the age of her kept birthday, her title
// 夜之猎手 and the fans the own tab counts, both times.
TEST(OwnPageLaunchedTest, AgeTitleAndFansShowOnTheOwnPageBeforeAndAfterASave) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  auto* menu = firstIn<PersonalMenuCell>(*own->view());
  ASSERT_NE(menu, nullptr);
  const std::string ownTabFans = std::to_string(base::integerValue(shown(*menu->fansTb->titleTextLabel())));
  ASSERT_NE(ownTabFans, "0");

  const auto ownRow = own->tableView()->cellForRow(ui::IndexPath{0, 0});
  ASSERT_NE(ownRow, nullptr);
  ASSERT_TRUE(app.tap(*ownRow));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  const OwnPage expected{ageToday("19900101"), ownTabFans, "夜之猎手"};
  const OwnPage before = read(app, *page);
  EXPECT_EQ(before.age, expected.age) << "her kept birthday is 1990-01-01";
  EXPECT_EQ(before.fans, expected.fans) << "the own tab counts " << ownTabFans;
  EXPECT_EQ(before.title, expected.title);

  // The editor's save (its top bar's right button) and back to the page.
  ASSERT_NE(page->myEditButton(), nullptr);
  ASSERT_TRUE(app.tap(*page->myEditButton()));
  auto* editor = app.frontmostAs<SimpleMyProfileController>();
  ASSERT_NE(editor, nullptr);
  ui::Button* save = nullptr;
  for (const auto& sub : editor->view()->subviews()) {
    auto* button = dynamic_cast<ui::Button*>(sub.get());
    if (button && button->frame().maxX() == editor->view()->bounds().width() && button->frame().minY() < 80) save = button;
  }
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(app.tap(*save));
  app.wait(2);
  ASSERT_EQ(app.frontmost(), page) << "the editor closes after saving";
  const OwnPage after = read(app, *page);
  EXPECT_EQ(after.age, expected.age);
  EXPECT_EQ(after.fans, expected.fans);
  EXPECT_EQ(after.title, expected.title) << "the page reloads from the store";
}

// 夜雨's level row: her figures, 260 of 600, stand where the bar's fill ends; both parts read,
// white on the fill and dark on the track, as the page draws them.
TEST(OwnPageLaunchedTest, TheLevelFiguresReadOnTheFillAndOnTheTrack) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  const auto ownRow = own->tableView()->cellForRow(ui::IndexPath{0, 0});
  ASSERT_NE(ownRow, nullptr);
  ASSERT_TRUE(app.tap(*ownRow));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  auto* level = firstIn<UserLevelCell>(*page->view());
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->progressText->text(), "260/600");

  // The row as drawn, in the bar's points at scale 2.
  const ui::Rect bar = level->progressBarView->frame();
  auto context = ui::GraphicsContext::makeImageContext(level->bounds().size, 2);
  render::Painter().paint(*level->layer(), *context);
  const auto picture = context->makeImage();
  const ui::Rect fill = level->progressBarView->shapesForRect(level->progressBarView->bounds()).fill;
  const ui::Size figures = ui::TextLayout::measure("260/600", level->progressText->font());
  const double left = bar.minX() + (bar.width() - figures.width) / 2;
  const double fillEnd = bar.minX() + fill.maxX();
  ASSERT_LT(left, fillEnd) << "the figures begin on the fill";
  ASSERT_GT(left + figures.width, fillEnd) << "and end on the track";
  int whiteOnFill = 0;
  int darkOnTrack = 0;
  for (double x = left; x < left + figures.width; x += 0.5) {
    for (double y = bar.minY() + 2; y < bar.maxY() - 2; y += 0.5) {
      const ui::Color c = picture->pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
      if (x < fillEnd - 1 && c.red > 0.85 && c.green > 0.85 && c.blue > 0.85) ++whiteOnFill;
      if (x > fillEnd + 1 && c.red < 0.5 && c.green < 0.5 && c.blue < 0.5) ++darkOnTrack;
    }
  }
  EXPECT_GT(whiteOnFill, 0) << "the figures over the fill are dark on blue";
  EXPECT_GT(darkOnTrack, 0) << "the figures over the track do not show";
}

}  // namespace

}  // namespace own_page_launched_test
