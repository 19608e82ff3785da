/*
 * Checks two dialogs: BaseDialogView, which pops in, closes by itself after a delay and tells a
 * delegate, and DialogView, a panel that sizes itself to its message and passes button taps on.
 * Time moves when a test advances the clock, so animation steps and close deadlines can be checked
 * just before and just after they fall due. Closing has a fixed order: the delegate is told while
 * the panel still exists, then the dialog leaves its parent and drops the panel. Each close must
 * be reported once, whichever of the timer, an animated hide or an immediate hide causes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/KeyframeAnimation.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "widgets/BaseDialogView.h"
#include "widgets/DialogView.h"

namespace dialogs_test {

namespace {

using ui::Rect;

struct CancelCounter : BaseDialogViewDelegate {
  int cancels = 0;
  BaseDialogView* last = nullptr;
  // Recorded during the call, because after the close the panel pointer is null and the dialog has
  // no parent.
  bool panelPresentAtCall = false;
  void onCancel(BaseDialogView& dialog) override {
    ++cancels;
    last = &dialog;
    panelPresentAtCall = dialog.m_shareView() != nullptr && dialog.superview() != nullptr;
  }
};

// A dialog on a host view, with a delegate that counts closes.
struct DialogStage {
  std::shared_ptr<ui::View> host = std::make_shared<ui::View>(Rect::make(0, 0, 320, 480));
  // The stage keeps its own pointer to the dialog, so a test can still inspect it after it has
  // left the host.
  std::shared_ptr<BaseDialogView> dialog = std::make_shared<BaseDialogView>(Rect::make(0, 0, 320, 480));
  CancelCounter delegate;
  DialogStage() {
    dialog->setBaseDialogViewDelegate(&delegate);
    host->addSubview(dialog);
  }
};

// Reads the presentation layer, which holds the value on screen at this moment of the animation;
// the layer's own transform would not show the steps in between. The a component is the horizontal
// scale.
double shownScale(const ui::View& view) { return view.layer()->presentationLayer()->transform().a; }

TEST(BaseDialogViewTest, BuiltHiddenWithDimmedBackgroundAndWhitePanel) {
  auto dialog = std::make_shared<BaseDialogView>(Rect::make(0, 0, 320, 480));
  // The dialog starts hidden, so adding it to a parent shows nothing until show() is called.
  EXPECT_TRUE(dialog->isHidden());
  EXPECT_TRUE(dialog->autoClose());
  EXPECT_EQ(dialog->afterDelay(), 2.0);
  ASSERT_EQ(dialog->subviews().size(), 2u);
  EXPECT_EQ(dialog->subviews()[0], dialog->m_shareViewBg());
  EXPECT_EQ(dialog->subviews()[1], dialog->m_shareView());
  EXPECT_EQ(dialog->m_shareViewBg()->frame(), Rect::make(0, 0, 320, 480));
  EXPECT_EQ(dialog->m_shareViewBg()->backgroundColor(), ui::Color::black());
  EXPECT_EQ(dialog->m_shareViewBg()->alpha(), 0.5);
  const auto& panel = dialog->m_shareView();
  EXPECT_EQ(panel->frame(), Rect::make(0, 0, 280, 177));
  EXPECT_EQ(panel->backgroundColor(), ui::Color::whiteColor());
  EXPECT_EQ(panel->layer()->cornerRadius(), 5);
  EXPECT_TRUE(panel->clipsToBounds());
}

TEST(BaseDialogViewTest, ShownDialogPopsInAndClosesByItselfAfterTwoSecondsOnce) {
  DialogStage stage;
  stage.dialog->show();
  EXPECT_FALSE(stage.dialog->isHidden());
  // The pop-in: scale 0.01 until 0.2 of 0.4 s, 1.1 at half, 0.9 at three quarters, then 1.
  EXPECT_NEAR(shownScale(*stage.dialog->m_shareView()), 0.01, 1e-9);
  test::clock().advance(0.2);
  EXPECT_NEAR(shownScale(*stage.dialog->m_shareView()), 1.1, 1e-9);
  test::clock().advance(0.1);
  EXPECT_NEAR(shownScale(*stage.dialog->m_shareView()), 0.9, 1e-9);
  test::clock().advance(0.15);
  EXPECT_EQ(shownScale(*stage.dialog->m_shareView()), 1);

  // 0.45 s have passed since show(), so this stops at 1.99 s and the next step reaches 2.01 s. The
  // delay runs from show(), not from the end of the pop-in.
  test::clock().advance(2.0 - 0.45 - 0.01);
  EXPECT_EQ(stage.delegate.cancels, 0);
  EXPECT_EQ(stage.dialog->superview(), stage.host.get());
  test::clock().advance(0.02);
  EXPECT_EQ(stage.delegate.cancels, 1);
  EXPECT_EQ(stage.delegate.last, stage.dialog.get());
  EXPECT_EQ(stage.dialog->superview(), nullptr);
  EXPECT_TRUE(stage.dialog->isHidden());
  // The close drops the panel, so code that runs after it must check m_shareView() for null.
  EXPECT_EQ(stage.dialog->m_shareView(), nullptr);
  test::clock().advance(5);
  EXPECT_EQ(stage.delegate.cancels, 1);
}

TEST(BaseDialogViewTest, ShowAgainRestartsTheDelayAndWithoutAutoCloseItStays) {
  DialogStage stage;
  stage.dialog->show(false);
  test::clock().advance(1.5);
  // The second show at 1.5 s moves the deadline from 2.0 s to 3.5 s. At 3.4 s nothing has closed,
  // which proves the first deadline is gone; at 3.6 s the dialog has closed, once.
  stage.dialog->show(false);
  test::clock().advance(1.9);
  EXPECT_EQ(stage.delegate.cancels, 0);
  test::clock().advance(0.2);
  EXPECT_EQ(stage.delegate.cancels, 1);

  DialogStage still;
  // Set before show(), so no close is scheduled at all, as isAutoClosePending() confirms below.
  still.dialog->setAutoClose(false);
  still.dialog->show();
  test::clock().advance(10);
  EXPECT_EQ(still.delegate.cancels, 0);
  EXPECT_EQ(still.dialog->superview(), still.host.get());
  EXPECT_FALSE(still.dialog->isAutoClosePending());
}

TEST(BaseDialogViewTest, AnimatedHideTellsTheDelegateOnlyAfterTheShrink) {
  DialogStage stage;
  // A delay of 0.3 s falls inside the shrink, which runs from 0.1 s to 0.5 s. If the pending close
  // were not cancelled, it would cut the animation short.
  stage.dialog->setAfterDelay(0.3);
  stage.dialog->show(false);
  test::clock().advance(0.1);
  stage.dialog->hide(true);
  // The automatic close that was pending is cancelled: the shrink alone closes the dialog.
  EXPECT_FALSE(stage.dialog->isAutoClosePending());
  // The panel is held here because the dialog lets go of it on closing, and its parent is checked
  // after that.
  const auto panel = stage.dialog->m_shareView();
  // 1.1 at 0.2 of the 0.4 s, 1 at half, nothing from three quarters on.
  test::clock().advance(0.08);
  EXPECT_NEAR(shownScale(*panel), 1.1, 1e-9);
  test::clock().advance(0.12);
  EXPECT_NEAR(shownScale(*panel), 1.0, 1e-9);
  // The shrink has run 0.3 s of its 0.4 s, so the panel is already invisible, but the close waits
  // for the animation's real end.
  test::clock().advance(0.1);
  EXPECT_NEAR(shownScale(*panel), 0, 1e-9);
  EXPECT_EQ(stage.delegate.cancels, 0);
  EXPECT_EQ(stage.dialog->superview(), stage.host.get());
  // This brings the shrink to 0.41 s, just past its end, and only now is the delegate told.
  test::clock().advance(0.11);
  EXPECT_EQ(stage.delegate.cancels, 1);
  EXPECT_TRUE(stage.delegate.panelPresentAtCall);
  EXPECT_EQ(stage.dialog->superview(), nullptr);
  EXPECT_EQ(panel->superview(), nullptr);
  test::clock().advance(3);
  EXPECT_EQ(stage.delegate.cancels, 1);
}

TEST(BaseDialogViewTest, EveryCloseTellsTheDelegateOnce) {
  // An immediate hide during the shrink closes once; the shrink's end adds nothing.
  DialogStage stage;
  stage.dialog->show();
  stage.dialog->hide(true);
  // This hide doesn't wait: the delegate has been told before the clock moves again.
  stage.dialog->hide();
  EXPECT_EQ(stage.delegate.cancels, 1);
  test::clock().advance(3);
  EXPECT_EQ(stage.delegate.cancels, 1);

  // A delegate that drops the dialog while told: the close still completes.
  struct Dropper : BaseDialogViewDelegate {
    std::shared_ptr<BaseDialogView> held;
    // The pointer the test holds goes away in the middle of the close, so the closing code can't
    // rely on its caller to keep the dialog alive.
    void onCancel(BaseDialogView&) override { held.reset(); }
  } dropper;
  auto host = std::make_shared<ui::View>(Rect::make(0, 0, 320, 480));
  dropper.held = std::make_shared<BaseDialogView>(Rect::make(0, 0, 320, 480));
  std::weak_ptr<BaseDialogView> weak = dropper.held;
  dropper.held->setBaseDialogViewDelegate(&dropper);
  host->addSubview(dropper.held);
  dropper.held->show();
  test::clock().advance(2.1);
  EXPECT_TRUE(weak.expired());
  // The weak pointer shows the dialog was freed, and the empty host shows the close went on to
  // detach it after the callback.
  EXPECT_TRUE(host->subviews().empty());
}

TEST(BaseDialogViewTest, ADroppedDialogLeavesNoCloseBehind) {
  auto host = std::make_shared<ui::View>(Rect::make(0, 0, 320, 480));
  CancelCounter delegate;
  {
    auto dialog = std::make_shared<BaseDialogView>(Rect::make(0, 0, 320, 480));
    dialog->setBaseDialogViewDelegate(&delegate);
    // The dialog is destroyed at the end of this block with its close still pending; the delegate
    // outlives it and would count a late call.
    dialog->show();
  }
  test::clock().advance(3);
  EXPECT_EQ(delegate.cancels, 0);
}

// ---- Confirmation panel ----

// Measures the message as needing a fixed height.
class FixedMessageDialog : public DialogView {
 public:
  using DialogView::DialogView;
  double needed = 45;
  // A value of -1 means that no height has been asked for yet.
  double askedWidth = -1;

 protected:
  double messageHeightForWidth(double width) const override {
    // The overridden method is const, so noting the width needs the cast. That is allowed because
    // the object itself was not created const.
    const_cast<FixedMessageDialog*>(this)->askedWidth = width;
    return needed;
  }
};

TEST(DialogViewTest, BuiltWithTitleMessageAndTwoButtonBar) {
  auto dialog = std::make_shared<DialogView>(Rect::make(20, 100, 280, 150));
  EXPECT_EQ(dialog->titleView()->frame(), Rect::make(10, 15, 260, 15));
  EXPECT_EQ(dialog->titleView()->text(), "提示");
  EXPECT_EQ(dialog->titleView()->font(), ui::Font::boldSystemFont(15));
  EXPECT_EQ(dialog->titleView()->textAlignment(), ui::TextAlignment::Center);
  EXPECT_EQ(dialog->msgView()->frame(), Rect::make(20, 40, 240, 12));
  EXPECT_EQ(dialog->msgView()->numberOfLines(), 0);
  EXPECT_EQ(dialog->msgView()->font(), ui::Font::systemFont(12));
  EXPECT_EQ(dialog->msgView()->textColor(), ui::Color::gray());
  // This place for the bar holds until a message is set; setMsgText then moves it to fit the text.
  EXPECT_EQ(dialog->bottomView()->frame(), Rect::make(0, 119, 280, 41));
  EXPECT_EQ(dialog->lineView()->superview(), dialog->bottomView().get());
  EXPECT_EQ(dialog->lineView()->frame(), Rect::make(0, 0, 280, 0.5));
  EXPECT_EQ(dialog->lineView()->backgroundColor(), ui::Color::rgb255(232, 232, 232));
  // The buttons split the width of 280 in halves and start 1 below the top of the bar, clear of
  // the dividing line: 1 + 40 = 41, the bar's height.
  EXPECT_EQ(dialog->cancelBtn()->frame(), Rect::make(0, 1, 140, 40));
  EXPECT_EQ(dialog->cancelBtn()->titleForState(ui::ControlState::Normal), "返回修改");
  EXPECT_EQ(dialog->cancelBtn()->titleColorForState(ui::ControlState::Normal), ui::Color::rgb255(178, 178, 178));
  EXPECT_EQ(dialog->okBtn()->frame(), Rect::make(140, 1, 140, 40));
  EXPECT_EQ(dialog->okBtn()->titleForState(ui::ControlState::Normal), "下一步");
  EXPECT_EQ(dialog->okBtn()->titleColorForState(ui::ControlState::Normal), ui::Color::rgb255(33, 159, 255));
  EXPECT_EQ(dialog->okBtn()->layer()->cornerRadius(), 3);
}

TEST(DialogViewTest, MessageSetsThePanelHeight) {
  auto dialog = std::make_shared<FixedMessageDialog>(Rect::make(20, 100, 280, 150));
  // The text starts at y 40 and needs 45, so it ends at 85. A gap of 15 puts the bar at 100, and
  // its height of 41 makes the panel 141. The panel's origin stays where it was.
  dialog->setMsgText("频道名称已存在");
  // The width offered for measuring is the panel's 280 less 20 on either side.
  EXPECT_EQ(dialog->askedWidth, 240);
  EXPECT_EQ(dialog->msgView()->text(), "频道名称已存在");
  EXPECT_EQ(dialog->msgView()->frame(), Rect::make(20, 40, 240, 45));
  EXPECT_EQ(dialog->frame(), Rect::make(20, 100, 280, 141));
  EXPECT_EQ(dialog->bottomView()->frame().minY(), 100);

  // Measured for real, the panel is the label's need plus 96.
  auto real = std::make_shared<DialogView>(Rect::make(0, 0, 280, 150));
  // The explicit line breaks give three lines without depending on where the text would wrap.
  real->setMsgText("一行\n两行\n三行");
  const double m = real->msgView()->frame().height();
  EXPECT_GT(m, 12 * 2);
  // 96 is 40 above the text, 15 below it and 41 for the bar; the bar's own offset of 55 is the
  // first two.
  EXPECT_DOUBLE_EQ(real->frame().height(), m + 96);
  EXPECT_DOUBLE_EQ(real->bottomView()->frame().minY(), m + 55);
}

struct ButtonCounter : DialogViewDelegate {
  int cancels = 0;
  int oks = 0;
  // The counter only counts and never removes the dialog, so finding it still on the window shows
  // that the buttons close nothing themselves.
  void cancelOnclick(DialogView&) override { ++cancels; }
  void okOnclick(DialogView&) override { ++oks; }
};

TEST(DialogViewTest, ButtonsOnlyReportToTheDelegate) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto dialog = std::make_shared<DialogView>(Rect::make(20, 100, 280, 150));
  window->addSubview(dialog);
  // Layout runs before the first tap, so that the touches land on the buttons' final places.
  window->layoutIfNeeded();
  ui::TouchDriver touches(window);
  // No delegate: nothing happens and the dialog stays.
  touches.tap(*dialog->okBtn());
  touches.tap(*dialog->cancelBtn());
  EXPECT_EQ(dialog->superview(), window.get());

  ButtonCounter counter;
  dialog->setDelegate(&counter);
  // One tap on one button and two on the other, so swapped callbacks would show up in the counts.
  touches.tap(*dialog->okBtn());
  touches.tap(*dialog->cancelBtn());
  touches.tap(*dialog->cancelBtn());
  EXPECT_EQ(counter.oks, 1);
  EXPECT_EQ(counter.cancels, 2);
  EXPECT_EQ(dialog->superview(), window.get());
  window->setHidden(true);
}

}  // namespace

}  // namespace dialogs_test
