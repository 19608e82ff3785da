/*
 * Checks the text, size and timing of four small notice widgets: an unread badge, a toast, a
 * warning bar that slides in at the top of a controller, and a frame rate label. Expected text
 * sizes come from ui::TextLayout, measured with the font the widget uses, rather than from fixed
 * numbers. Animations and timers move when a test advances test::clock(), so each advance adds to
 * the ones before it and the order of steps matters. Model frames give where a view will end up,
 * while shownY reads where its layer is drawn at that moment.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/AttributedString.h"
#include "ui/DisplayLink.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/ViewController.h"
#include "widgets/FrameRateLabel.h"
#include "widgets/MsgNotifityView.h"
#include "widgets/ToastLabel.h"
#include "widgets/TopWarningView.h"
#include "widgets/UIViewControllerTopBarMessage.h"

namespace badges_and_banners_test {

namespace {

using ui::Rect;

// ---- Unread badge ----

struct BadgeCase {
  // Signed, so that a case can pass a count below zero.
  int64_t count;
  bool shown;
  std::string text;
};

TEST(MsgNotifityViewTest, CountsShowAsNumberOrCappedOrHide) {
  // Zero and negative counts both hide the label and leave it without text. 99 is the last count
  // shown as it is, and 100 the first that turns into "99+".
  const BadgeCase cases[] = {
      {0, false, ""}, {-3, false, ""}, {1, true, "1"}, {99, true, "99"}, {100, true, "99+"}, {12345, true, "99+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // A new badge for each case keeps the text or hidden state of one count from passing for the
    // result of the next.
    auto badge = std::make_shared<MsgNotifityView>(Rect::make(40, 4, 22, 18));
    badge->setMsgCount(c.count);
    EXPECT_EQ(badge->unreadCountLabel()->text(), c.text);
    EXPECT_EQ(!badge->unreadCountLabel()->isHidden(), c.shown);
    // The view itself stays where its owner put it.
    EXPECT_FALSE(badge->isHidden());
  }
}

TEST(MsgNotifityViewTest, PillGrowsRightFromTheCornerAndOneDigitStaysRound) {
  // The 22 by 18 frame belongs to the owner. The pill is a label inside it with a size of its own,
  // which is why the checks below look at the label's frame.
  auto badge = std::make_shared<MsgNotifityView>(Rect::make(40, 4, 22, 18));
  ASSERT_EQ(badge->subviews().size(), 1u);
  EXPECT_EQ(badge->subviews()[0], badge->unreadCountLabel());
  // Before any count: an empty red circle of 15.
  EXPECT_EQ(badge->unreadCountLabel()->frame(), Rect::make(0, 0, 15, 15));
  EXPECT_EQ(badge->unreadCountLabel()->backgroundColor(), ui::Color::redColor());
  EXPECT_TRUE(badge->backgroundColor().isClear());

  badge->setMsgCount(7);
  // One digit measures under 10 points: the pill is 10 + 5 wide.
  EXPECT_EQ(badge->unreadCountLabel()->frame(), Rect::make(0, 0, 15, 15));
  // Half of the 15-point height, which makes a 15-point-wide pill a circle.
  EXPECT_EQ(badge->unreadCountLabel()->layer()->cornerRadius(), 7.5);

  badge->setMsgCount(100);
  const double width = badge->unreadCountLabel()->frame().width();
  const ui::Size text = ui::TextLayout::measure("99+", ui::Font::systemFont(11), {100, 100},
                                                ui::LineBreakMode::TruncateTail, 0);
  // Makes sure this text really is wider than the 10-point minimum; otherwise the width check
  // below would not show that the pill follows its text.
  EXPECT_GT(text.width, 10);
  EXPECT_DOUBLE_EQ(width, text.width + 5);
  EXPECT_EQ(badge->unreadCountLabel()->frame().height(), 15);
  // The origin stays put while the width grows, so the extra width goes to the right.
  EXPECT_EQ(badge->unreadCountLabel()->frame().origin, (ui::Point{0, 0}));
}

TEST(MsgNotifityViewTest, DotThenNumberIsAFreshPill) {
  // A badge that was never a dot serves as the reference: after the switch back, the other badge
  // must have the same pill frame.
  auto fresh = std::make_shared<MsgNotifityView>(Rect::make(0, 0, 22, 18));
  fresh->setMsgCount(5);

  auto badge = std::make_shared<MsgNotifityView>(Rect::make(0, 0, 22, 18));
  // A count of zero hides the label even when a dot is asked for.
  badge->setMsgCount(0, true);
  EXPECT_TRUE(badge->unreadCountLabel()->isHidden());
  badge->setMsgCount(7, true);
  EXPECT_FALSE(badge->unreadCountLabel()->isHidden());
  EXPECT_TRUE(badge->isDot());
  // The dot is 10 by 10 whatever the count, here 7, with the radius at half of that and no digits.
  EXPECT_EQ(badge->unreadCountLabel()->frame(), Rect::make(0, 0, 10, 10));
  EXPECT_EQ(badge->unreadCountLabel()->layer()->cornerRadius(), 5);
  EXPECT_EQ(badge->unreadCountLabel()->text(), "");

  // Leaving out the second argument ends dot mode, so the flag, the size, the radius and the text
  // all have to change back.
  badge->setMsgCount(5);
  EXPECT_FALSE(badge->isDot());
  EXPECT_EQ(badge->unreadCountLabel()->frame(), fresh->unreadCountLabel()->frame());
  EXPECT_EQ(badge->unreadCountLabel()->layer()->cornerRadius(), 7.5);
  EXPECT_EQ(badge->unreadCountLabel()->text(), "5");

  // hide keeps the view, clears the text; show brings the label back.
  badge->hide();
  EXPECT_TRUE(badge->unreadCountLabel()->isHidden());
  EXPECT_EQ(badge->unreadCountLabel()->text(), "");
  badge->show();
  EXPECT_FALSE(badge->unreadCountLabel()->isHidden());
}

// ---- Toast ----

TEST(ToastLabelTest, WrapsAtScreenLessHundredAndPadsTheText) {
  // The 220 used below is 320 - 100, so the numbers hold only on a screen 320 points wide.
  ASSERT_EQ(ui::Screen::main().size().width, 320);
  auto host = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  auto toast = std::make_shared<ToastLabel>(Rect::make(5, 6, 0, 0));
  toast->setNumberOfLines(0);
  toast->setFont(ui::Font::boldSystemFont(15));
  host->addSubview(toast);
  const std::string text = "网络连接失败，请检查您的网络设置后再重新尝试一次，谢谢您的耐心等待";
  toast->setText(text);
  // The height limit is the largest float, so only the 220-point width can force the text to wrap.
  const ui::Size measured = ui::TextLayout::measure(text, ui::Font::boldSystemFont(15), {220, 3.4028234663852886e+38},
                                                    ui::LineBreakMode::TruncateTail, 0);
  EXPECT_LE(measured.width, 220);
  EXPECT_GT(measured.height, 20);  // it wrapped
  // The toast adds 40 points across and 20 down to the measured text.
  EXPECT_DOUBLE_EQ(toast->bounds().width(), measured.width + 40);
  EXPECT_DOUBLE_EQ(toast->bounds().height(), measured.height + 20);
  // Setting the text also moves the toast to the middle of its superview, so the origin of 5, 6 it
  // was made with is lost.
  EXPECT_EQ(toast->center(), host->center());

  auto alone = std::make_shared<ToastLabel>(Rect::make(5, 6, 0, 0));
  alone->setText("好");
  // With no superview to centre in, the centre falls to 0, 0 rather than staying near the origin
  // given.
  EXPECT_EQ(alone->center(), (ui::Point{0, 0}));
}

// ---- Warning bar ----

double shownY(const ui::View& view) { return view.layer()->presentationLayer()->frame().origin.y; }

TEST(TopBarMessageTest, SlidesInThenWithAutoHideSlidesOutAndLeaves) {
  auto controller = std::make_shared<ui::ViewController>();
  controller->view()->setFrame(Rect::make(0, 0, 320, 480));
  UIViewControllerTopBarMessage::showTopMessage(*controller, "网络不给力", ui::Color::rgb255(200, 60, 60), [] {},
                                                true);
  auto bar = UIViewControllerTopBarMessage::topWarningView(*controller);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->superview(), controller->view().get());
  EXPECT_EQ(bar->frame(), Rect::make(0, 0, 320, 44));
  EXPECT_EQ(bar->warningText(), "网络不给力");
  EXPECT_EQ(bar->label()->text(), "网络不给力");
  EXPECT_EQ(bar->backgroundColor(), ui::Color::rgb255(200, 60, 60));
  ASSERT_TRUE(bar->imageForState(ui::ControlState::Normal));
  EXPECT_EQ(bar->imageForState(ui::ControlState::Normal)->size(), (ui::Size{320, 44}));
  // The model frame above already reads 0 while the layer is still drawn 44 points higher, just
  // out of view.
  EXPECT_NEAR(shownY(*bar), -44, 1e-6);
  test::clock().advance(0.125);
  EXPECT_GT(shownY(*bar), -44);
  EXPECT_LT(shownY(*bar), 0);
  // 0.325 s have passed in all, enough for the slide in to finish.
  test::clock().advance(0.2);
  EXPECT_EQ(shownY(*bar), 0);

  // Stays until 3 s after the show, then slides out for 0.25 s before it leaves.
  test::clock().advance(3 - 0.325 - 0.01);
  // The clock stands at 2.99 s here, just before the bar starts to hide.
  EXPECT_EQ(bar->alpha(), 1);
  test::clock().advance(0.02);
  // At 3.01 s the model already holds the end values of the slide out, though the bar is still in
  // the view until the slide is over.
  EXPECT_EQ(bar->alpha(), 0.3);
  EXPECT_EQ(bar->frame().origin.y, -44);
  EXPECT_EQ(bar->superview(), controller->view().get());
  test::clock().advance(0.2);
  EXPECT_EQ(bar->superview(), controller->view().get());
  test::clock().advance(0.1);
  // 3.31 s after the show, past 3 + 0.25, the bar has left its superview.
  EXPECT_EQ(bar->superview(), nullptr);

  // A second message reuses the bar and, without auto-hide, it stays.
  UIViewControllerTopBarMessage::showTopMessage(*controller, "再试一次", ui::Color::rgb255(10, 10, 10), [] {});
  // The controller still hands out the same bar after it left the view, and showing it again has
  // to undo the alpha of 0.3.
  EXPECT_EQ(UIViewControllerTopBarMessage::topWarningView(*controller), bar);
  EXPECT_EQ(bar->alpha(), 1);
  test::clock().advance(10);
  EXPECT_EQ(bar->superview(), controller->view().get());
  EXPECT_EQ(bar->frame().origin.y, 0);
  EXPECT_EQ(bar->label()->text(), "再试一次");

  // The bar goes with its controller.
  std::weak_ptr<TopWarningView> weakBar = bar;
  // The qualified name runs the base class version directly, so no override in the bar's class
  // takes part. With the superview's and the test's references gone, the bar must end with the
  // controller.
  bar->ui::View::removeFromSuperview();
  bar.reset();
  controller.reset();
  EXPECT_TRUE(weakBar.expired());
}

TEST(TopWarningViewTest, IconAndTextAreCentredTogetherAndLongTextIsCutToOneLine) {
  auto bar = std::make_shared<TopWarningView>(Rect::make(0, 0, 320, 44));
  EXPECT_EQ(bar->backgroundColor(), ui::Color::rgb255(51, 51, 51));
  ASSERT_TRUE(bar->iconIgv()->image());
  ASSERT_FALSE(bar->iconIgv()->image()->isEmpty()) << "the ico_error picture is installed";
  bar->setWarningText("断线了");
  bar->layoutIfNeeded();
  const ui::Rect icon = bar->iconIgv()->frame();
  const ui::Rect text = bar->label()->frame();
  EXPECT_EQ(icon.size, (ui::Size{20, 20}));
  // A 20-point icon in a 44-point bar leaves 24 points, 12 above and 12 below.
  EXPECT_EQ(icon.origin.y, 12);
  EXPECT_DOUBLE_EQ(text.minX(), icon.maxX() + 10);
  EXPECT_NEAR(icon.minX() - 0, 320 - text.maxX(), 1e-9);  // centred across the bar

  bar->setWarningText(std::string(200, 'W'));
  bar->layoutIfNeeded();
  // The text may take at most nine tenths of the bar, 288 of 320 points.
  EXPECT_LE(bar->label()->frame().width(), 0.9 * 320);
  // One line of the 20-point font, however long the text.
  EXPECT_DOUBLE_EQ(bar->label()->frame().height(),
                   ui::TextLayout::measure("W", bar->label()->font(), {1000, 20}, ui::LineBreakMode::TruncateTail, 1)
                       .height);

  // Without an icon picture the text alone is centred.
  bar->iconIgv()->setImage(nullptr);
  bar->setWarningText("断线了");
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->iconIgv()->frame().size, (ui::Size{0, 0}));
  // The icon shrinks to nothing but its 10-point gap still counts, so the label's left margin is
  // 10 points wider than its right one.
  EXPECT_NEAR(bar->label()->frame().minX() - 10, 320 - bar->label()->frame().maxX(), 1e-9);
}

TEST(UIViewControllerTopBarMessageTest, ImageWithColorIsFilledAtScreenScale) {
  auto image = UIViewControllerTopBarMessage::imageWithColor(ui::Color::rgb255(0, 128, 255), {30, 10});
  EXPECT_EQ(image->size(), (ui::Size{30, 10}));
  EXPECT_EQ(image->scale(), ui::Screen::main().scale());
  // At a scale of 2 the image is 60 by 20 pixels, so 59, 19 is its last pixel; a fill that stopped
  // short would show there.
  const ui::Color pixel = image->pixelColor(59, 19);
  EXPECT_NEAR(pixel.blue, 1, 0.01);
  EXPECT_NEAR(pixel.alpha, 1, 0.01);
}

// ---- Frame rate ----

TEST(FrameRateLabelTest, ZeroFrameBecomesFixedSizeAndTextAppearsAfterASecond) {
  auto label = std::make_shared<FrameRateLabel>(Rect::make(12, 30, 0, 0));
  EXPECT_EQ(label->frame(), Rect::make(12, 30, 55, 20));
  // The size offered is ignored; the label always answers with its fixed size.
  EXPECT_EQ(label->sizeThatFits({300, 300}), (ui::Size{55, 20}));
  EXPECT_FALSE(label->isUserInteractionEnabled());
  EXPECT_EQ(label->layer()->cornerRadius(), 5);
  EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);

  test::clock().advance(0.5);
  EXPECT_GT(label->lastTime(), 0);
  EXPECT_FALSE(label->attributedText().has_value());
  test::clock().advance(0.6);
  ASSERT_TRUE(label->attributedText().has_value());
  const ui::AttributedString& text = *label->attributedText();
  EXPECT_EQ(text.string(), "60 FPS");
  // Counting starts again after each text (a few refreshes have passed since).
  EXPECT_LT(label->count(), 10u);
  // Number in the colour of 60 (hue 0.216), "FPS" white, the space in the small font.
  const ui::Color expected = ui::Color::hsb(0.27 * 0.8, 1, 0.9, 1);
  // In "60 FPS" index 0 lies in the number, index 2 is the space and index 3 the F, which is how
  // the checks below pick their parts.
  const ui::Color shown = *text.attributesAt(0).foregroundColor;
  EXPECT_NEAR(shown.red, expected.red, 0.01);
  EXPECT_NEAR(shown.green, expected.green, 0.01);
  EXPECT_NEAR(shown.blue, expected.blue, 0.01);
  EXPECT_EQ(text.attributesAt(3).foregroundColor, ui::Color::whiteColor());
  EXPECT_EQ(text.attributesAt(2).font->pointSize(), 4);
  EXPECT_EQ(text.attributesAt(0).font->pointSize(), 14);

  // The link does not keep the label: once the label is gone the link stops.
  std::weak_ptr<ui::DisplayLink> link = label->link();
  label.reset();
  // Either outcome will do: the link object is gone, or something else still holds it but it no
  // longer runs.
  EXPECT_TRUE(link.expired() || !link.lock()->isValid());
  // Lets refreshes pass after the label is gone; a link still running would call into a destroyed
  // label.
  test::clock().advance(0.1);
}

}  // namespace

}  // namespace badges_and_banners_test
