// The "订阅游戏公众号" row of the messages tab comes with the channel news the program asks the
// stand-ins for: on a second home of the same user, after the first home has taken them, and on a
// start without a network, once the network returns.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/app/LaunchedApp.h"

namespace channel_news_homes_launched_test {

namespace {

namespace fs = std::filesystem;

using test::LaunchedApp;

constexpr const char* kAccountsRow = "订阅游戏公众号";

class ChannelNewsHomesLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zorvi-channel-news-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    state_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(state_, ignored);
  }

  fs::path state_;
};

// 晨风 signs in on one home, which takes his channel news, and then on a new one: the new home
// shows the accounts row too.
TEST_F(ChannelNewsHomesLaunchedTest, ASecondHomeShowsTheAccountsRowTheFirstHomeTook) {
  LaunchedApp::Options options;
  options.stateFolder = state_;
  {
    LaunchedApp first(options);
    ASSERT_TRUE(first.launched());
    ASSERT_TRUE(first.selectTab(3));
    ASSERT_TRUE(first.waitForRow(kAccountsRow)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  }
  LaunchedApp second(options);
  ASSERT_TRUE(second.launched());
  ASSERT_TRUE(second.selectTab(3));
  EXPECT_TRUE(second.waitForRow(kAccountsRow))
      << "the second home shows no accounts row: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// The program starts without a network, which comes a moment later: the accounts row comes with it.
TEST_F(ChannelNewsHomesLaunchedTest, AStartWithoutANetworkShowsTheAccountsRowOnceItReturns) {
  LaunchedApp::Options options;
  options.stateFolder = state_;
  options.networkAtLaunch = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  app.settle();
  ASSERT_FALSE(LaunchedApp::showsText(kAccountsRow));
  app.networkReturns();
  // The activity of becoming active comes with the network too, over the tabs.
  app.closeActivityPopUp();
  EXPECT_TRUE(app.waitForRow(kAccountsRow))
      << "no accounts row after the network returned: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace channel_news_homes_launched_test
