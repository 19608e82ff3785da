// The statistics of one match on the fake application server, and its player rows: what is
// asked for, the header's time texts, opening and closing rows against the screenshot's height,
// the name styles and what a name and a row open, the reload after a failure; the rows' badges,
// marks and reuse.

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "characters/BindingFixture.h"
#include "characters/ViewController.h"
#include "characters/ZVView.h"
#include "characters/records/ZVDetailInsiteCell.h"
#include "characters/records/ZVDetailViewCell.h"
#include "characters/records/ZVRecordStatisticalViewController.h"
#include "characters/records/ZVScreenshotViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

namespace zv_record_statistical_view_controller_test {

namespace {

using base::Json;

// Builds one player's record with usable defaults, so a test names just the fields it is about.
// Figures come both as strings and as numbers, such as kill "3" beside deaths 2.
Json player(const std::string& name, Json extra = Json::object()) {
  Json record = {{"characterName", name}, {"champion", ""}, {"kill", "3"}, {"deaths", 2}, {"assists", "7"},
                 {"superStar", "0"}, {"blame", "0"}, {"battle_tag_list", Json::array({"1", "5"})},
                 {"tier", "黄金 IV"}, {"isComputer", "0"}, {"isMyself", "0"}, {"game_score", "1234"},
                 {"minions_killed", "180"}};
  // A key that already exists is replaced and a new one is added: isComputer "1" overrides the
  // default "0", while userMap appears only where a test gives it.
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

// Builds the answer to request "803": the common figures of the match and the two lists of
// players. The duration is text in seconds. loseDetah is the key as it stands, and its 30 is what
// the header test looks for in the losers' bar.
Json match(const std::string& duration, const Json& winners, const Json& losers) {
  return {{"battleCommonInfo", {{"startTime", "2026-12-14 20:31"}, {"duration", duration}, {"battleType", "排位赛"},
                                {"winKill", "30"}, {"winDeath", "12"}, {"winAssist", "40"}, {"winMoney", "61000"},
                                {"loseKill", "12"}, {"loseDetah", "30"}, {"loseAssist", "15"}, {"loseMoney", "48000"}}},
          {"winList", winners},
          {"loseList", losers}};
}

// Opens the statistics screen over a plain one and reads its table. Section 0 is the header with
// the winners' figures, 1 the winners' rows, 2 the losers' bar and 3 the losers' rows.
class ZVRecordStatisticalViewControllerTest : public characters_test::BindingTest {
 protected:
  // The screen is let go before the base fixture takes down what it stands on. The scale belongs
  // to the shared main screen, so it goes back to 2 here, even when the screenshot test stops
  // halfway at 3.
  void TearDown() override {
    screen_.reset();
    ui::Screen::main().setScale(2);
    characters_test::BindingTest::TearDown();
  }
  void openFor(const std::string& realm, const std::string& name, const std::string& gid) {
    // Opened once and kept, so that a test which opens several matches can pop back to the same
    // screen between them.
    if (!below_) below_ = open<BaseViewController>();
    screen_ = std::make_shared<ZVRecordStatisticalViewController>();
    // The fields are filled in before the push, because opening the screen is what sends the
    // request made from them.
    screen_->realm = realm;
    screen_->characterName = name;
    screen_->GameId = gid;
    screen_->characterId = "c1003";
    stack()->pushViewController(screen_, false);
    driver_.finishTransitions();
  }
  // Opens a match and returns once its players are in. The answer needs at least one player on
  // either side, since the wait below ends only when one of the lists is no longer empty.
  void openMatch(const Json& answer) {
    server_.answer("803", Answer::entity(answer));
    openFor("华东一区", "晨风追光", "c1003-m1");
    // Requests add up on the server, so when a test opens a second match this is met at once, and
    // the wait on the new screen's own lists is what holds the test back.
    ASSERT_TRUE(server_.waitForRequests("803", 1));
    ASSERT_TRUE(settle([&] { return !screen_->winArray().empty() || !screen_->loseArray().empty(); }));
    screen_->tableView()->layoutIfNeeded();
  }
  // Gives null when there is no such row or it is of another kind. The pointer is only borrowed
  // from the table, so it should be fetched again after anything that may reload the rows.
  ZVDetailInsiteCell* playerRow(int64_t section, int64_t row) {
    screen_->tableView()->layoutIfNeeded();
    return dynamic_cast<ZVDetailInsiteCell*>(screen_->tableView()->cellForRow({section, row}).get());
  }
  // The texts of the labels of a bar row.
  std::vector<std::string> barTexts(int64_t section) {
    std::vector<std::string> texts;
    // A std::function is used so that the lambda can call itself for the subviews at every depth.
    // If the row has no cell the list stays empty.
    std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
      if (auto* label = dynamic_cast<const ui::Label*>(&view)) texts.push_back(label->text());
      for (const auto& child : view.subviews()) walk(*child);
    };
    screen_->tableView()->layoutIfNeeded();
    if (auto cell = screen_->tableView()->cellForRow({section, 0})) walk(*cell);
    return texts;
  }
  static bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<ZVRecordStatisticalViewController> screen_;
};

// Each of the three values is left out in turn. The name is a single space, so a blank name counts
// as missing too.
TEST_F(ZVRecordStatisticalViewControllerTest, NothingIsAskedWithoutRealmNameOrMatch) {
  server_.answer("803", Answer::entity(match("60", Json::array(), Json::array())));
  for (const auto& [realm, name, gid] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"", "晨风追光", "m1"}, {"华东一区", " ", "m1"}, {"华东一区", "晨风追光", ""}}) {
    openFor(realm, name, gid);
    // A request that must not come gives nothing to wait for, so a fixed time passes before the
    // server's list is looked at.
    driver_.wait(0.3);
    EXPECT_TRUE(server_.requests("803").empty()) << realm << "/" << name << "/" << gid;
    EXPECT_EQ(screen_->friendlyLoadingView->loadingLabel()->text(), "加载中...");
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
  // The counterpart with all three values given: the request goes out, so the silence above came
  // from the missing value. The characterId that openFor also sets is not among the parameters.
  openFor("华东一区", "晨风追光", "c1003-m1");
  ASSERT_TRUE(server_.waitForRequests("803", 1));
  EXPECT_EQ(server_.requests("803")[0].params(),
            (Json{{"realm", "华东一区"}, {"characterName", "晨风追光"}, {"gid", "c1003-m1"}}));
}

// Minutes are cut off, not rounded: 59 / 60 gives 0 and 3599 / 60 gives 59. A full hour stays in
// minutes, as 60.
TEST_F(ZVRecordStatisticalViewControllerTest, TheHeaderTellsWholeMinutesAndTheTeamsTotals) {
  for (const auto& [seconds, minutes] : std::vector<std::pair<std::string, std::string>>{
           {"59", "总时长: 0 分钟"}, {"3599", "总时长: 59 分钟"}, {"3600", "总时长: 60 分钟"}}) {
    openMatch(match(seconds, Json::array({player("甲")}), Json::array({player("乙")})));
    const auto header = barTexts(0);
    EXPECT_TRUE(has(header, minutes)) << seconds;
    EXPECT_TRUE(has(header, "开始时间: 2026-12-14 20:31"));
    EXPECT_TRUE(has(header, "模式: 排位赛"));
    EXPECT_TRUE(has(header, "61000"));
    EXPECT_TRUE(has(barTexts(2), "30")) << "the losers' deaths";
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
}

// Looks at the geometry instead of the words: no label may be narrower than its text, reach past
// the screen's right edge or overlap its neighbour.
TEST_F(ZVRecordStatisticalViewControllerTest, TheHeadersTextsAreWholeSideBySideAndInsideTheScreen) {
  openMatch(match("1620", Json::array({player("甲")}), Json::array({player("乙")})));
  for (int64_t section : {0, 2}) {
    SCOPED_TRACE(section);
    screen_->tableView()->layoutIfNeeded();
    auto cell = screen_->tableView()->cellForRow({section, 0});
    ASSERT_TRUE(cell);
    // The labels of the row, by the row in which they stand.
    std::map<double, std::vector<ui::Rect>> rows;
    std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
      if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
        // Labels may sit in nested views with origins of their own, so their frames are brought
        // into the cell's coordinates before they are compared.
        const ui::Rect frame = label->convertRectToView(label->bounds(), cell.get());
        // The 0.01 takes up rounding in the widths.
        EXPECT_GE(frame.width() + 0.01, label->sizeThatFits({0, frame.height()}).width) << label->text();
        EXPECT_LE(frame.maxX(), ui::Screen::main().size().width) << label->text();
        rows[frame.minY()].push_back(frame);
      }
      for (const auto& child : view.subviews()) walk(*child);
    };
    walk(*cell);
    EXPECT_EQ(rows.size(), section == 0 ? 2u : 1u);
    for (auto& [y, frames] : rows) {
      // Subviews need not be stored from left to right, so they are sorted before neighbours are
      // compared. Frames that just touch are allowed.
      std::sort(frames.begin(), frames.end(), [](const ui::Rect& a, const ui::Rect& b) { return a.minX() < b.minX(); });
      for (size_t i = 1; i < frames.size(); ++i) EXPECT_LE(frames[i - 1].maxX(), frames[i].minX()) << y;
    }
  }
}

// Opens the second loser's row, then checks its figures, its height in the table and the height of
// the screenshot taken while it is open.
TEST_F(ZVRecordStatisticalViewControllerTest, OpenRowsShowTheirFiguresAndCountInTheScreenshot) {
  openMatch(match("1800", Json::array({player("甲"), player("乙")}),
                  Json::array({player("丙"), player("丁"), player("戊")})));
  auto* row = playerRow(3, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->view->isHidden());
  driver_.tap(*row->btn);
  screen_->tableView()->layoutIfNeeded();
  // The row is fetched again, as the tap may have put another cell in its place.
  row = playerRow(3, 1);
  EXPECT_FALSE(row->view->isHidden());
  EXPECT_EQ(row->view->frame(), ui::Rect::make(0, 85, ui::Screen::main().size().width, 133));
  // The score 1234 is shown divided by a hundred with one decimal: 12.34 becomes 12.3.
  EXPECT_EQ(row->view->label(13)->text(), "对局评价分: 12.3");
  EXPECT_EQ(row->view->label(1)->text(), "补兵: 180");
  // The figures start at 85 and are 133 high, so the open row is 85 + 133 = 218.
  EXPECT_EQ(screen_->heightForRow(*screen_->tableView(), {3, 1}), 218);

  ui::Screen::main().setScale(3);
  driver_.tap(*screen_->screenshotButton());
  // The screenshot comes once the pictures of the rows are in.
  ASSERT_TRUE(settle([&] { return screen_->screenshot() != nullptr; }));
  driver_.finishTransitions();
  EXPECT_EQ(screen_->screenshot()->num, 641);
  ASSERT_NE(screen_->screenshot()->imageL, nullptr);
  EXPECT_EQ(screen_->screenshot()->imageL->scale(), 1.0) << "a 3.0 screen captures at 1.0";
  EXPECT_EQ(screen_->screenshot()->characterName, "晨风追光");
  EXPECT_EQ(screen_->screenshot()->realmName, "华东一区");
  stack()->popViewController(false);
  driver_.finishTransitions();

  // This changes which rows are open before the second capture. Its height is 641 - 506 = 135 less
  // than the first, so each screenshot is measured from the rows as they stand at that moment.
  screen_->onClick1(1);
  screen_->rButtonTwoAction();
  ASSERT_TRUE(settle([&] { return screen_->screenshot() != nullptr; }));
  EXPECT_EQ(screen_->screenshot()->num, 506);
}

// A name is a link only when its record has a userMap. Green needs both the user's own id and
// isMyself "1"; another character of the same user is blue, just like one of user 10002.
TEST_F(ZVRecordStatisticalViewControllerTest, NamesAreStyledByTheirUserAndOpenThatUsersPage) {
  const Json own = {{"userid", kUser}};
  openMatch(match("1800",
                  Json::array({player("我", {{"userMap", own}, {"isMyself", "1"}}),
                               player("我的另一面", {{"userMap", own}, {"isMyself", "0"}}),
                               player("夜雨星辰", {{"userMap", {{"userid", "10002"}}}})}),
                  Json::array({player("路人"), player("电脑", {{"isComputer", "1"}})})));
  struct Case {
    int64_t section;
    int64_t row;
    ui::Color color;
    bool underline;
    std::string opens;
  };
  const ui::Color green = ui::Color::rgb255(153, 199, 138);
  const ui::Color blue = ui::Color::rgb255(17, 192, 235);
  const ui::Color plain = ui::Color::rgb255(78, 78, 78);
  for (const Case& c : std::vector<Case>{{1, 0, green, true, kUser},
                                         {1, 1, blue, true, kUser},
                                         {1, 2, blue, true, "10002"},
                                         {3, 0, plain, false, ""}}) {
    auto* row = playerRow(c.section, c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel->textColor(), c.color) << c.row;
    EXPECT_EQ(!row->nameLine()->isHidden(), c.underline) << c.row;
    // A row may be filled many times. If each filling added a recognizer, one tap would open the
    // page more than once.
    EXPECT_LE(row->nameLabel->gestureRecognizers().size(), 1u);
    driver_.tap(*row->nameLabel);
    // The wait is fixed because the plain name must open nothing, which leaves no event to wait
    // for.
    driver_.wait(0.5);
    driver_.finishTransitions();
    auto* page = dynamic_cast<NewUserInfoController*>(stack()->topViewController());
    if (c.opens.empty()) {
      EXPECT_EQ(page, nullptr) << "a plain name opens nothing";
      // Nothing was pushed in this case, so the pop below must be skipped or it would take away
      // the statistics screen itself.
      continue;
    }
    ASSERT_NE(page, nullptr) << c.row;
    EXPECT_EQ(page->userId(), c.opens);
    stack()->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ZVRecordStatisticalViewControllerTest, ARowOpensThePlayersCharacterPageButAComputerOnlyDeselects) {
  // The flags come as numbers for the losers here and as strings elsewhere, and both forms have to
  // be understood.
  openMatch(match("1800", Json::array({player("我", {{"isMyself", "1"}})}),
                  Json::array({player("路人", {{"isMyself", 0}}), player("电脑", {{"isComputer", 1}})})));
  screen_->didSelectRow(*screen_->tableView(), {3, 1});
  driver_.finishTransitions();
  EXPECT_EQ(stack()->topViewController(), screen_.get());

  for (const auto& [section, name, isSwitch] :
       std::vector<std::tuple<int64_t, std::string, bool>>{{1, "我", false}, {3, "路人", true}}) {
    screen_->didSelectRow(*screen_->tableView(), {section, 0});
    driver_.finishTransitions();
    auto* page = dynamic_cast<::ViewController*>(stack()->topViewController());
    ASSERT_NE(page, nullptr) << name;
    EXPECT_EQ(page->characterName(), name);
    EXPECT_EQ(page->realm(), "华东一区");
    EXPECT_EQ(page->gameID(), "2") << "the match id is no game id";
    // The screen was opened with the id c1003, but that is not handed on to the page of the player
    // who was selected.
    EXPECT_EQ(page->characterId(), "");
    // Only the user's own character opens with isSwitch false.
    EXPECT_EQ(page->isSwitch(), isSwitch);
    EXPECT_TRUE(page->isbtn());
    stack()->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ZVRecordStatisticalViewControllerTest, AFailureOffersAReloadThatAsksAgain) {
  // The single answer is used up by the first request, so the reload gets the standing one with a
  // player in it.
  server_.answerOnce("803", Answer::entity("服务器忙", "100099"));
  server_.answer("803", Answer::entity(match("60", Json::array({player("甲")}), Json::array())));
  openFor("华东一区", "晨风追光", "c1003-m1");
  ASSERT_TRUE(settle([&] {
    return screen_->friendlyLoadingView->loadingLabel()->text() == "加载失败，轻触屏幕重新加载";
  }));
  EXPECT_EQ(toast(*screen_), "服务器忙");
  // The reload handler is called directly, with no sender, so it must not depend on one.
  screen_->friendlyLoadingView->reloadButtonClickedCompleted()(nullptr);
  ASSERT_TRUE(server_.waitForRequests("803", 2));
  EXPECT_EQ(server_.requests("803")[1].params(), server_.requests("803")[0].params());
  ASSERT_TRUE(settle([&] { return screen_->winArray().size() == 1; }));
  EXPECT_TRUE(screen_->loseArray().empty());
}

// ---- The player rows ----

class PlayerRowTest : public ::testing::Test {};

// Eight codes come in and the first six are shown, at x = 0, 20 and so on to 100. The unknown 13
// still takes the place at 20 with no picture, so the badge after it stays at 40. The code 4 is
// given as a number and is read like the strings.
TEST_F(PlayerRowTest, BadgesShowAtMostSixTwentyApartAndAnUnknownCodeKeepsItsPlace) {
  ZVDetailInsiteCell cell(ui::TableViewCellStyle::Default, "cellid");
  cell.setSignArray(Json::array({"1", "13", "3", 4, "5", "6", "7", "8"}));
  const auto& badges = cell.signView()->subviews();
  ASSERT_EQ(badges.size(), 6u);
  for (size_t i = 0; i < badges.size(); ++i) EXPECT_EQ(badges[i]->frame().x(), 20.0 * static_cast<double>(i));
  auto picture = [&](size_t i) { return dynamic_cast<ui::ImageView*>(badges[i].get())->image(); };
  EXPECT_EQ(picture(0), ui::Image::named("killPeople"));
  EXPECT_EQ(picture(1), nullptr) << "13 is no badge";
  EXPECT_EQ(picture(3), ui::Image::named("running"));
  // An empty list must take away the badges of the row's last player.
  cell.setSignArray(Json::array());
  EXPECT_TRUE(cell.signView()->subviews().empty());
}

// The same two cells go through all the cases, so the last one, with neither flag set, also shows
// that an earlier mark is cleared. With both flags set the picture is the one for blame alone.
TEST_F(PlayerRowTest, EachSideMarksItsBestAndWorstAndBlameWins) {
  struct Case {
    const char* carry;
    const char* blame;
    const char* winning;
    const char* losing;
  };
  ZVDetailInsiteCell winner(ui::TableViewCellStyle::Default, "cellid");
  ZVDetailViewCell loser(ui::TableViewCellStyle::Default, "cell3");
  for (const Case& c : {Case{"1", "0", "carry", "gun"}, Case{"0", "1", "win1", "entrap"},
                        Case{"1", "1", "win1", "entrap"}, Case{"0", "0", "", ""}}) {
    for (auto* cell : {static_cast<ZVDetailInsiteCell*>(&winner), static_cast<ZVDetailInsiteCell*>(&loser)}) {
      cell->setCarry(c.carry);
      cell->setBlame(c.blame);
      const std::string expected = cell == &winner ? c.winning : c.losing;
      EXPECT_EQ(cell->markImage()->image(), expected.empty() ? nullptr : ui::Image::named(expected))
          << c.carry << c.blame;
    }
  }
}

TEST_F(PlayerRowTest, ARowReusedForAHumanAfterAComputerShowsBadgesAndTierAgain) {
  ZVDetailInsiteCell cell(ui::TableViewCellStyle::Default, "cellid");
  cell.setName("电脑");
  cell.setIsComputer("1");
  EXPECT_TRUE(cell.signView()->isHidden());
  EXPECT_TRUE(cell.rankLabel()->isHidden());
  cell.setName("路人");
  cell.setSignArray(Json::array({"2"}));
  cell.setRank("白银 II");
  // The flag is set after the badges and the tier, and it has to undo the hiding left by the
  // computer, not merely leave it alone.
  cell.setIsComputer("0");
  EXPECT_FALSE(cell.signView()->isHidden());
  EXPECT_FALSE(cell.rankLabel()->isHidden());
  EXPECT_EQ(cell.rankLabel()->text(), "白银 II");
  // Two figures are given, so the third label must be blank instead of keeping an old text.
  cell.setGainsArray(Json::array({12, "0"}));
  EXPECT_EQ(cell.gainLabels()[0]->text(), "12");
  EXPECT_EQ(cell.gainLabels()[2]->text(), "") << "a missing figure";
  // An empty item id gets the placeholder picture and still holds the first place.
  cell.setEquipArray(Json::array({"", "i2"}));
  EXPECT_EQ(cell.equipImages()[0]->image(), ui::Image::named("pHeadimage.jpg"));
}

}  // namespace

}  // namespace zv_record_statistical_view_controller_test
