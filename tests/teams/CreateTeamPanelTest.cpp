// The create-team panel over a chat, headless in a window: taps on the dimmed area and inside the
// form, the form lifted by the keyboard, and a panel that is used once.

#include <memory>

#include "TeamsFixture.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "teams/MCreateTeamView.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/MTextView.h"

namespace teams_fixture::create_team_panel_test {

namespace {

class CreateTeamPanelTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    // Another input on the window to bring the keyboard up and down with.
    other_ = std::make_shared<ui::TextView>(ui::Rect::make(0, 0, 100, 30));
    window_->addSubview(other_);
  }
  void TearDown() override {
    other_->resignFirstResponder();
    driver_.wait(1);
    if (panel_) panel_->removeFromSuperview();
    panel_.reset();
    other_->removeFromSuperview();
    window_.reset();
    TeamsTest::TearDown();
  }

  // A panel over the window below a 64-point top bar.
  void make() {
    const ui::Size screen = ui::Screen::main().bounds().size;
    panel_ = MCreateTeamView::initWithFrame(ui::Rect::make(0, 64, screen.width, screen.height - 64), &delegate_);
    window_->addSubview(panel_);
    window_->layoutIfNeeded();
  }
  // The keyboard comes up for the other input, or goes down.
  void keyboard(bool up) {
    if (up) {
      ASSERT_TRUE(other_->becomeFirstResponder());
    } else {
      other_->resignFirstResponder();
    }
    driver_.wait(0.5);
  }
  double lift() const { return panel_->createView()->transform().ty; }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::TextView> other_;
  std::shared_ptr<MCreateTeamView> panel_;
  ChatCreateTeamViewDelegate delegate_;
  ui::UiTestDriver driver_;
};

TEST_F(CreateTeamPanelTest, ShownItSlidesTheFormUpAndTapsInsideItOnlyEndEditing) {
  make();
  auto form = panel_->createView();
  EXPECT_TRUE(panel_->isHidden());
  EXPECT_EQ(form->frame().y(), panel_->bounds().height());  // out of sight
  EXPECT_EQ(form->delegate(), &delegate_);
  panel_->showSortingView();
  driver_.wait(0.3);
  EXPECT_TRUE(panel_->isShow());
  EXPECT_FALSE(panel_->isHidden());
  EXPECT_EQ(form->frame().maxY(), panel_->bounds().height());
  EXPECT_EQ(form->frame().x(), 10);

  ASSERT_TRUE(form->msgTextView()->textView()->becomeFirstResponder());
  driver_.wait(0.5);
  // Lifted just clear of the keyboard.
  EXPECT_LT(lift(), 0);
  EXPECT_EQ(panel_->convertRectToView(form->frame(), nullptr).maxY(), ui::Keyboard::shared().frame().minY());
  driver_.tap(*form->ateamModelLabel());  // inside the form: the form's own tap ends editing
  driver_.wait(0.5);
  EXPECT_FALSE(form->msgTextView()->textView()->isFirstResponder());
  EXPECT_TRUE(panel_->isShow());
  EXPECT_EQ(lift(), 0);

  driver_.tap(ui::Point{100, 80});  // the dimmed area above the form
  EXPECT_FALSE(panel_->isShow());
  driver_.wait(0.3);
  EXPECT_EQ(panel_->superview(), nullptr);
  EXPECT_EQ(form->superview(), nullptr);
  // Gone for good: the keyboard moves nothing any more.
  keyboard(true);
  EXPECT_EQ(lift(), 0);
}

TEST_F(CreateTeamPanelTest, APanelNeverShownFollowsTheKeyboardAndIgnoresHiding) {
  make();
  panel_->hideSortingView();
  driver_.wait(0.3);
  EXPECT_EQ(panel_->superview(), window_.get());
  EXPECT_TRUE(panel_->isHidden());
  EXPECT_FALSE(panel_->isShow());
  keyboard(true);
  EXPECT_EQ(lift(), -ui::Keyboard::shared().frame().height());
  // The keyboard stays with the input that took it (the hidden panel's declaration never takes
  // the typing); ending that editing lowers the form.
  auto& declaration = *panel_->createView()->msgTextView()->textView();
  EXPECT_FALSE(declaration.isFirstResponder());
  EXPECT_TRUE(other_->isFirstResponder());
  keyboard(false);
  EXPECT_EQ(lift(), 0);
}

}  // namespace

}  // namespace teams_fixture::create_team_panel_test
