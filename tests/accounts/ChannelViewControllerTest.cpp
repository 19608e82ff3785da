// The public account's detail screen: its states from the "356" answer, its layout, subscribing,
// the receive switch and unsubscribing.

#include "AccountsFixture.h"
#include "ui/ImageView.h"
#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelHistoryListController.h"
#include "ui/Button.h"
#include "ui/Switch.h"

namespace accounts_fixture::channel_view_controller_test {

namespace {

// Opens the account's detail screen on a chosen "356" answer, works its buttons, switch and menu
// through the test driver, and compares what shows with the requests sent and the notifications
// posted. account() supplies a complete answer that a test alters field by field, and open()
// returns the screen once the answer has been applied and laid out. The answer to a button's
// request has to be set before the button is tapped.
class ChannelViewControllerTest : public AccountsTest {
 protected:
  static Json account(const Json& changes = Json::object()) {
    Json info = {{"id", "pa1"},         {"name", "艾泽拉斯日报"}, {"img", "k1"},     {"introduction", "版本动态"},
                 {"theme", "资讯"},     {"author", "编辑部"},     {"gameid", "1"},   {"createTime", "1735689600"},
                 {"ownUserId", "10003"}, {"isSubscri", "0"},       {"infoState", "0"}};
    // A null removes the field and any other value replaces or adds it: {"isSubscri", nullptr}
    // yields an answer without isSubscri, not one holding null.
    for (const auto& [key, value] : changes.items()) {
      if (value.is_null())
        info.erase(key);
      else
        info[key] = value;
    }
    return info;
  }
  std::shared_ptr<ChannelViewController> open(const Json& answer) {
    // The push is what makes the screen ask, so the answer must be in place first. The layout
    // afterwards matters to the tests that read frames.
    server_.answer("356", Answer::entity(answer));
    auto screen = std::make_shared<ChannelViewController>();
    screen->setChannelId("pa1");
    push(screen);
    settle();
    window_->layoutIfNeeded();
    return screen;
  }
  // A view that was not created counts as not visible. The check covers the view's own flag, not
  // those of the views around it.
  static bool visible(const std::shared_ptr<ui::View>& view) { return view && !view->isHidden(); }
  static std::string buttonTitle(const ChannelViewController& screen) {
    return screen.dingyueButton()->titleForState(ui::ControlState::Normal).value_or("");
  }
};

TEST_F(ChannelViewControllerTest, OnlyZeroMeansSubscribed) {
  struct Case {
    Json isSubscri;
    bool subscribed;
  };
  // Empty text is a case of its own because a numeric reading could turn it into 0 and so into
  // "subscribed". The null case stands for a missing field.
  for (const Case& c : {Case{"0", true}, Case{"1", false}, Case{"", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.isSubscri.dump());
    auto screen = open(account({{"isSubscri", c.isSubscri}}));
    EXPECT_EQ(sent("356").back(), (Json{{"userid", kMe}, {"chlId", "pa1"}}));
    EXPECT_EQ(screen->isDingYue(), c.subscribed);
    EXPECT_EQ(buttonTitle(*screen), c.subscribed ? "进入公众号" : "订阅");
    EXPECT_EQ(visible(screen->switchRow()), c.subscribed);
    EXPECT_EQ(visible(screen->moreButton()), c.subscribed);
    EXPECT_TRUE(visible(screen->historyRow()));
    // Each round takes its screen off again, so the next one is pushed on the same stack.
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ChannelViewControllerTest, TheOwnerSeesNeitherButtonNorSwitchNorMenuButTheHistory) {
  // isSubscri "0" would give anybody else the switch and the menu, so this answer shows that being
  // the owner decides first.
  auto screen = open(account({{"ownUserId", kMe}, {"isSubscri", "0"}}));
  EXPECT_FALSE(visible(screen->dingyueButton()));
  EXPECT_FALSE(visible(screen->switchRow()));
  EXPECT_FALSE(visible(screen->moreButton()));
  ASSERT_TRUE(visible(screen->historyRow()));
  server_.answer("360", Answer::entity(Json::array()));
  driver_.tap(*screen->historyRow());
  driver_.finishTransitions();
  auto* history = topAs<RSSChannelHistoryListController>();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->rss_channelId(), "pa1");
}

TEST_F(ChannelViewControllerTest, TheDateReadsSecondsOrMillisecondsAndAOneLineIntroductionKeepsTheRowsInPlace) {
  // Both texts are the same moment, 2025-01-01 00:00 UTC, the second a thousand times the first.
  // Taking one unit for the other would give a wholly different year.
  for (const char* created : {"1735689600", "1735689600000"}) {
    SCOPED_TRACE(created);
    auto screen = open(account({{"createTime", created}, {"isSubscri", "1"}}));
    EXPECT_EQ(screen->dateLabel()->text(), "创建于：2025-01-01");
    EXPECT_DOUBLE_EQ(screen->themeRow()->frame().origin.y, 213);
    EXPECT_DOUBLE_EQ(screen->historyRow()->frame().origin.y, 305);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
  // A long introduction moves every row below it down by its height.
  auto screen = open(account({{"introduction", std::string(40, 'x') + " " + std::string(40, 'y') + " " +
                                                   std::string(40, 'z')},
                              {"isSubscri", "1"}}));
  const double h = screen->introduceLBHeight();
  // The text must really have wrapped, or the sums below would prove nothing. They agree with the
  // fixed positions at a height of 20: 20 + 193 = 213 and 20 + 285 = 305, so the two rows stay 92
  // apart in either case.
  ASSERT_GT(h, 25);
  EXPECT_DOUBLE_EQ(screen->themeRow()->frame().origin.y, h + 193);
  EXPECT_DOUBLE_EQ(screen->historyRow()->frame().origin.y, h + 285);
}

TEST_F(ChannelViewControllerTest, SubscribingTurnsTheSwitchOnWithoutAskingAndTellsTheOtherScreens) {
  // infoState "1" makes the switch start off, so that finding it on later can be put down to
  // subscribing.
  auto screen = open(account({{"isSubscri", "1"}, {"infoState", "1"}}));
  ASSERT_FALSE(screen->receiveSwitch()->isOn());
  server_.answer("359", Answer::entity(""));
  driver_.tap(*screen->dingyueButton());
  settle();
  EXPECT_EQ(sent("359").back(), (Json{{"userid", kMe}, {"chlId", "pa1"}}));
  EXPECT_TRUE(screen->isDingYue());
  EXPECT_TRUE(screen->receiveSwitch()->isOn());
  EXPECT_TRUE(visible(screen->switchRow()));
  EXPECT_EQ(buttonTitle(*screen), "进入公众号");
  EXPECT_TRUE(showsText("订阅成功"));
  // The switch was turned on by the program, which must not send the request that a user's tap on
  // it sends.
  EXPECT_TRUE(sent("361").empty());
  ASSERT_EQ(posted_.size(), 3u);  // the "356" answer's updatechannel, then these two
  EXPECT_EQ(posted_[1].name, "toChannel");
  EXPECT_EQ(posted_[1].userInfo, (Json{{"chlId", "pa1"}, {"isShow", "NO"}}));
  EXPECT_EQ(posted_[2].name, "NewDingYue");
  // Subscribed, the history row lies below the switch row, the button as much lower.
  EXPECT_GE(screen->historyRow()->frame().origin.y, screen->switchRow()->frame().maxY());
  EXPECT_GE(screen->dingyueButton()->frame().origin.y, screen->historyRow()->frame().maxY());
}

TEST_F(ChannelViewControllerTest, TheSwitchSendsItsStateAndARefusalPutsItBack) {
  auto screen = open(account());
  ASSERT_TRUE(screen->receiveSwitch()->isOn());
  server_.answer("361", Answer::entity(""));
  driver_.tap(*screen->receiveSwitch());
  settle();
  // The values run against intuition: "1" goes out when the switch is turned off and "0" when it
  // is turned on, matching infoState, where "0" shows the switch on.
  EXPECT_EQ(sent("361").back(), (Json{{"userid", kMe}, {"chlId", "pa1"}, {"state", "1"}}));
  EXPECT_FALSE(showsText("操作成功"));
  // The success text is held back for a moment after the answer, hence the check before this wait
  // and the one after it.
  driver_.wait(0.3);
  EXPECT_TRUE(showsText("操作成功"));
  driver_.wait(1.5);

  driver_.tap(*screen->receiveSwitch());
  settle();
  EXPECT_EQ(sent("361").back()["state"], "0");
  driver_.wait(1.5);

  // The server keeps the old state: so does the switch.
  server_.answer("361", Answer::entity("操作失败", "1"));
  // Two accepted taps have turned the switch off and on again. This one turns it off, and the
  // refusal has to bring it back to on.
  driver_.tap(*screen->receiveSwitch());
  settle();
  EXPECT_EQ(sent("361").size(), 3u);
  EXPECT_TRUE(screen->receiveSwitch()->isOn());
  EXPECT_TRUE(showsText("操作失败"));
}

TEST_F(ChannelViewControllerTest, UnsubscribingAsksFirstThenRemovesTheAccount) {
  // Gives the deletion something to remove. As pa1 is the sole account, the channels row has to
  // disappear with it.
  subscribe("pa1", "艾泽拉斯日报", "第一篇", "1781400000000");
  auto screen = open(account());
  driver_.tap(*screen->moreButton());
  ASSERT_TRUE(driver_.pressActionSheetButton("取消订阅"));
  auto* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "是否取消订阅");
  server_.answer("362", Answer::entity(""));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  settle();
  EXPECT_EQ(sent("362").back(), (Json{{"userid", kMe}, {"chlId", "pa1"}}));
  EXPECT_FALSE(screen->isDingYue());
  EXPECT_EQ(buttonTitle(*screen), "订阅");
  EXPECT_FALSE(visible(screen->moreButton()));
  // Subscribing posts the same notification with "NO"; leaving posts "YES". It is the last one
  // posted.
  EXPECT_EQ(posted_.back().userInfo, (Json{{"chlId", "pa1"}, {"isShow", "YES"}}));
  // The stored records go after the screen has already changed its button, so they are waited for
  // separately.
  ASSERT_TRUE(test::pumpMainUntil([&] { return channelsRowPayload() == "<none>"; }));
  EXPECT_TRUE(DataStoreManager::getChannelList().empty());
}

}  // namespace

}  // namespace accounts_fixture::channel_view_controller_test
