// The sign-out row of the settings screens: its red button, and a tap on it that reaches the
// row's delegate only when it has one.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "settings/PersonalSettingCell.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ZVButton.h"

namespace personal_setting_cell_test {

namespace {

// Shows the sign-out row alone in a window, checks how its button looks, and taps it through the
// UI driver. This delegate records the cell behind each call, so a test can compare both the
// number of sign-out requests and their sender.
class SignOutAsked : public PersonalSettingCellDelegate {
 public:
  void logOut(PersonalSettingCell& cell) override { asked.push_back(&cell); }
  std::vector<PersonalSettingCell*> asked;
};

class PersonalSettingCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The row spans the screen, so the button's expected width follows from the screen's: 320
    // points would give 300.
    cell_->setFrame(ui::Rect::make(0, 100, ui::Screen::main().size().width, 70));
    window_->addSubview(cell_);
    window_->makeKeyAndVisible();
    // Lays the row out now, so that frames can be read without waiting for the loop.
    window_->layoutIfNeeded();
  }
  void TearDown() override { window_->resignVisible(); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<PersonalSettingCell> cell_ = std::make_shared<PersonalSettingCell>();
  ui::UiTestDriver driver_;
};

}  // namespace

TEST_F(PersonalSettingCellTest, ARedRoundedButtonAcrossTheRowSaysSignOut) {
  const double width = ui::Screen::main().size().width;
  const auto& button = *cell_->logOutBtn;
  EXPECT_EQ(button.superview(), cell_.get());
  // Ten points are left free at each side, and 15 above and below: 15 + 40 + 15 fills the row's
  // height of 70.
  EXPECT_EQ(button.frame(), ui::Rect::make(10, 15, width - 20, 40));
  EXPECT_DOUBLE_EQ(button.layer()->cornerRadius(), 5);
  EXPECT_TRUE(button.layer()->masksToBounds());
  EXPECT_EQ(button.titleForState(ui::ControlState::Normal), "退出登录");
  EXPECT_EQ(button.titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
  EXPECT_EQ(button.titleLabel()->font(), ui::Font::boldSystemFont(17));
  auto fill = button.backgroundImageForState(ui::ControlState::Normal);
  // Stops here on a missing image, since the next lines dereference it.
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->size(), (ui::Size{width - 20, 40}));
  EXPECT_EQ(fill->pixelColor(2, 2), ui::Color::rgb255(234, 68, 68));
}

TEST_F(PersonalSettingCellTest, ATapAsksTheDelegateToSignOutAndWithoutOneDoesNothing) {
  // No delegate is set yet, so this tap must pass without a call through a null pointer.
  driver_.tap(*cell_->logOutBtn);
  driver_.wait(0.1);
  SignOutAsked delegate;
  cell_->setDelegate(&delegate);
  driver_.tap(*cell_->logOutBtn);
  driver_.wait(0.1);
  // Exactly one entry means that the earlier tap was dropped, not kept for the delegate set after
  // it.
  EXPECT_EQ(delegate.asked, std::vector<PersonalSettingCell*>{cell_.get()});
  EXPECT_FALSE(cell_->logOutBtn->isHighlighted());
}

}  // namespace personal_setting_cell_test
