// The rankings of a character on the fake application server: the pages and buttons for one's
// own character and another's, what a line shows (medals, the place's type size, the own line,
// an unbound character), the waiting ended by a failed list too, binding an unbound character
// (and the certification offer when someone else holds it), and the post composer of a share.

#include "characters/BindingFixture.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BinRoleViewController.h"
#include "characters/records/RankingCell.h"
#include "characters/records/RankingViewController.h"
#include "feed/compose/SendNewsViewController.h"
#include "ui/ActionSheet.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"

namespace ranking_view_controller_test {

namespace {

using base::Json;

// One line as the list answer carries it. The id is derived from the rank, so entry(3, ...) has
// the characterid "c3" and two entries of one rank share an id. A nickname of one blank makes the
// character an unbound one.
Json entry(int64_t rank, const std::string& name, const std::string& realm, const std::string& nickname = "夜雨",
           const std::string& gender = "1") {
  return Json{{"rank", rank},         {"charactername", name}, {"realm", realm}, {"characterImg", ""},
              {"nickname", nickname}, {"gender", gender},      {"value", "2880"}, {"userid", "10002"},
              {"characterid", "c" + std::to_string(rank)}};
}

// Script the answers before openRanking(), because opening the screen is what sends the "130"
// requests. The screen is rebuilt on each opening, while the screen below it is kept for the whole
// test, so that a test can pop back and open the rankings again.
class RankingViewControllerTest : public characters_test::BindingTest {
 protected:
  // The fixture's hold on the screen ends before the base fixture's own TearDown runs.
  void TearDown() override {
    screen_.reset();
    characters_test::BindingTest::TearDown();
  }
  // comeFrom is "1" for one's own character and "0" for another's. first is the ranktype of the
  // page to start on: "1" friends, "2" realm, "3" country. All values are set before the push,
  // since the screen uses them for its pages, buttons and requests.
  void openRanking(const std::string& comeFrom, const std::string& first) {
    if (!below_) below_ = open<BaseViewController>();
    screen_ = std::make_shared<RankingViewController>();
    screen_->setCharacterid("c1001");
    screen_->setCharacterName("晨风剑客");
    screen_->setServer("艾欧尼亚");
    screen_->setGameId("1");
    screen_->setCOME_FROM(comeFrom);
    screen_->setCRankvaltype(first);
    screen_->setDRankvaltype("pvp");
    screen_->setTitleOfRanking("PVP战斗力");
    stack()->pushViewController(screen_, false);
    driver_.finishTransitions();
  }
  // The layout comes first so that the table has its cells. The returned pointer owns nothing:
  // look the line up again after the list changes instead of keeping it. It is null when the row
  // has no RankingCell.
  RankingCell* line(const std::shared_ptr<ui::TableView>& table, int64_t row) {
    table->layoutIfNeeded();
    return dynamic_cast<RankingCell*>(table->cellForRow({0, row}).get());
  }
  // The three lists answered, each as given.
  void answerLists(const Json& friends, const Json& realm, const Json& country) {
    // The three lists share request "130" and differ in "ranktype", with anything but "1" and "2"
    // taken as the country's. The lists are captured by copy, as the handler is called after this
    // function has returned.
    server_.answerWith("130", [=](const serving::ScriptedAppServer::Request& request) {
      const std::string type = request.param("ranktype");
      return Answer::entity(type == "1" ? friends : type == "2" ? realm : country);
    });
  }

  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<RankingViewController> screen_;
};

// The friends' page exists for one's own character alone, so the same ranktype lies at a different
// offset depending on whose rankings are open.
TEST_F(RankingViewControllerTest, OwnCharactersHaveThreePagesOthersTwoWithoutFriends) {
  answerLists(Json::array(), Json::array(), Json::array());
  const double width = ui::Screen::main().bounds().width();
  struct Case {
    std::string comeFrom;
    std::string first;
    double contentWidth;
    bool friends;
    double offset;
  };
  // The offset is the page's position times the width. Own pages are friends, realm, country, so
  // "2" starts at one width. Another's pages are realm, country, so "3" starts at one width and
  // "2" at 0.
  for (const Case& c : {Case{"1", "2", 3 * width, true, width}, Case{"0", "3", 2 * width, false, width},
                        Case{"0", "2", 2 * width, false, 0}}) {
    openRanking(c.comeFrom, c.first);
    EXPECT_EQ(screen_->m_backgroundScroll->contentSize().width, c.contentWidth) << c.comeFrom;
    EXPECT_EQ(!screen_->m_friendBtn->isHidden(), c.friends);
    EXPECT_EQ(screen_->m_backgroundScroll->contentOffset().x, c.offset);
    EXPECT_EQ(screen_->m_serverBtn->titleForState(ui::ControlState::Normal), "艾欧尼亚");
    EXPECT_EQ(screen_->baseTitleLabel->text(), "PVP战斗力排行");
    ASSERT_TRUE(server_.waitForRequests("130", 3));
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
  // The first case waited for three requests, so these indexes exist. They go out in the order
  // friends, realm, country: i = 0 must carry ranktype "1". "rankvaltype" is the value given to
  // setDRankvaltype, not the starting page.
  const auto sent = server_.requests("130");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].params(), (Json{{"realm", "艾欧尼亚"}, {"gameid", "1"}, {"characterid", "c1001"},
                                      {"ranktype", std::to_string(i + 1)}, {"rankvaltype", "pvp"}}));
  }
}

// Rows are looked up by their position in the answer, not by rank: the entry of rank 12 stands
// last and is row 6.
TEST_F(RankingViewControllerTest, LinesShowMedalsPlacesTheOwnLineAndUnboundCharacters) {
  // Each entry is one case: the own character, its namesake on another realm, an unbound
  // character, the other gender, the two ranks on either side of a type size change, and a line
  // without a name.
  const Json realm = Json::array({entry(1, "晨风剑客", "艾欧尼亚"), entry(2, "晨风剑客", "祖安"), entry(3, "北辰", "艾欧尼亚", " "),
                                  entry(4, "小满", "艾欧尼亚", "小满", "0"), entry(10000, "甲", "艾欧尼亚"),
                                  entry(10001, "乙", "艾欧尼亚"), entry(12, "", "艾欧尼亚")});
  answerLists(Json::array(), realm, Json::array({entry(5, "", "艾欧尼亚")}));
  openRanking("1", "2");
  // The list must be filled and its table shown before a line is looked up, since line() gives
  // null for a row that is not there and the checks below use it unchecked.
  ASSERT_TRUE(settle([&] { return screen_->m_serverArray.size() == realm.size() && !screen_->m_tableviewServer->isHidden(); }));
  const auto& table = screen_->m_tableviewServer;
  for (const auto& [row, medal] : std::vector<std::pair<int64_t, std::string>>{{0, "01_17"}, {1, "02_17"}, {2, "03_17"}}) {
    EXPECT_FALSE(line(table, row)->NumImageView->isHidden());
    EXPECT_TRUE(line(table, row)->NumLabel->isHidden());
    EXPECT_EQ(line(table, row)->NumImageView->image(), ui::Image::named(medal));
  }
  EXPECT_FALSE(line(table, 3)->NumLabel->isHidden());
  EXPECT_EQ(line(table, 3)->NumLabel->text(), "4");
  // The type shrinks above 10000: rank 10000 is still set at 18 points, rank 10001 at 16, so that
  // the longer number fits its place.
  EXPECT_EQ(line(table, 4)->NumLabel->font().pointSize(), 18);
  EXPECT_EQ(line(table, 5)->NumLabel->font().pointSize(), 16);
  // The own line is found by name and realm together. Row 0 matches both, while row 1 has the name
  // 晨风剑客 but the realm 祖安 and gets the ordinary card.
  EXPECT_EQ(line(table, 0)->bgImageView1->image(), ui::Image::named("me_normal"));
  EXPECT_EQ(line(table, 1)->bgImageView1->image(), ui::Image::named("other_normal1")) << "another realm";
  EXPECT_EQ(line(table, 2)->serverLabel->text(), "未绑定");
  // This entry has the gender "1" like row 0, yet shows icon_12 and not icon_09: for an unbound
  // character the gender is not used.
  EXPECT_EQ(line(table, 2)->sexImageView->image(), ui::Image::named("icon_12"));
  EXPECT_EQ(line(table, 0)->sexImageView->image(), ui::Image::named("icon_09"));
  EXPECT_EQ(line(table, 3)->sexImageView->image(), ui::Image::named("icon_07"));
  EXPECT_EQ(line(table, 6)->serverLabel->frame(), ui::Rect::make(110, 0, 130, 70)) << "no name: the nickname fills the row";
  ASSERT_TRUE(settle([&] { return screen_->m_countryArray.size() == 1; }));
  // The country list lays its label out differently: even without a name the label keeps its place
  // in the lower part of the row, where the realm list stretches it over the full 70 points.
  EXPECT_EQ(line(screen_->m_tableviewCountry, 0)->serverLabel->frame(), ui::Rect::make(130, 37, 130, 18));

  // Switching pages asks nothing more.
  screen_->loadingCountryInfo();
  // The wait lets the page change finish before the offset is read, and gives a fourth request
  // time to turn up before the requests are counted.
  driver_.wait(0.5);
  EXPECT_EQ(screen_->m_backgroundScroll->contentOffset().x, 2 * ui::Screen::main().bounds().width());
  EXPECT_TRUE(screen_->m_countryBtn->isSelected());
  EXPECT_FALSE(screen_->m_serverBtn->isSelected());
  EXPECT_EQ(server_.requests("130").size(), 3u);
}

TEST_F(RankingViewControllerTest, FailedListsEndTheWaitingToo) {
  // The request itself succeeds, but its answer carries an error code and a text where a list
  // would be. The answer is not a one-time one, so all three lists fail.
  server_.answer("130", Answer::entity("服务器忙", "100099"));
  openRanking("1", "1");
  ASSERT_TRUE(server_.waitForRequests("130", 3));
  // The hidden label is the sign that the waiting has ended. The indicator must then be stopped
  // and also taken out of its parent view, and the table stays hidden as there is nothing to show.
  ASSERT_TRUE(settle([&] { return screen_->lb1->isHidden(); }));
  EXPECT_FALSE(screen_->loginActivity->isAnimating());
  EXPECT_EQ(screen_->loginActivity->superview(), nullptr);
  EXPECT_TRUE(screen_->m_tableView->isHidden());
}

// Binding takes two steps: "115" finds the character by game, realm and name, then "118" binds the
// id it returned. After that comes "202", and the screen pops.
TEST_F(RankingViewControllerTest, BindingAnUnboundCharacterAddsItOrOffersCertification) {
  answerLists(Json::array(), Json::array({entry(3, "北辰游侠", "艾欧尼亚", " ")}), Json::array());
  // A one-time answer, so that the second half of the test can give "115" another outcome. Its id
  // differs from the line's own "c3", which shows below that "118" sends the id found here.
  server_.answerOnce("115", Answer::entity(Json{{"id", "c1005"}, {"gameid", "1"}}));
  server_.answer("118", Answer::entity(""));
  server_.answer("202", Answer::entity(Json::array()));
  openRanking("1", "2");
  ASSERT_TRUE(settle([&] { return screen_->m_serverArray.size() == 1; }));
  screen_->didSelectRow(*screen_->m_tableviewServer, {0, 0});
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->message(), "该角色尚未在Zorvi绑定");
  EXPECT_EQ(alert()->tag(), RankingViewController::kUnboundAlertTag);
  EXPECT_EQ(alert()->buttonTitleAtIndex(1), "立刻绑定");
  EXPECT_EQ(alert()->buttonTitleAtIndex(2), "邀请好友绑定");
  // The choice is handed to the screen directly, as the alert would do it, and the alert is then
  // dismissed without animation so that it does not remain for the next step.
  screen_->clickedButtonAtIndex(*alert(), 1);
  alert()->dismissWithClickedButtonIndex(1, false);
  // Checked before waiting for the server, while the binding is still under way; once it has
  // succeeded the screen is popped.
  EXPECT_EQ(screen_->hud->labelText(), "绑定中...");
  ASSERT_TRUE(server_.waitForRequests("118", 1));
  EXPECT_EQ(server_.requests("115")[0].params(), (Json{{"gameid", "1"}, {"gamerealm", "艾欧尼亚"}, {"gamename", "北辰游侠"}}));
  EXPECT_EQ(server_.requests("118")[0].params(), (Json{{"gameid", "1"}, {"characterid", "c1005"}}));
  ASSERT_TRUE(server_.waitForRequests("202", 1));
  ASSERT_TRUE(settle([&] { return stack()->topViewController() == below_.get(); }));

  // Held by someone else: "认证" opens the certification of that name and realm.
  server_.answerOnce("115", Answer::entity("该角色已被其他玩家绑定", "100014"));
  openRanking("1", "2");
  ASSERT_TRUE(settle([&] { return screen_->m_serverArray.size() == 1; }));
  screen_->didSelectRow(*screen_->m_tableviewServer, {0, 0});
  screen_->clickedButtonAtIndex(*alert(), 1);
  alert()->dismissWithClickedButtonIndex(1, false);
  // The tag is part of the condition because this screen uses several alerts, and the one wanted
  // here appears after the answer of "115" has arrived. Its message is the text of that answer.
  ASSERT_TRUE(settle([&] { return alert() != nullptr && alert()->tag() == RankingViewController::kCertifyAlertTag; }));
  EXPECT_EQ(alert()->message(), "该角色已被其他玩家绑定");
  EXPECT_EQ(alert()->buttonTitleAtIndex(1), "认证");
  screen_->clickedButtonAtIndex(*alert(), 1);
  alert()->dismissWithClickedButtonIndex(1, false);
  driver_.finishTransitions();
  auto* certify = dynamic_cast<AuthViewController*>(stack()->topViewController());
  ASSERT_NE(certify, nullptr);
  // Name and realm are percent-encoded UTF-8, so 北 becomes %E5%8C%97. The characterid stays empty:
  // the failed "115" gave no id, and the line's own "c3" is not put in its place.
  EXPECT_EQ(certify->paramsString,
            "gameid=1&characterid=&charactername=%E5%8C%97%E8%BE%B0%E6%B8%B8%E4%BE%A0&realm=%E8%89%BE%E6%AC%A7%E5%B0%BC%E4%BA%9A");
  EXPECT_FALSE(certify->isComeFromFirstOpen);
}

TEST_F(RankingViewControllerTest, ABoundLineOpensItsOwnerOrTheReportAndMyPostsGetTheComposerASecondLater) {
  answerLists(Json::array({entry(1, "夜雨法师", "艾欧尼亚")}), Json::array(), Json::array());
  openRanking("1", "1");
  ASSERT_TRUE(settle([&] { return screen_->m_cArray.size() == 1; }));
  screen_->didSelectRow(*screen_->m_tableView, {0, 0});
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->tag(), RankingViewController::kBoundAlertTag);
  // Button 2 leads to the report, which is told by type "2" and receives the whole entry of the
  // line as its data.
  screen_->clickedButtonAtIndex(*alert(), 2);
  alert()->dismissWithClickedButtonIndex(2, false);
  driver_.finishTransitions();
  auto* report = dynamic_cast<BinRoleViewController*>(stack()->topViewController());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->type, "2");
  EXPECT_EQ(GameCommon::fieldText(report->dataDic, "charactername"), "夜雨法师");
  // Back to the rankings, because the check before the composer's delay expects them on top.
  stack()->popViewController(false);
  driver_.finishTransitions();

  // The sheet is never shown; it only gives the screen's handler something to answer to. Index 0
  // is "我的动态", the first of the other buttons.
  ui::ActionSheet sheet("分享到", {}, "取消", std::nullopt, {"我的动态", "新浪微博", "微信好友", "微信朋友圈"});
  screen_->clickedButtonAtIndex(sheet, 0);
  // The two waits enclose the delay: 0.1 s before its end the rankings must still be on top, and
  // 0.1 s after it the composer must have been pushed.
  driver_.wait(RankingViewController::kComposerDelay - 0.1);
  EXPECT_EQ(stack()->topViewController(), screen_.get());
  driver_.wait(0.2);
  driver_.finishTransitions();
  auto* composer = dynamic_cast<SendNewsViewController*>(stack()->topViewController());
  ASSERT_NE(composer, nullptr);
  EXPECT_EQ(composer->defaultContent(), "分享晨风剑客的PVP战斗力排名");
  // The composer carries the name of the picture, not the picture, so the file must exist by the
  // time it opens. The folder is removed afterwards to leave nothing for later tests.
  EXPECT_TRUE(std::filesystem::exists(base::Folders::documents() / "tempImage" / composer->titleImageName()));
  std::filesystem::remove_all(base::Folders::documents() / "tempImage");
}

// The marks of a woman and a man on a ranking line look like those of the other screens: the
// mark of "gender" "1" is the pink of the women's marks, the other the blue of the men's.
TEST(RankingGenderMarksTest, TheMarksShowTheGenderOfTheOtherScreens) {
  // The average colour of the opaque pixels.
  const auto tone = [](const char* name) {
    const auto image = ui::Image::named(name);
    ui::Color sum;
    double count = 0;
    if (!image) return sum;
    for (int y = 0; y < image->pixelHeight(); ++y) {
      for (int x = 0; x < image->pixelWidth(); ++x) {
        const ui::Color c = image->pixelColor(x, y);
        // Pixels less than half opaque are left out, so the transparent surroundings and soft
        // edges do not shift the average.
        if (c.alpha < 0.5) continue;
        sum.red += c.red;
        sum.blue += c.blue;
        ++count;
      }
    }
    // An image without opaque pixels would otherwise divide by zero. Green is not averaged, as the
    // comparison uses red and blue alone.
    if (count > 0) {
      sum.red /= count;
      sum.blue /= count;
    }
    return sum;
  };
  struct Case {
    const char* name;
    bool woman;
  };
  // The first two are the marks of the ranking lines, the last two those they are compared with.
  // Pink shows as more red than blue, so the check survives a change of shade but not swapped
  // marks.
  const Case cases[] = {{"icon_09", true}, {"icon_07", false}, {"girlgirl", true}, {"boyboy", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::Color shown = tone(c.name);
    EXPECT_EQ(shown.red > shown.blue, c.woman) << shown.red << " " << shown.blue;
  }
}

}  // namespace

}  // namespace ranking_view_controller_test
