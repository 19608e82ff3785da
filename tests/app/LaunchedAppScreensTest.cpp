// What the screens show to a demo user of the launched program: writing a post on the MoGirl
// board, the connecting bar of the messages tab.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "boards/MMoGirlDDCell.h"
#include "boards/SendMoGirlPhotoViewController.h"
#include "messages/MainMessageListViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/IndeterminateProgressView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/TextView.h"

namespace launched_app_screens_test {

namespace {

using test::LaunchedApp;

// The first view of that kind in the tree, or nullptr.
template <typename Kind>
Kind* findView(ui::View& view) {
  if (auto* found = dynamic_cast<Kind*>(&view)) return found;
  for (const auto& sub : view.subviews())
    if (auto* found = findView<Kind>(*sub)) return found;
  return nullptr;
}

LaunchedApp::Options as(const test::DemoUser& user) {
  LaunchedApp::Options options;
  options.user = user;
  return options;
}

// 夜雨 opens the MoGirl board of her character and writes the text of a photo post: the box
// under the photo takes the typing, whatever the form's tap that hides the keyboard does.
TEST(LaunchedAppScreensTest, TheMoGirlPostBoxTakesTyping) {
  LaunchedApp app(as(test::demoUserB()));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  // The camera of the board's row opens the post form.
  auto* board = findView<MMoGirlDDCell>(app.window());
  ASSERT_NE(board, nullptr) << "no MoGirl board row";
  ASSERT_TRUE(app.tap(*board->cameraButton));
  auto* form = app.frontmostAs<SendMoGirlPhotoViewController>();
  ASSERT_NE(form, nullptr) << "the post form did not open";
  ASSERT_TRUE(LaunchedApp::showsText(SendMoGirlPhotoViewController::kPlaceholder));

  ASSERT_TRUE(app.tap(*form->mainTV()));
  EXPECT_EQ(LaunchedApp::firstResponder(), form->mainTV().get()) << "the box did not take the caret";
  ASSERT_TRUE(app.type("今天的我"));
  EXPECT_EQ(form->mainTV()->text(), "今天的我");
  EXPECT_EQ(form->tipLB()->text(), "");
  // A tap on the form beside the box (between its panel and the button) still puts the keyboard
  // away.
  const ui::View& panel = *form->mainTV()->superview();
  app.tap(panel.convertPointToView(ui::Point{20, panel.bounds().height() + 30}, nullptr));
  EXPECT_EQ(LaunchedApp::firstResponder(), nullptr);
  EXPECT_EQ(form->mainTV()->text(), "今天的我");
}

// Once the chat connection has signed in again (the window restored), the messages tab shows no
// connecting bar.
TEST(LaunchedAppScreensTest, TheConnectingBarStopsOnceChatHasSignedIn) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  auto* list = app.frontmostAs<MainMessageListViewController>();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> heard;
  int observer = 0;
  for (const char* name : {"startConnect", "connectSuccess"}) {
    base::NotificationCenter::defaultCenter().addObserver(
        &observer, name, nullptr, [&heard, name](const base::Notification&) { heard.push_back(name); });
  }
  app.enterBackground();
  app.enterForeground();
  EXPECT_TRUE(app.waitUntil([&] { return heard.size() >= 2 && heard.back() == "connectSuccess"; }))
      << "chat did not sign in again";
  app.wait(5);
  base::NotificationCenter::defaultCenter().removeObserver(&observer);
  ASSERT_EQ(heard.front(), "startConnect");
  const auto& bar = list->progressView();
  EXPECT_TRUE(bar == nullptr || !bar->isAnimating()) << "the bar still runs after the sign-in";
}

}  // namespace

}  // namespace launched_app_screens_test
