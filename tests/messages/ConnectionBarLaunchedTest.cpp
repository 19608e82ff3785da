// The messages tab in the program launched on the stand-ins: the chat connection as it shows it (a
// thin bar turning under the top bar while a connection is tried, and the warning over the list
// while there is none; the warning is there whenever the list is first shown, and a chat server
// that cannot be reached ends each try in the warning, not in a bar that turns for ever), and what
// its coming on screen does to the program.

#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "chat/transport/XMPPHelper.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageView.h"
#include "serving/AppRequest.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "ui/IndeterminateProgressView.h"

namespace connection_bar_launched_test {

namespace {

using test::LaunchedApp;

// How the stand-ins answer the chat server's address request while `fault` holds.
enum class AddressFault { None, Refused, Unreachable };

// Options whose stand-ins answer request "116" with an error (Refused) or with the address of a
// host where no chat server listens (Unreachable) while `fault` says so.
LaunchedApp::Options addressAnsweredWith(const std::shared_ptr<std::atomic<AddressFault>>& fault) {
  LaunchedApp::Options options;
  options.beforeLaunch = [fault](serving::StandInServers& servers) {
    auto address = servers.app().table().handler("116");
    servers.app().table().add(
        "116", serving::RequestTable::Access::Session,
        [fault, address](const serving::AppRequest& request, const std::string& userId) {
          if (*fault == AddressFault::Refused) return serving::RequestTable::fail("100", "服务器繁忙");
          base::Json answer = address(request, userId);
          // The stand-ins listen on 127.0.0.1 alone: nothing answers on this one.
          if (*fault == AddressFault::Unreachable && answer["entity"].is_object())
            answer["entity"]["address"] = "127.0.0.2:5222";
          return answer;
        });
  };
  return options;
}

MainMessageListViewController* messagesTab(LaunchedApp& app) {
  return app.frontmostAs<MainMessageListViewController>();
}

// Whether the tab's connection bar is in the window, over the list, and turning. (It takes no
// touches, so the touch test of LaunchedApp::isVisible finds the list under it.)
bool barTurns(LaunchedApp& app) {
  auto* tab = messagesTab(app);
  if (tab == nullptr || !tab->progressView()) return false;
  const auto& bar = *tab->progressView();
  return bar.window() != nullptr && bar.superview() == tab->view().get() && !bar.isHidden() &&
         bar.isAnimating();
}

// Brings the chat connection back from the background, so it asks for the address again.
void connectAgain(LaunchedApp& app) {
  app.enterBackground();
  app.enterForeground();
}

}  // namespace

// The chat was lost before he ever opened 消息 (its address refused, or its server out of reach):
// the list he then opens says so, with no bar turning, and the warning goes once the chat is back.
class FirstOpenedWithoutTheChat : public ::testing::TestWithParam<AddressFault> {};

TEST_P(FirstOpenedWithoutTheChat, TheListShowsTheWarning) {
  auto fault = std::make_shared<std::atomic<AddressFault>>(AddressFault::None);
  LaunchedApp app(addressAnsweredWith(fault));
  ASSERT_TRUE(app.launched());
  app.enterBackground();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());
  *fault = GetParam();
  app.enterForeground();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());

  ASSERT_TRUE(app.selectTab(3));
  ASSERT_NE(messagesTab(app), nullptr);
  EXPECT_TRUE(LaunchedApp::showsText(MessageView::kWarningText))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(barTurns(app));

  *fault = AddressFault::None;
  connectAgain(app);
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); })) << "the chat never came back";
  // The list hears of the connection on the main queue, after the connection itself.
  EXPECT_TRUE(app.waitUntil([&] { return !LaunchedApp::showsText(MessageView::kWarningText) && !barTurns(app); }))
      << "the warning or a turning bar stayed once the chat was back: "
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

INSTANTIATE_TEST_SUITE_P(ConnectionBarLaunchedTest, FirstOpenedWithoutTheChat,
                         ::testing::Values(AddressFault::Refused, AddressFault::Unreachable),
                         [](const ::testing::TestParamInfo<AddressFault>& info) {
                           return info.param == AddressFault::Refused ? std::string("AddressRefused")
                                                                      : std::string("ServerOutOfReach");
                         });

// The chat server cannot be reached: each try of the program ends in the warning over the list,
// with no bar left turning; once the chat signs in again both are gone.
TEST(ConnectionBarLaunchedTest, AChatServerThatCannotBeReachedEndsEachTryInTheWarning) {
  auto fault = std::make_shared<std::atomic<AddressFault>>(AddressFault::None);
  LaunchedApp app(addressAnsweredWith(fault));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_FALSE(LaunchedApp::showsText(MessageView::kWarningText));

  app.enterBackground();
  *fault = AddressFault::Unreachable;
  app.enterForeground();
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());
  EXPECT_FALSE(barTurns(app)) << "the bar turns on after the try was refused";
  EXPECT_TRUE(LaunchedApp::showsText(MessageView::kWarningText))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());

  // The later tries go the same way.
  app.wait(25);
  ASSERT_FALSE(app.delegate().xmppHelper->isConnected());
  EXPECT_FALSE(barTurns(app));
  EXPECT_TRUE(LaunchedApp::showsText(MessageView::kWarningText));

  *fault = AddressFault::None;
  connectAgain(app);
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }));
  EXPECT_FALSE(LaunchedApp::showsText(MessageView::kWarningText));
  EXPECT_FALSE(barTurns(app));
  EXPECT_TRUE(app.otherWrites("又连上了"));
}

// A page that played a video left the program free to turn; the messages tab, shown again, keeps
// it upright.
TEST(ConnectionBarLaunchedTest, TheTabShownAgainKeepsTheProgramUpright) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.delegate().allowRotation = true;
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_FALSE(app.delegate().allowRotation);
}

}  // namespace connection_bar_launched_test
