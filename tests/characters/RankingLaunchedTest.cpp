// A character's rankings in the program launched on the stand-ins, reached as a person reaches
// them: 管理角色, the character's page, its menu's "排名", one quantity. Each ranked quantity shows
// its icon, the realm button names the realm or says "服务器", every line shows its character's
// portrait, and the ranked character's own line is as wide as the others.

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "characters/CharaDaCell.h"
#include "characters/CharacterDetailsViewController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/binding/BinRoleViewController.h"
#include "characters/records/RankingCell.h"
#include "characters/records/RankingViewController.h"
#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ranking_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

// 晨风's character of game 1 and the quantity whose list is opened.
constexpr const char* kCharacter = "晨风剑客";
constexpr const char* kQuantity = "PVP战斗力";

// Whether the image view shows the picture the stand-ins keep under the key: the same field
// colour in its corner (the pictures are drawn on a field of one colour).
bool showsCloudPicture(LaunchedApp& app, const ui::ImageView& view, const std::string& key) {
  const auto bytes = app.servers().cloud().file(key);
  const auto shown = view.image();
  if (!bytes || !shown) return false;
  const ui::Color field = ui::Image::fromBytes(*bytes)->pixelColor(1, 1);
  const ui::Color corner = shown->pixelColor(1, 1);
  return std::abs(corner.red - field.red) < 0.05 && std::abs(corner.green - field.green) < 0.05 &&
         std::abs(corner.blue - field.blue) < 0.05;
}

// The character's details with its ranked quantities, opened from its page's menu.
CharacterDetailsViewController* openDetails(LaunchedApp& app) {
  app.closeActivityPopUp();
  if (!app.selectTab(2)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("管理角色") || !app.tapText(kCharacter)) return nullptr;
  auto* page = app.frontmostAs<H5CharacterDetailsViewController>();
  if (page == nullptr) return nullptr;
  app.wait(1);  // the page loads
  if (!app.tap(*page->shareBtn) || !app.tapText("排名")) return nullptr;
  auto* details = app.frontmostAs<CharacterDetailsViewController>();
  if (details == nullptr || !app.waitUntil([&] { return LaunchedApp::showsText(kQuantity); })) return nullptr;
  return details;
}

// The rankings of the quantity, opened from the character's details as a person opens them.
RankingViewController* openRankings(LaunchedApp& app) {
  if (openDetails(app) == nullptr || !app.tapText(kQuantity)) return nullptr;
  auto* ranking = app.frontmostAs<RankingViewController>();
  if (ranking == nullptr) return nullptr;
  app.waitUntil([&] { return !test::visibleViewsOfKind<RankingCell>(app).empty(); });
  return ranking;
}

// The stand-ins' character details as they answer them, with the realm tab changed by `change`.
void changeTheRealmTab(serving::StandInServers& servers, std::function<void(Json& tabs)> change) {
  auto& table = servers.app().table();
  auto served = table.handler("224");
  ASSERT_TRUE(served) << "the stand-ins serve no character details";
  table.add("224", serving::RequestTable::Access::Session,
            [served, change](const serving::AppRequest& request, const std::string& userId) {
              Json answer = served(request, userId);
              if (answer.contains("entity") && answer["entity"].is_object() && answer["entity"].contains("tabList"))
                change(answer["entity"]["tabList"]);
              return answer;
            });
}

struct RealmCase {
  const char* name;
  // Changes the stand-ins' realm tab (nothing: as they serve it).
  std::function<void(Json& tabs)> change;
  const char* shown;
};

void PrintTo(const RealmCase& realmCase, std::ostream* out) { *out << realmCase.name; }

class RankingRealmButtonTest : public ::testing::TestWithParam<RealmCase> {};

TEST_P(RankingRealmButtonTest, TheRealmButtonNamesTheRealmOrSaysServer) {
  LaunchedApp::Options options;
  if (GetParam().change)
    options.beforeLaunch = [](serving::StandInServers& servers) { changeTheRealmTab(servers, GetParam().change); };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* ranking = openRankings(app);
  ASSERT_NE(ranking, nullptr) << "the rankings did not open; on screen: "
                              << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(LaunchedApp::isVisible(*ranking->m_serverBtn));
  EXPECT_EQ(ranking->m_serverBtn->titleForState(ui::ControlState::Normal).value_or(""), GetParam().shown);
  EXPECT_TRUE(LaunchedApp::showsText(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, RankingRealmButtonTest,
    ::testing::Values(RealmCase{"Named", nullptr, "艾欧尼亚"},
                      RealmCase{"NoRealmTab",
                                [](Json& tabs) {
                                  Json kept = Json::array();
                                  for (const auto& tab : tabs)
                                    if (GameCommon::fieldText(tab, "key") != "2") kept.push_back(tab);
                                  tabs = kept;
                                },
                                "服务器"},
                      RealmCase{"UnnamedRealmTab",
                                [](Json& tabs) {
                                  for (auto& tab : tabs)
                                    if (GameCommon::fieldText(tab, "key") == "2") tab["name"] = "";
                                },
                                "服务器"}),
    [](const ::testing::TestParamInfo<RealmCase>& info) { return std::string(info.param.name); });

TEST(RankingLaunchedTest, EachRankedQuantityShowsItsIcon) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openDetails(app), nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const std::map<std::string, std::string> icons = {{"PVP战斗力", "demo/ranking-pvp.png"},
                                                    {"PVE战斗力", "demo/ranking-pve.png"},
                                                    {"成就点数", "demo/ranking-achievement.png"},
                                                    {"装备等级", "demo/ranking-level.png"}};
  const auto rows = test::visibleViewsOfKind<CharaDaCell>(app);
  ASSERT_GE(rows.size(), 3u);
  for (CharaDaCell* row : rows) {
    SCOPED_TRACE(row->titleLabel->text());
    ASSERT_EQ(icons.count(row->titleLabel->text()), 1u);
    EXPECT_TRUE(app.waitUntil([&] { return showsCloudPicture(app, *row->titleImgView, icons.at(row->titleLabel->text())); }))
        << "the quantity shows no icon of its own";
  }
}

// The wheel turned over the rankings takes the panel down as far as it goes, where the whole
// update button shows; its tap asks the hero list again (the stand-ins' first answer puts the
// character in the queue).
TEST(RankingLaunchedTest, TheWheelOverTheRankingsBringsTheUpdateButtonWhoseTapAsksTheHeroListAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* details = openDetails(app);
  ASSERT_NE(details, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto& panel = *details->m_charaDetailsView;
  const auto rows = test::visibleViewsOfKind<CharaDaCell>(app);
  ASSERT_FALSE(rows.empty());
  const ui::Rect row = rows.front()->convertRectToView(rows.front()->bounds(), nullptr);
  for (int turn = 0; turn < 6; ++turn) app.wheel(ui::Point{row.midX(), row.midY()}, 0, 100);
  EXPECT_EQ(panel.contentOffset().y, panel.contentSize().height - panel.bounds().height())
      << "the panel did not turn to its end";
  auto& button = *panel.reloadingBtn;
  ASSERT_TRUE(LaunchedApp::isVisible(button)) << "the update button never shows";
  const ui::Rect shown = button.convertRectToView(button.bounds(), nullptr);
  EXPECT_LE(shown.maxY(), app.window().bounds().height()) << "the update button ends below the screen";
  ASSERT_TRUE(app.tap(button));
  bool queued = false;
  for (const std::string& text : LaunchedApp::visibleTexts())
    if (text.rfind("进入更新队列", 0) == 0) queued = true;
  EXPECT_TRUE(queued) << "no word of the queue; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// The share button of the details offers its four targets on the black see-through sheet.
TEST(RankingLaunchedTest, TheDetailsShareOnABlackSeeThroughSheet) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openDetails(app), nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  app.tap(ui::Point{app.window().bounds().width() - 30, 42});
  ui::ActionSheet* sheet = LaunchedApp::actionSheet();
  ASSERT_NE(sheet, nullptr) << "no share sheet";
  EXPECT_EQ(sheet->title(), "分享到");
  EXPECT_EQ(sheet->actionSheetStyle(), ui::ActionSheetStyle::BlackTranslucent);
  for (const char* target : {"我的动态", "新浪微博", "微信好友", "微信朋友圈"}) EXPECT_TRUE(LaunchedApp::showsText(target)) << target;
}

struct HolderCase {
  const char* name;
  // Whether the line's character is bound to nobody, else to another user.
  bool unbound;
  // The choice of the ranking's question that opens the screen about the character.
  const char* choice;
};

void PrintTo(const HolderCase& holderCase, std::ostream* out) { *out << holderCase.name; }

class BoundElsewhereLaunchedTest : public ::testing::TestWithParam<HolderCase> {};

// A line of the country-wide ranking opens the screen about who holds its character: every text
// there shows whole, and the notify button offers its three ways on the black see-through sheet.
TEST_P(BoundElsewhereLaunchedTest, TheScreenShowsItsTextsWholeAndNotifiesOnABlackSeeThroughSheet) {
  const HolderCase& c = GetParam();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* ranking = openRankings(app);
  ASSERT_NE(ranking, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tap(*ranking->m_countryBtn));
  ASSERT_TRUE(app.waitUntil([&] { return !ranking->m_countryArray.empty(); }));
  std::string name;
  for (const auto& entry : ranking->m_countryArray) {
    const std::string holder = GameCommon::fieldText(entry, "nickname");
    if (name.empty() && (c.unbound ? holder.empty() : !holder.empty() && holder != app.user().name))
      name = GameCommon::fieldText(entry, "charactername");
  }
  ASSERT_FALSE(name.empty()) << "the stand-ins rank no such character";
  // The line of the character, laid out as the window lays out the frame it paints.
  RankingCell* line = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    app.window().layoutIfNeeded();
    for (RankingCell* each : test::visibleViewsOfKind<RankingCell>(app))
      if (each->titleLabel->text() == name) line = each;
    return line != nullptr;
  })) << "no line of " << name;
  ASSERT_TRUE(app.tap(*line));
  ASSERT_TRUE(app.tapText(c.choice));
  auto* screen = app.frontmostAs<BinRoleViewController>();
  ASSERT_NE(screen, nullptr) << "the choice opened no screen about the character";
  EXPECT_EQ(screen->titleLabel->text(), name);
  for (ui::Label* label : {screen->certifyLabel.get(), screen->noticeLabel.get()}) {
    if (!LaunchedApp::isVisible(*label)) continue;
    SCOPED_TRACE(label->text());
    EXPECT_LE(label->sizeThatFits({label->bounds().width(), 0}).height, label->bounds().height())
        << "the text is cut";
  }
  ASSERT_TRUE(app.tap(*screen->notificationBtn));
  ui::ActionSheet* sheet = LaunchedApp::actionSheet();
  ASSERT_NE(sheet, nullptr) << "no sheet of the ways to notify";
  EXPECT_EQ(sheet->title(), "通知方式");
  EXPECT_EQ(sheet->actionSheetStyle(), ui::ActionSheetStyle::BlackTranslucent);
  for (const char* way : {"通过QQ通知", "通过微信通知", "通过短信通知"}) EXPECT_TRUE(LaunchedApp::showsText(way)) << way;
}

INSTANTIATE_TEST_SUITE_P(Holders, BoundElsewhereLaunchedTest,
                         ::testing::Values(HolderCase{"Unbound", true, "邀请好友绑定"},
                                           HolderCase{"HeldByAnother", false, "举报该角色"}),
                         [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

TEST(RankingLaunchedTest, EachLineShowsItsPortraitOnACardAsWideAsTheOthers) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* ranking = openRankings(app);
  ASSERT_NE(ranking, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const auto lines = test::visibleViewsOfKind<RankingCell>(app);
  ASSERT_GE(lines.size(), 2u);
  bool ownSeen = false;
  std::shared_ptr<ui::Image> otherCard;
  for (RankingCell* line : lines) {
    const std::string name = line->titleLabel->text();
    SCOPED_TRACE(name);
    std::string img;
    for (const auto& entry : ranking->m_cArray)
      if (GameCommon::fieldText(entry, "charactername") == name) img = GameCommon::fieldText(entry, "characterImg");
    ASSERT_FALSE(img.empty()) << "the stand-ins name no portrait";
    EXPECT_TRUE(app.waitUntil([&] { return showsCloudPicture(app, *line->titleImageView, img); })) << "no portrait";
    // The card reaches the right end of its frame, as every line's does.
    const auto card = line->bgImageView1->image();
    ASSERT_NE(card, nullptr);
    EXPECT_GT(card->pixelColor(card->pixelWidth() - 2, card->pixelHeight() / 2).alpha, 0.5)
        << "the line's card ends short of its frame";
    if (name == kCharacter) {
      ownSeen = true;
      EXPECT_EQ(card, ui::Image::named("me_normal"));
    } else {
      otherCard = card;
    }
  }
  EXPECT_TRUE(ownSeen) << "the ranked character's own line is not shown";
  EXPECT_NE(otherCard, ui::Image::named("me_normal")) << "the own line looks like the others";
}

}  // namespace

}  // namespace ranking_launched_test
