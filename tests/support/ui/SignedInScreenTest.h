#pragma once
// A signed-in user on the fake application server and a window with a navigation stack for the
// screen under test: the base of the screen tests' fixtures. SetUp points the program at the fake
// server and stores the user's id and token; TearDown closes the screens (toasts under way waited
// out, alerts left up dismissed), drains the loops, takes the user's id and token out again and
// puts the main screen's size back.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "support/FakeAppServer.h"
#include "ui/Geometry.h"
#include "ui/UiTestDriver.h"

namespace ui {
class NavigationController;
class ViewController;
class Window;
}  // namespace ui

namespace test {

class SignedInScreenTest : public ::testing::Test {
 protected:
  SignedInScreenTest(std::string userId, std::string token);

  void SetUp() override;
  void TearDown() override;

  // Takes the window and its stack down and stops this test's observations; only the first call
  // does anything, so that a fixture may close the screens before clearing its own state.
  void closeScreens();
  // The main screen has this size until the test ends.
  void useScreenSize(ui::Size size);

  // The root screen shown on a stack (its bar hidden) in a key window.
  void show(std::shared_ptr<ui::ViewController> root = nullptr);
  ui::ViewController* top() const;
  size_t depth() const;

  // Waits until every request sent so far has been answered and handled on the main queue.
  void settle();
  // The "params" of each request of the code, in order.
  std::vector<base::Json> sent(const std::string& code) const;

  // Saves a picture of the window: under $ZORVI_SNAPSHOT_DIR when set, else in the test's home.
  void snapshot(const std::string& name);

  // The message of the alert on screen ("" for none), left up.
  static std::string alertMessage();
  // The title and message of the alert on screen ("" for none), dismissed.
  std::string takeAlert();

  FakeAppServer server_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;

 private:
  std::string userId_;
  std::string token_;
  std::optional<ui::Size> savedScreenSize_;
  bool screensClosed_ = false;
};

}  // namespace test
