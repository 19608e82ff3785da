// The teammate profile as 夜雨 meets it in the program launched on the stand-ins: from the gag
// wall of the discovery tab, its 猪形象 button opens her own pig, 夜雨星辰, which has three tags.
// Each tag place shows its mark on the pig and its line only with a word to point at.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/cells/CircleHeadCell.h"
#include "judging/feed/MPigView.h"
#include "judging/feed/OtherMPigView.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "judging/profile/PigView.h"
#include "serving/BoardRequests.h"
#include "store/DataStoreManager.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/AttributedString.h"
#include "ui/Label.h"
#include "ui/Pasteboard.h"
#include "ui/View.h"
#include "ui/Screen.h"

namespace pig_profile_launched_test {

namespace {

using test::LaunchedApp;

TEST(PigProfileLaunchedTest, ATagPlaceWithoutAWordShowsNoMarkAndNoLine) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  // 猪形象, the picture button left of the information button in the top bar.
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 78, 42});
  auto* profile = app.frontmostAs<OthersPigInfoViewController>();
  ASSERT_NE(profile, nullptr);
  // The answer shows a second after it came.
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText("夜雨星辰")) return true;
    app.wait(0.5);
    return false;
  }));

  const PigView& page = *profile->pigView()->pigMainView();
  ASSERT_EQ(page.tagViews().size(), 4u);
  ASSERT_EQ(page.tagMarks().size(), 4u);
  ASSERT_EQ(page.tagLines().size(), 4u);
  // 挂机, 送人头 and 喷子 in the first three places; the bottom right one has none.
  for (size_t place = 0; place < 4; ++place) {
    SCOPED_TRACE("tag place " + std::to_string(place));
    const bool worded = place < 3;
    EXPECT_EQ(page.tagViews()[place]->text().empty(), !worded);
    EXPECT_EQ(LaunchedApp::isVisible(*page.tagMarks()[place]), worded);
    EXPECT_EQ(LaunchedApp::isVisible(*page.tagLines()[place]), worded);
  }
}

using test::collect;

// 峡谷新星's pig, a teammate of 晨风's last match, looked up from his pig's 查他人, with the
// judgement 青柠 wrote of him in its feed; nullptr (and a test failure) when it does not open.
OthersPigInfoViewController* openTheTeammatesPig(LaunchedApp& app, const std::string& author) {
  app.closeActivityPopUp();
  if (!app.selectTab(1) || !app.tapText("吐槽墙")) return nullptr;
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 78, 42});
  if (app.frontmostAs<OthersPigInfoViewController>() == nullptr) return nullptr;
  // The pig's first showing plays its detection before the buttons.
  auto shows = [&](const char* text) {
    return app.waitUntil([&] {
      if (LaunchedApp::showsText(text)) return true;
      app.wait(0.5);
      return false;
    });
  };
  if (!shows("查他人") || !app.tapText("查他人") || !shows("峡谷新星") || !app.tapText("峡谷新星")) return nullptr;
  auto* pig = app.frontmostAs<OthersPigInfoViewController>();
  if (pig == nullptr) return nullptr;
  MPigView& feed = *pig->pigView();
  const bool listed = app.waitUntil([&] {
    for (const auto& row : feed.m_dataArray())
      if (row && GameCommon::fieldText((*row)["user"], "userid") == author) return true;
    app.wait(0.5);
    return false;
  });
  if (!listed) {
    ADD_FAILURE() << "no judgement of " << author << "'s";
    return nullptr;
  }
  return pig;
}

// 晨风 looks up 峡谷新星, a teammate of his last match, from his pig's 查他人: 青柠 wrote a
// judgement of him, and 晨风, who does not follow her, finds its follow button and follows her.
TEST(PigProfileLaunchedTest, TheFollowButtonOfAJudgementsAuthorFollowsHer) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string me = test::demoUserA().userId;
  const std::string author = "10004";
  ASSERT_EQ(app.servers().boards().relationOf(me, author), "unkown");
  auto* pig = openTheTeammatesPig(app, author);
  ASSERT_NE(pig, nullptr);
  MPigView& feed = *pig->pigView();

  CircleHeadCell* hers = nullptr;
  for (int turn = 0; turn < 12 && hers == nullptr; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*feed.m_myTableView(), cells);
    for (auto* cell : cells)
      if (cell->nickNameLabel->text() == "青柠" && LaunchedApp::isVisible(*cell->focusButton)) hers = cell;
    if (hers == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  ASSERT_NE(hers, nullptr) << "her judgement offers no follow button";
  ASSERT_TRUE(app.tap(*hers->focusButton));
  app.settle();
  EXPECT_EQ(app.servers().boards().relationOf(me, author), "2");
  // Her rows show the new relation: the follow button has gone.
  EXPECT_FALSE(LaunchedApp::isVisible(*hers->focusButton));
}

// A long press on the words of 青柠's judgement offers what the judgement feed can do with them:
// "复制", which copies them. It offered "转发" too, which did nothing when tapped.
TEST(PigProfileLaunchedTest, ALongPressOnAJudgementsWordsOffersCopyingThem) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* pig = openTheTeammatesPig(app, "10004");
  ASSERT_NE(pig, nullptr);
  MPigView& feed = *pig->pigView();
  CircleHeadCell* hers = nullptr;
  for (int turn = 0; turn < 12 && hers == nullptr; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*feed.m_myTableView(), cells);
    for (auto* cell : cells)
      if (cell->nickNameLabel->text() == "青柠" && LaunchedApp::isVisible(*cell->clickBtn)) hers = cell;
    if (hers == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  ASSERT_NE(hers, nullptr) << "her judgement's words are not on the screen";
  const auto& shown = hers->titleLabel->attributedText();
  const std::string words = shown ? shown->plainText() : hers->titleLabel->text();
  ASSERT_FALSE(words.empty());
  const ui::Rect area = hers->clickBtn->frame();
  app.longPress(hers->clickBtn->superview()->convertPointToView(ui::Point{area.midX(), area.midY()}, nullptr));
  ASSERT_TRUE(LaunchedApp::showsText("复制")) << "no menu over her words";
  EXPECT_FALSE(LaunchedApp::showsText("转发")) << "the menu offers forwarding, which does nothing here";
  ASSERT_TRUE(app.tapText("复制"));
  EXPECT_EQ(ui::Pasteboard::general().string().value_or(""), words);
  EXPECT_TRUE(LaunchedApp::showsText("已复制"));
}

// 晨风 plays 晨风剑客, of a game that has no pigs yet, when 夜雨's card brings him to the gag wall;
// its 猪形象 button then tells him the pigs are for League players only, over the whole page,
// and makes no pig of his character.
TEST(PigProfileLaunchedTest, APlayerOfAnotherGameIsToldThePigsAreOnlyForLeaguePlayers) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(0));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  const base::Json card = {{"type", "3"}, {"isDyn", "9"}, {"thumb", ""},  {"msg", "来吐槽墙看看"},
                           {"shiptype", "1"}, {"title", "吐槽墙上有你"}, {"messageid", ""}};
  ASSERT_TRUE(app.otherWrites("快看"));
  ASSERT_NE(app.other().sendCard(test::OtherUser::user(app.user().userId), "吐槽墙上有你", card), "");
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("吐槽墙上有你"); }));
  ASSERT_TRUE(app.tapText("吐槽墙上有你"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("吐槽"); }));
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 78, 42});
  auto* pig = app.frontmostAs<OthersPigInfoViewController>();
  ASSERT_NE(pig, nullptr) << "猪形象 opened nothing";
  app.wait(2);

  const auto& notice = pig->pigView()->emtyView();
  ASSERT_NE(notice, nullptr) << "his page shows a pig: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::isVisible(*notice));
  EXPECT_EQ(notice->superview(), pig->pigView().get());
  EXPECT_EQ(pig->pigView()->subviews().back(), notice) << "the notice lies under the page";
  EXPECT_EQ(notice->frame(), pig->pigView()->bounds());
  EXPECT_TRUE(LaunchedApp::showsText("“猪队友”功能还在施工中\n~目前仅在英雄联盟开放 ╮(╯▽╰)╭"))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("晨风剑客")) << "a pig was made of his character";
  EXPECT_TRUE(DataStoreManager::getPigInfoByRealm("晨风剑客", "艾欧尼亚").is_null()) << "his character's pig was fetched";
}

}  // namespace

}  // namespace pig_profile_launched_test
