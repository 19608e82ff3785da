/*
 * Builds a confirmation panel in code and fits its height to the message. The constructor lays out
 * the title, the message label and a bottom bar with two buttons from the starting frame. Either
 * message setter fills the label and then calls referFrame, which measures the text, resizes the
 * panel and moves the bar to its foot. A tap runs through the button's handler to the delegate,
 * and the panel itself stays as it is.
 */
#include "widgets/DialogView.h"

#include <limits>

#include "app/UILabelStringFrame.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

std::shared_ptr<ui::Button> makeBarButton(const ui::Rect& frame, const std::string& title, ui::Color color) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  // The radius shows on the title and background only because the next line clips the button to
  // its layer's shape.
  button->layer()->setCornerRadius(3);
  button->setClipsToBounds(true);
  button->setTitle(title, ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFont(15));
  button->setTitleColor(color, ui::ControlState::Normal);
  return button;
}

}  // namespace

DialogView::DialogView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width();
  const double h = frame.height();

  titleView_ = std::make_shared<ui::Label>(ui::Rect::make(10, 15, w - 20, 15));
  titleView_->setBackgroundColor(ui::Color::clear());
  titleView_->setTextAlignment(ui::TextAlignment::Center);
  titleView_->setTextColor(ui::Color::black());
  titleView_->setFont(ui::Font::boldSystemFont(15));
  titleView_->setText("提示");
  addSubview(titleView_);

  msgView_ = std::make_shared<ui::Label>(ui::Rect::make(20, 40, w - 40, 12));
  msgView_->setBackgroundColor(ui::Color::clear());
  msgView_->setTextAlignment(ui::TextAlignment::Center);
  msgView_->setFont(ui::Font::systemFont(12));
  msgView_->setTextColor(ui::Color::gray());
  // Zero lifts the line limit, so the label can wrap to whatever height referFrame gives it.
  msgView_->setNumberOfLines(0);
  addSubview(msgView_);

  bottomView_ = std::make_shared<ui::View>(ui::Rect::make(0, h - 31, w, kBottomBarHeight));
  bottomView_->setUserInteractionEnabled(true);
  addSubview(bottomView_);

  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  bottomView_->addSubview(lineView_);

  // Each button takes half the bar: at a width of 300 they span 0 to 150 and 150 to 300. Starting
  // at y 1 with a height of 40 they end at the bar's 41 and leave the hairline above them
  // uncovered.
  cancelBtn_ = makeBarButton(ui::Rect::make(0, 1, w / 2, 40), "返回修改", ui::Color::rgb255(178, 178, 178));
  // The handler holds a plain this: the panel owns the button, so a shared pointer back to the
  // panel would keep both alive for good.
  cancelBtn_->addTarget(
      this, "cancelBtnAction:", [this](ui::Control& control) { cancelBtnAction(static_cast<ui::Button&>(control)); },
      ui::ControlEvents::TouchUpInside);
  bottomView_->addSubview(cancelBtn_);

  okBtn_ = makeBarButton(ui::Rect::make(w / 2, 1, w / 2, 40), "下一步", ui::Color::rgb255(33, 159, 255));
  okBtn_->addTarget(
      this, "okBtnAction:", [this](ui::Control& control) { okBtnAction(static_cast<ui::Button&>(control)); },
      ui::ControlEvents::TouchUpInside);
  bottomView_->addSubview(okBtn_);
}

DialogView::~DialogView() = default;

void DialogView::setMsgText(const std::string& text) {
  // The text must be in the label before referFrame, which measures what the label holds.
  msgView_->setText(text);
  referFrame();
}

void DialogView::setAttriMsgText(const ui::AttributedString& text) {
  msgView_->setAttributedText(text);
  referFrame();
}

double DialogView::messageHeightForWidth(double width) const {
  // The height is left unbounded so that only the width limits the text and the full wrapped
  // height comes back.
  return UILabelStringFrame::boundingRectWithSize(*msgView_, {width, std::numeric_limits<double>::max()}).height;
}

void DialogView::referFrame() {
  const ui::Rect own = frame();
  // The 40 is the label's inset of 20 on both sides, so a 300-wide panel measures the text at 260,
  // the label's own width. Change it together with the label's frame in the constructor.
  const double m = messageHeightForWidth(own.width() - 40);
  ui::Rect message = msgView_->frame();
  message.size.height = m;
  msgView_->setFrame(message);
  // With the label's top at 40 and a text 30 high, the panel becomes 40 + 30 + 41 + 15 = 126 high.
  // The bar then starts at 85, which is 15 below the message's end at 70.
  const double height = message.minY() + m + kBottomBarHeight + kMessageBottomMargin;
  setFrame(ui::Rect::make(own.minX(), own.minY(), own.width(), height));
  ui::Rect bar = bottomView_->frame();
  bar.origin.y = height - kBottomBarHeight;
  bottomView_->setFrame(bar);
}

void DialogView::cancelBtnAction(ui::Button&) {
  // Without a delegate the tap does nothing. The pointer is not owned, so a delegate that goes
  // first must be cleared with setDelegate.
  if (delegate_) delegate_->cancelOnclick(*this);
}

void DialogView::okBtnAction(ui::Button&) {
  if (delegate_) delegate_->okOnclick(*this);
}
