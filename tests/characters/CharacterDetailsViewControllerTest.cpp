// A character's hero-list screen on the fake application server: the header and rows filled from
// the details, the lists by whose character it is, a row opening the category's ranking, the
// update button's exchange (queued, updated then fetched, fresh at once, failures), the page bar,
// and sharing to the friend circle.

#include <filesystem>

#include "base/Folders.h"
#include "characters/BindingFixture.h"
#include "characters/CharaDaCell.h"
#include "characters/CharacterDetailsViewController.h"
#include "characters/records/RankingViewController.h"
#include "feed/compose/SendNewsViewController.h"
#include "ui/ActionSheet.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/TextLayout.h"

namespace character_details_view_controller_test {

namespace {

using base::Json;

// Long enough to wrap at the width of a row's description, which gives the tall kind of row; the
// row test checks its measured height before relying on it.
constexpr const char* kLong = "副本与团队首领的综合实力，按最近四周的通关记录和装备等级计算，每周更新";

// Builds the body of the "224" answer, so that a test can vary one of the four parts and leave the
// others plain.
Json details(const Json& head, const Json& rows, const Json& ranking, const Json& tabs) {
  return Json{{"headMap", head}, {"bodyList", rows}, {"ranking", ranking}, {"tabList", tabs}};
}

// One short and one long description, so both ways of sizing a row are met in the same table.
Json twoRows() {
  return Json::array({{{"key", "pvp"}, {"img", ""}, {"value1", "PVP战斗力"}, {"value2", "竞技"}},
                      {{"key", "pve"}, {"img", ""}, {"value1", "PVE战斗力"}, {"value2", kLong}}});
}

// The keys are numbers here, while the ranking lists are keyed by the same digits as strings.
Json threeTabs() {
  return Json::array({{{"name", "好友"}, {"key", 1}}, {{"name", "本服"}, {"key", 2}}, {{"name", "全国"}, {"key", 3}}});
}

// openDetails() leaves the screen on top of below_, and the tests then read the panel and its
// tables directly. A test that opens the screen several times pops back to below_ between rounds,
// because openDetails() replaces both pointers.
class CharacterDetailsTest : public characters_test::BindingTest {
 protected:
  // The stored button title and the tempImage folder live outside the screen, so they are removed
  // here; otherwise a title saved by one test could show up on the button in the next. The screen
  // is released before the base fixture is taken down.
  void TearDown() override {
    screen_.reset();
    base::UserDefaults::standard().removeObjectForKey(CharacterDetailsView::kReloadTitleKey);
    std::filesystem::remove_all(base::Folders::documents() / "tempImage");
    characters_test::BindingTest::TearDown();
  }
  // The answer is registered before the push, because opening the screen is what asks for it. The
  // ids and the view type are likewise set beforehand, while the screen has not been shown.
  void openDetails(const std::string& gameId, int64_t viewType, const Json& answer) {
    server_.answer("224", Answer::entity(answer));
    below_ = open<BaseViewController>();
    screen_ = std::make_shared<CharacterDetailsViewController>();
    screen_->characterId = "c7";
    screen_->gameId = gameId;
    screen_->myViewType = viewType;
    stack()->pushViewController(screen_, false);
    driver_.finishTransitions();
    // Games 1 and 2 get a panel, whose enabled button marks the end of loading. For another game
    // such as "3" the panel stays null, and waiting on its button would dereference it.
    if (gameId == "1" || gameId == "2") {
      ASSERT_TRUE(settle([&] { return screen_->m_charaDetailsView->reloadingBtn->isEnabled(); }));
    }
  }
  CharacterDetailsView& panel() { return *screen_->m_charaDetailsView; }
  // Lays the table out first so that its cells exist. The result is null when the row has no cell
  // or one of another type, and it does not own the cell, so fetch it again after the table has
  // been refilled.
  CharaDaCell* cell(ui::TableView& table, int64_t row) {
    table.layoutIfNeeded();
    return dynamic_cast<CharaDaCell*>(table.cellForRow({0, row}).get());
  }
  std::string buttonTitle() { return panel().reloadingBtn->titleForState(ui::ControlState::Normal).value_or(""); }
  // A notice counts as shown while it has a superview. The screen may still hold the HUD object
  // after it has gone, so testing noticeHud alone would not tell whether it is visible.
  ui::ProgressHUD* notice() { return screen_->noticeHud && screen_->noticeHud->superview() ? screen_->noticeHud.get() : nullptr; }

  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<CharacterDetailsViewController> screen_;
};

TEST_F(CharacterDetailsTest, WithoutRowsTheHelpAndButtonSitUnderAnEmptyPager) {
  openDetails("1", 1, details(Json{{"name", "晨风"}}, Json::array(), Json::object(), threeTabs()));
  // With no rows the pager collapses to zero height, and the controls below move up with it: the
  // help label at 253 and the button 25 points further down, at 278.
  EXPECT_EQ(panel().listScrollView->frame().height(), 0);
  EXPECT_EQ(panel().helpLabel->frame().y(), 253);
  EXPECT_EQ(panel().reloadingBtn->frame().y(), 278);
  EXPECT_FALSE(panel().helpLabel->isHidden());
  EXPECT_TRUE(panel().unlessLabel->isHidden());
  EXPECT_EQ(buttonTitle(), "刷新排行榜数据");
}

TEST_F(CharacterDetailsTest, RowsAreSizedByTheirDescriptionAndShowTheirEntry) {
  // Values and ranks come both as numbers and as strings, and list "3" is left out altogether, so
  // the country table has rows without an entry.
  const Json ranking = {{"1", {{"pvp", {{"value", 3200}, {"rank", 0}, {"compare", 2}}}}},
                        {"2", {{"pvp", {{"value", "2800"}, {"rank", "15"}, {"compare", 1}}},
                               {"pve", {{"value", "900"}, {"compare", -1}}}}}};
  openDetails("1", 1, details(Json{{"name", "晨风"}}, twoRows(), ranking, threeTabs()));
  // Measured with the font, box and wrapping that the expected row height is based on. The check
  // below guards the fixture text: above 20 points, the tall row exceeds 58.5 and cannot be
  // mistaken for the 55.5 of a short one.
  const double longHeight =
      ui::TextLayout::measure(kLong, ui::Font::systemFont(12), {150, 60}, ui::LineBreakMode::CharWrap).height;
  ASSERT_GT(longHeight, 20);
  struct Case {
    ui::TableView* table;
    int64_t row;
    double height;
    // Zero means that the position of the separator line is not checked for this case.
    double line;
    const char* value;
    const char* rank;
    const char* trend;
  };
  // Rank 0 is still a place, while a missing rank reads as not ranked yet. A compare of 1 shows
  // "die", -1 shows "zhang", and 2 or no entry shows no image. A short row has its line at 55,
  // half a point above its bottom edge.
  const std::vector<Case> cases = {
      {screen_->m_contentTableView.get(), 0, 55.5, 55, "3200", "第0名", nullptr},
      {screen_->m_reamlTableView.get(), 0, 55.5, 55, "2800", "第15名", "die"},
      {screen_->m_reamlTableView.get(), 1, longHeight + 38.5, 0, "900", "暂未上榜", "zhang"},
      {screen_->m_countryTableView.get(), 1, longHeight + 38.5, 0, "", "暂未上榜", nullptr},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_DOUBLE_EQ(screen_->heightForRow(*c.table, {0, c.row}), c.height) << i;
    auto* row = cell(*c.table, c.row);
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(row->dataLabel->text(), c.value) << i;
    EXPECT_EQ(row->rankingLabel->text(), c.rank) << i;
    EXPECT_EQ(row->upDowmImgView->image(), c.trend ? ui::Image::named(c.trend) : nullptr) << i;
    if (c.line > 0) {
      EXPECT_EQ(row->lineLabel1->frame().y(), c.line) << i;
    }
  }
  // The sum is made in float and then widened, as the expected table height is a float sum. Adding
  // in double could differ by more than the few last-place units EXPECT_DOUBLE_EQ allows.
  const float total = static_cast<float>(55.5) + static_cast<float>(longHeight + 38.5);
  EXPECT_DOUBLE_EQ(screen_->m_reamlTableView->frame().height(), static_cast<double>(total));
}

TEST_F(CharacterDetailsTest, TheGuildLineIsCutAfterEightCharactersAndABlankShowsNone) {
  struct Case {
    Json guild;
    const char* shown;
    double nameY;
  };
  // The limit counts characters, not bytes: eight of these take 24 bytes in UTF-8 and still fit.
  // The ninth is replaced by "...". A single space and a null both give no guild line, and the
  // name then moves down from 0 to 12.
  const std::vector<Case> cases = {
      {"一二三四五六七八", "<一二三四五六七八>", 0},
      {"一二三四五六七八九", "<一二三四五六七八...>", 0},
      {" ", "", 12},
      {nullptr, "", 12},
  };
  for (const auto& c : cases) {
    openDetails("2", 1, details(Json{{"name", "晨风"}, {"value1", c.guild}, {"auth", true}}, twoRows(), Json::object(), threeTabs()));
    EXPECT_EQ(panel().guildLabel->text(), c.shown);
    EXPECT_EQ(panel().NickNameLabel->frame().y(), c.nameY);
    EXPECT_EQ(panel().certificationImage->image(), ui::Image::named("6"));
    EXPECT_TRUE(panel().helpLabel->isHidden()) << "game 2 has no help";
    // Leaves the finished screen before the next round opens a new one and overwrites screen_ and
    // below_.
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
}

TEST_F(CharacterDetailsTest, ARowOpensItsRankingWithTheRealmOfTheLastTabOfKeyTwo) {
  struct Case {
    int64_t viewType;
    size_t tabs;
    const char* comeFrom;
    const char* list;
  };
  Json tabs = threeTabs();
  // A second tab with key 2, this time as a string. The button keeps the title of the first such
  // tab, yet the ranking opened below gets the name of this last one.
  tabs.push_back({{"name", "另一服"}, {"key", "2"}});
  // View type 1 gives three pages with a friends button, view type 0 gives two without it. The
  // answer holds four tabs in both cases, so the page count does not follow the length of tabList.
  for (const Case& c : {Case{1, 3, "1", "2"}, Case{0, 2, "0", "2"}}) {
    openDetails("1", c.viewType, details(Json{{"name", "晨风"}}, twoRows(), Json::object(), tabs));
    EXPECT_EQ(panel().listScrollView->contentSize().width, static_cast<double>(c.tabs) * ui::Screen::main().size().width);
    EXPECT_EQ(panel().myFriendBtn != nullptr, c.tabs == 3);
    EXPECT_EQ(panel().realmBtn->titleForState(ui::ControlState::Normal), "本服");
    // Row 1 of the realm table is "pve", so the ranking must receive list "2" together with that
    // row's key and title; the view type arrives as COME_FROM.
    screen_->didSelectRow(*screen_->m_reamlTableView, {0, 1});
    driver_.finishTransitions();
    auto* ranking = dynamic_cast<RankingViewController*>(stack()->topViewController());
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->cRankvaltype(), c.list);
    EXPECT_EQ(ranking->server(), "另一服");
    EXPECT_EQ(ranking->COME_FROM(), c.comeFrom);
    EXPECT_EQ(ranking->dRankvaltype(), "pve");
    EXPECT_EQ(ranking->titleOfRanking(), "PVE战斗力");
    EXPECT_EQ(ranking->characterName(), "晨风");
    EXPECT_EQ(ranking->pageCount2(), -1);
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
}

TEST_F(CharacterDetailsTest, AnotherGameShowsOnlyTheTopBar) {
  openDetails("3", 1, Json::object());
  // The panel is not built at all, which is why openDetails() skips its wait for this game.
  EXPECT_EQ(screen_->m_charaDetailsView, nullptr);
  EXPECT_EQ(screen_->baseTitleLabel->text(), "角色详情");
}

TEST_F(CharacterDetailsTest, TheQueueMessageTellsThePlaceAndTheWait) {
  openDetails("1", 1, details(Json{{"name", "晨风"}}, twoRows(), Json::object(), threeTabs()));
  struct Case {
    Json time;
    const char* wait;
  };
  // Times are in milliseconds and are cut to whole minutes: 59999 is under a minute, 60000 is 1,
  // and 125000 gives 2 from 2.08. A string is read like a number, and -60000 shows as -1 rather
  // than as less than a minute.
  const std::vector<Case> cases = {{59999, "小于1分钟"}, {60000, "1分钟"}, {"125000", "2分钟"}, {-60000, "-1分钟"}};
  for (size_t i = 0; i < cases.size(); ++i) {
    server_.answerOnce("159", Answer::entity(Json{{"systemstate", "busy"}, {"time", cases[i].time}, {"index", 7}}));
    driver_.tap(*panel().reloadingBtn);
    ASSERT_TRUE(settle([&] { return notice() != nullptr; })) << i;
    EXPECT_EQ(notice()->detailsLabelText(), std::string("进入更新队列,目前队列位置：7，预计更新时间：") + cases[i].wait);
    EXPECT_TRUE(panel().reloadingBtn->isEnabled());
    // Outlasts the 3 seconds of the notice, so the next round waits for its own notice and does
    // not pick up the old one.
    driver_.wait(3.5);
    EXPECT_EQ(notice(), nullptr) << "gone after 3 s";
  }
  // Request "160" fetches the updated rankings and follows an "ok" state; a queued answer must not
  // lead to it.
  EXPECT_EQ(server_.requests("160").size(), 0u);
}

TEST_F(CharacterDetailsTest, FreshRankingsAtOnceOrAfterTheUpdateTitleTheButton) {
  openDetails("1", 1, details(Json{{"name", "晨风"}}, twoRows(), Json::object(), threeTabs()));
  // "OK" is not "ok": the answer is the rankings.
  server_.answerOnce("159", Answer::entity(Json{{"systemstate", "OK"}, {"2", {{"pvp", {{"rank", "3"}}}}}}));
  driver_.tap(*panel().reloadingBtn);
  ASSERT_TRUE(settle([&] { return notice() != nullptr; }));
  EXPECT_EQ(notice()->labelText(), "获取成功");
  // In this answer the list keys sit at the top level, not under "ranking" as in the details, and
  // the realm table must show the new rank at once.
  EXPECT_EQ(cell(*screen_->m_reamlTableView, 0)->rankingLabel->text(), "第3名");
  EXPECT_EQ(buttonTitle(), "30天前更新");
  EXPECT_EQ(base::UserDefaults::standard().objectForKey(CharacterDetailsView::kReloadTitleKey), Json(""));
  driver_.wait(2.5);
  EXPECT_EQ(notice(), nullptr);

  server_.answerOnce("159", Answer::entity(Json{{"systemstate", "ok"}}));
  // The gate holds back the "160" answer, so the progress text and the disabled button can be
  // checked while the fetch is still running.
  auto rankings = std::make_shared<test::AnswerGate>();
  server_.answerOnce("160", Answer::entity(Json{{"2", {{"pvp", {{"rank", "1"}}}}}, {"rankingtime", ""}}).heldBy(rankings));
  // A successful update also asks for the character list, so "202" needs an answer before the tap.
  server_.answer("202", Answer::entity(Json::array()));
  driver_.tap(*panel().reloadingBtn);
  ASSERT_TRUE(server_.waitForRequests("160", 1));
  EXPECT_EQ(screen_->hud->labelText(), "正拼命从英雄榜获取中...");
  EXPECT_FALSE(panel().reloadingBtn->isEnabled());
  rankings->open();
  ASSERT_TRUE(server_.waitForRequests("202", 1));
  ASSERT_TRUE(settle([&] { return panel().reloadingBtn->isEnabled(); }));
  EXPECT_EQ(cell(*screen_->m_reamlTableView, 0)->rankingLabel->text(), "第1名");

  // A failed fetch after "ok": the toast, the button back, the rankings kept.
  server_.answerOnce("159", Answer::entity(Json{{"systemstate", "ok"}}));
  server_.answerOnce("160", Answer::entity(nullptr, "500"));
  driver_.tap(*panel().reloadingBtn);
  // Request counts run over the whole test, so the second fetch is number 2. Waiting for it first
  // means that an enabled button afterwards marks the end of this exchange, not the state before
  // it.
  ASSERT_TRUE(server_.waitForRequests("160", 2));
  ASSERT_TRUE(settle([&] { return panel().reloadingBtn->isEnabled(); }));
  EXPECT_EQ(cell(*screen_->m_reamlTableView, 0)->rankingLabel->text(), "第1名");
}

TEST_F(CharacterDetailsTest, TheTwoPageBarFollowsASwipe) {
  openDetails("1", 0, details(Json{{"name", "晨风"}}, twoRows(), Json::object(), threeTabs()));
  // Selection is inverted on this bar: the active page's button is the one that is not selected.
  EXPECT_FALSE(panel().realmBtn->isSelected()) << "the realm page is active at first";
  EXPECT_TRUE(panel().countryBtn->isSelected());
  const double w = ui::Screen::main().size().width;
  // An offset of 1.4 pages settles on page 1, counted from zero. Setting the offset does not end a
  // swipe by itself, so the delegate call is made by hand.
  panel().listScrollView->setContentOffset({w * 1.4, 0});
  panel().scrollViewDidEndDecelerating(*panel().listScrollView);
  driver_.wait(0.5);
  EXPECT_EQ(panel().m_pageNum, 1);
  EXPECT_FALSE(panel().countryBtn->isSelected());
  EXPECT_TRUE(panel().realmBtn->isSelected());
  // Two buttons share the bar, so the underline of page 1 starts at half the screen width.
  EXPECT_EQ(panel().underListImageView->frame().x(), w / 2);
}

TEST_F(CharacterDetailsTest, MyPostOpensTheComposerASecondLaterWithTheCharactersName) {
  openDetails("1", 1, details(Json{{"name", "晨风"}}, twoRows(), Json::object(), threeTabs()));
  screen_->shareBtnClick();
  ASSERT_NE(ui::ActionSheet::visibleActionSheet(), nullptr);
  EXPECT_TRUE(driver_.pressActionSheetButton("我的动态"));
  // Half a second after the press the screen is still on top; the further 0.7 seconds bring the
  // total to 1.2, past the one-second delay.
  driver_.wait(0.5);
  EXPECT_EQ(stack()->topViewController(), screen_.get());
  driver_.wait(0.7);
  driver_.finishTransitions();
  auto* composer = dynamic_cast<SendNewsViewController*>(stack()->topViewController());
  ASSERT_NE(composer, nullptr);
  EXPECT_EQ(composer->defaultContent(), "分享了晨风的数据");
  EXPECT_FALSE(composer->isComeFromMe());
  // The share picture is also written to disk under the name the composer is given, in the folder
  // that TearDown removes.
  EXPECT_TRUE(std::filesystem::exists(base::Folders::documents() / "tempImage" / composer->titleImageName()));
  EXPECT_NE(composer->titleImage(), nullptr);
}

}  // namespace

}  // namespace character_details_view_controller_test
