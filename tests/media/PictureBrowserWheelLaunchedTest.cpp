// The picture browser in the desktop window, turned by the pointer's wheel: a friend's two
// pictures opened from the chat, each burst of notches (the plain up-and-down wheel or the
// sideways one) turns one whole page, and the page settles where the picture fills the screen.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "chat/screen/KKImgCell.h"
#include "media/BroadcastView.h"
#include "media/PictureBrowser.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace picture_browser_wheel_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

PictureBrowser* browserOf(LaunchedApp& app) {
  for (const auto& view : app.window().subviews())
    if (auto* found = dynamic_cast<PictureBrowser*>(view.get())) return found;
  return nullptr;
}

// Whether the pager stands exactly on a page (not between two).
bool settledOnPage(PictureBrowser& browser, uint64_t index) {
  auto& pager = *browser.mainView()->scrollView();
  const double pitch = pager.bounds().size.width;
  return pitch > 0 && std::abs(pager.contentOffset().x - pitch * static_cast<double>(index)) < 0.5;
}

TEST(PictureBrowserWheelLaunchedTest, EachBurstOfTheWheelTurnsOneWholePage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const OtherUser::Peer me = OtherUser::user(app.user().userId);
  ASSERT_TRUE(app.otherWrites("两张图"));
  ASSERT_FALSE(app.other().sendPicture(me, {300, 500}).empty());
  ASSERT_FALSE(app.other().sendPicture(me, {400, 300}).empty());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return chat->messages.size() >= 3; }));

  // The first of the two pictures.
  const ui::IndexPath path = ui::IndexPath::forRow(static_cast<int64_t>(chat->messages.size() - 2), 0);
  chat->tView->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
  chat->tView->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<KKImgCell>(chat->tView->cellForRow(path));
  ASSERT_NE(cell, nullptr) << "the row is no picture";
  ASSERT_TRUE(app.tap(*cell->msgImageView()));
  PictureBrowser* browser = browserOf(app);
  ASSERT_NE(browser, nullptr) << "no browser opened";
  ASSERT_EQ(browser->pictures().size(), 2u);
  ASSERT_EQ(browser->currentIndex(), 0u);

  struct Burst {
    const char* what;
    double dx;
    double dy;
    uint64_t page;
  };
  const Burst bursts[] = {
      {"the wheel turned down", 0, 40, 1},
      {"the wheel turned up", 0, -40, 0},
      {"the sideways wheel turned right", 40, 0, 1},
      {"the wheel turned down past the last page", 0, 40, 1},
      {"the sideways wheel turned left", -40, 0, 0},
  };
  const ui::Point middle{160, 284};
  for (const auto& burst : bursts) {
    SCOPED_TRACE(burst.what);
    // Three notches in quick succession, as a finger spins the wheel once.
    for (int notch = 0; notch < 3; ++notch) EXPECT_TRUE(app.wheel(middle, burst.dx, burst.dy));
    app.wait(1);
    EXPECT_EQ(browser->currentIndex(), burst.page);
    EXPECT_TRUE(settledOnPage(*browser, burst.page)) << "the pager stopped at x "
                                                     << browser->mainView()->scrollView()->contentOffset().x;
  }

  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(browserOf(app), nullptr) << "Escape left the browser up";
}

}  // namespace

}  // namespace picture_browser_wheel_launched_test
