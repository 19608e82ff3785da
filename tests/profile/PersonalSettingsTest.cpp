// The personal settings menu against the fake application server: its header's level figures,
// its rows, the about-me entry, the record it asks for, and the sign-out.

#include <vector>

#include "OwnProfileFixture.h"
#include "app/screen/IntroduceViewController.h"
#include "base/UserDefaults.h"
#include "feed/CircleWithMeViewController.h"
#include "profile/personal/PersonalSettingController.h"
#include "profile/personal/UserInfoTopView.h"
#include "render/Snapshot.h"
#include "settings/views/LogOutCell.h"
#include "settings/views/SystemSettingCell.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "widgets/ProgressBarView.h"

namespace personal_settings_test {

namespace {

// Checks the settings menu in two ways: the header view alone, given a record and rendered without
// a screen, and the whole menu pushed on the window over a stored record and the fake server. The
// stored record steers the menu, since one without a creation time makes it ask the server with
// "201". The sign-out tests press the alert's buttons and then read the defaults, the requests and
// the navigation stack. The class adds nothing to its base and only gives these tests their own
// suite.
class PersonalSettingsTest : public OwnProfileTest {};

TEST_F(PersonalSettingsTest, TheHeaderShowsTheLevelAndTheExperienceAgainstTheThreshold) {
  struct Case {
    const char* name;
    Json record;
    double progress;
    std::string text;
    std::string level;
  };
  // The threshold is base plus need: 20 + 30 = 50, so 30 points fill 30/50 = 0.6 of the bar. With
  // empty figures the threshold shown is 1 and not 0, which keeps the progress at a plain 0, and a
  // missing level reads as 0.
  const std::vector<Case> cases = {
      {"half way", Json{{"needExperience", "30"}, {"baseExperience", "20"}, {"experience", "30"}, {"level", "3"}}, 0.6,
       "30/50", "Lv.3"},
      {"nothing", Json{{"needExperience", ""}, {"baseExperience", ""}, {"experience", ""}}, 0, "0/1", "Lv.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = std::make_shared<UserInfoTopView>(ui::Rect::make(0, 0, 320, 152.5));
    UserInfoTopView& header = *made;
    // Before any record the count is "0/0", unlike the "0/1" that a record with empty figures
    // gives.
    EXPECT_EQ(header.progressText->text(), "0/0");
    EXPECT_EQ(header.leveText->text(), "Lv.0");
    Json record = c.record;
    record["userid"] = kMe;
    header.setUserInfo(record);
    EXPECT_NEAR(header.progressBarView->progress(), c.progress, 1e-6);
    EXPECT_EQ(header.progressText->text(), c.text);
    EXPECT_EQ(header.leveText->text(), c.level);
    // In this header the label named for the experience carries the user's id.
    EXPECT_EQ(header.experienceText->text(), std::string("ZorviID:") + kMe);
  }
}

TEST_F(PersonalSettingsTest, TheCountInTheBarReadsOverTheFilledPartAndOverTheEmptyTrack) {
  auto header = std::make_shared<UserInfoTopView>(ui::Rect::make(0, 0, 320, 152.5));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  // 1260 of 2800 is 0.45, so the fill ends a little left of the bar's middle, inside the count.
  header->setUserInfo(Json{{"userid", kMe}, {"needExperience", "2800"}, {"baseExperience", "0"}, {"experience", "1260"}});
  EXPECT_EQ(header->progressText->text(), "1260/2800");
  const auto shot = render::renderToImage(*header->layer());
  const ui::Rect bar = header->progressBarView->frame();
  // The fill is given in the bar's own coordinates, so the bar's left edge is added; the text is
  // converted to the header's. Only then can the two be compared.
  const double fillEnd = bar.minX() + header->progressBarView->shapesForRect(header->progressBarView->bounds()).fill.maxX();
  const ui::Rect text = header->progressText->convertRectToView(header->progressText->bounds(), header.get());
  // Without the fill's end inside the text, one of the two pixel counts below would have nothing
  // to look at.
  ASSERT_LT(text.minX(), fillEnd);
  ASSERT_GT(text.maxX(), fillEnd);
  // Light strokes of the count over the blue part, dark ones over the grey track.
  int lightOnFill = 0;
  int darkOnTrack = 0;
  // Goes over the bar's height and the text's width in pixels, two to a point, hence the factor 2
  // on each bound.
  for (int y = static_cast<int>(bar.minY() * 2); y < static_cast<int>(bar.maxY() * 2); ++y) {
    for (int x = static_cast<int>(text.minX() * 2); x < static_cast<int>(text.maxX() * 2); ++x) {
      const ui::Color pixel = shot->pixelColor(x, y);
      // The weights add up to 1, so white gives 1 and black 0.
      const double light = 0.3 * pixel.red + 0.59 * pixel.green + 0.11 * pixel.blue;
      // One point on each side of the fill's end is left out, where the two colours meet. The
      // limits must stay clear of the bar's own blue and grey, or the bare bar would count as
      // text.
      if (x < (fillEnd - 1) * 2 && light > 0.85) ++lightOnFill;
      if (x > (fillEnd + 1) * 2 && light < 0.6) ++darkOnTrack;
    }
  }
  EXPECT_GT(lightOnFill, 10);
  EXPECT_GT(darkOnTrack, 10);
}

TEST_F(PersonalSettingsTest, AStoredRecordShowsItsPostAndTheFirstThreeGames) {
  storeMe(Json{{"nickname", "晨风"}, {"createTime", "1735689600000"}, {"gameids", "1,2,3,4"}, {"level", "3"}});
  auto menu = show<PersonalSettingController>();
  // Four games are given and the menu keeps the first three, in order.
  menu->iniUserInfo(Json{{"userid", kMe}, {"gameids", "1,2,3,4"}, {"latestDynamicMsg", Json{{"msg", "今天上分了"}}}});
  EXPECT_EQ(menu->gameids(), (std::vector<std::string>{"1", "2", "3"}));
  auto games = cellAt<SystemSettingCell>(*menu->tableView(), 1, 1);
  ASSERT_NE(games, nullptr);
  EXPECT_FALSE(games->gamesIconView->isHidden());
  EXPECT_EQ(games->gamesIconView->subviews().size(), 3u);
  auto posts = cellAt<SystemSettingCell>(*menu->tableView(), 0, 0);
  ASSERT_NE(posts, nullptr);
  EXPECT_EQ(posts->titleLable->text(), "我的动态");
  EXPECT_EQ(posts->contentLable->text(), "今天上分了");
  // An empty latest post leaves the text as it was.
  menu->iniUserInfo(Json{{"userid", kMe}, {"gameids", "2"}, {"latestDynamicMsg", ""}});
  // The second record has an empty string where the post's object was. The old text stays, yet the
  // games are replaced: the icons go from three to one, so they are not added to the earlier ones.
  EXPECT_EQ(menu->dynamicStr(), std::optional<std::string>("今天上分了"));
  EXPECT_EQ(cellAt<SystemSettingCell>(*menu->tableView(), 1, 1)->gamesIconView->subviews().size(), 1u);
  // The creation time in the stored record is what keeps this request away.
  EXPECT_EQ(server_.requests("201").size(), 0u) << "a whole stored record is not asked for";
}

TEST_F(PersonalSettingsTest, ARecordWithoutItsCreationTimeIsAskedForAtEachAppearance) {
  // No creation time here, so the menu treats the stored record as incomplete.
  storeMe(Json{{"nickname", "晨风"}});
  // Sets what the server gives for the user. The level is only in this record and not in the
  // stored one, so "Lv.3" in the header proves that the answer arrived there.
  archive(kMe, info(kMe, "晨风", Json{{"level", "3"}, {"experience", "30"}, {"baseExperience", "20"},
                                     {"needExperience", "30"}}));
  auto menu = show<PersonalSettingController>();
  waitFor("201", 1);
  EXPECT_EQ(menu->userLeveTopView()->leveText->text(), "Lv.3") << "the server's answer shows";
  // Covering the menu and popping back makes it appear a second time, and the count of "201" goes
  // from 1 to 2 although the first request was answered.
  show<CircleWithMeViewController>();
  navigation_->popViewController(false);
  driver_.finishTransitions();
  waitFor("201", 2);
}

TEST_F(PersonalSettingsTest, AboutMeClearsTheNewsFlagBeforeTheNoticesOpen) {
  storeMe(Json{{"nickname", "晨风"}, {"createTime", "1735689600000"}});
  // Set to "1", so that the "0" below is a real change.
  base::UserDefaults::standard().setString("haveMyNews", "1");
  auto menu = show<PersonalSettingController>();
  std::optional<std::string> flagWhenPushed;
  menu->tableView()->layoutIfNeeded();
  menu->didSelectRow(*menu->tableView(), ui::IndexPath{1, 3});
  // Read straight after the selection, before the transitions are finished, so the flag cannot
  // have waited for the end of the push.
  flagWhenPushed = base::UserDefaults::standard().stringForKey("haveMyNews");
  driver_.finishTransitions();
  auto notices = dynamic_cast<CircleWithMeViewController*>(top());
  ASSERT_NE(notices, nullptr);
  EXPECT_EQ(notices->userId(), kMe);
  EXPECT_EQ(flagWhenPushed, std::optional<std::string>("0"));
}

TEST_F(PersonalSettingsTest, SigningOutWorksWithoutTheServerAndShowsTheIntroduction) {
  storeMe(Json{{"nickname", "晨风"}, {"createTime", "1735689600000"}});
  struct Case {
    const char* name;
    Answer answer;
  };
  // Both cases go through the same checks: signing out is done on the device, and a 502 from the
  // server must not hold it up.
  const std::vector<Case> cases = {{"server answers", Answer::entity("")}, {"server down", Answer::httpError(502)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& defaults = base::UserDefaults::standard();
    // Signing out removes the id and the token, so each pass puts them back. The flag and the tab
    // start at false and 4, so that true and 0 afterwards show a change.
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    defaults.setBool(std::string("userShipTypeHaveChange_") + kMe, false);
    defaults.setInteger("tabID", 4);
    server_.answer("102", c.answer);
    // The second pass must wait for its own "102", not find the one from the first.
    const size_t asked = server_.requests("102").size();
    auto menu = show<PersonalSettingController>();
    auto logout = cellAt<LogOutCell>(*menu->tableView(), 2, 3);
    // The table has a cell only for rows near the visible part, so the row is scrolled into view
    // when the first try finds none.
    if (!logout) {
      menu->tableView()->scrollToRow(ui::IndexPath{2, 3}, ui::TableViewScrollPosition::Bottom, false);
      logout = cellAt<LogOutCell>(*menu->tableView(), 2, 3);
    }
    ASSERT_NE(logout, nullptr);
    EXPECT_EQ(logout->logOutBtn->titleForState(ui::ControlState::Normal), std::optional<std::string>("退出登录"));
    // The row lies below the fold of the table: its button is pressed where it is.
    logout->logOutBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    ui::AlertView* alert = ui::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "您确认要退出登录吗?");
    EXPECT_EQ(alert->tag(), PersonalSettingController::kLogOutAlertTag);
    // The sign-out starts only with this button; the tap on the row merely brings up the question.
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
    // Two movements follow, the stack going back to its root and the introduction being presented,
    // so the transitions are finished twice.
    driver_.finishTransitions();
    driver_.finishTransitions();
    EXPECT_TRUE(sawEvent("logoutZorvi"));
    EXPECT_TRUE(defaults.boolForKey(std::string("userShipTypeHaveChange_") + kMe));
    EXPECT_FALSE(defaults.hasKey("MyToken"));
    EXPECT_FALSE(defaults.hasKey("MyUserId"));
    EXPECT_EQ(defaults.stringForKey("haveMyNews"), std::optional<std::string>("0"));
    ASSERT_TRUE(server_.waitForRequests("102", asked + 1));
    // The request still carries the token although the defaults no longer hold it, so the token
    // must be taken before they are cleared.
    EXPECT_EQ(server_.requests("102").back().token(), kToken);
    // The introduction is presented inside a navigation controller of its own, so it is looked for
    // as that controller's top screen.
    auto* presented = dynamic_cast<ui::NavigationController*>(navigation_->presentedViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_NE(dynamic_cast<IntroduceViewController*>(presented->topViewController()), nullptr);
    EXPECT_EQ(top(), root_.get()) << "the menu's stack went back to its root";
    EXPECT_EQ(defaults.integerForKey("tabID"), 0) << "the first tab is selected";
    // Takes the introduction away, so that the next pass can push the menu on the root again.
    navigation_->dismissViewController(false);
    driver_.finishTransitions();
    settle();
  }
}

TEST_F(PersonalSettingsTest, CancellingTheSignOutChangesNothing) {
  storeMe(Json{{"nickname", "晨风"}, {"createTime", "1735689600000"}});
  auto menu = show<PersonalSettingController>();
  // A cell of its own with the menu as its delegate stands in for the table's row, which would
  // first have to be scrolled to.
  auto cell = std::make_shared<LogOutCell>();
  cell->setLogOutCellDelegate(menu.get());
  cell->logOutBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  settle();
  // The token, the missing "102" and the absent introduction together show that cancelling stops
  // before any step of the sign-out.
  EXPECT_TRUE(base::UserDefaults::standard().hasKey("MyToken"));
  EXPECT_EQ(server_.requests("102").size(), 0u);
  EXPECT_EQ(navigation_->presentedViewController(), nullptr);
}

}  // namespace

}  // namespace personal_settings_test
