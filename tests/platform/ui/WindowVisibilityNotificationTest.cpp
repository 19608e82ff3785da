// A window tells when it becomes visible or hidden (a full-screen player's window, for one), once
// per change, with itself as the object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/Window.h"
#include "ui/WindowNotifications.h"

namespace window_visibility_notification_test {

namespace {

TEST(WindowVisibilityNotificationTest, ShowingAndHidingArePostedOncePerChange) {
  auto window = std::make_shared<ui::Window>();
  auto other = std::make_shared<ui::Window>();
  std::vector<std::string> heard;
  int token = 0;
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name : {ui::kWindowDidBecomeVisibleNotification, ui::kWindowDidBecomeHiddenNotification})
    center.addObserver(&token, name, window.get(), [&heard, name](const base::Notification&) { heard.push_back(name); });

  window->makeKeyAndVisible();
  window->makeVisible();
  other->makeVisible();
  window->resignVisible();
  window->resignVisible();
  center.removeObserver(&token);

  EXPECT_EQ(heard, (std::vector<std::string>{ui::kWindowDidBecomeVisibleNotification,
                                             ui::kWindowDidBecomeHiddenNotification}));
}

}  // namespace

}  // namespace window_visibility_notification_test
