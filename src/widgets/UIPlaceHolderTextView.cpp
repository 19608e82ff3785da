/*
 * Overlays a text view with a label that is visible only while there is no text. The label is
 * created lazily in drawRect, and from then on textChanged switches its alpha, called by setText
 * and by the text-change notification. Both find the label by its tag.
 */
#include "widgets/UIPlaceHolderTextView.h"

#include "base/NotificationCenter.h"
#include "ui/Label.h"

UIPlaceHolderTextView::UIPlaceHolderTextView(const ui::Rect& frame) : ui::TextView(frame) {
  // The placeholder is made and placed in the display pass, not at every paint.
  layer()->setDrawsAtDisplay(true);
  base::NotificationCenter::defaultCenter().addObserver(this, ui::TextView::kTextDidChangeNotification, nullptr,
                                                        [this](const base::Notification&) { textChanged(); });
}

// The observer's callback captures this, so it must not outlive the view.
UIPlaceHolderTextView::~UIPlaceHolderTextView() { base::NotificationCenter::defaultCenter().removeObserver(this); }

void UIPlaceHolderTextView::setText(std::string text) {
  ui::TextView::setText(std::move(text));
  textChanged();
}

void UIPlaceHolderTextView::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

void UIPlaceHolderTextView::textChanged() {
  if (placeholder_.empty()) return;
  // Before the first display there is no label to find; drawRect then sets the right alpha itself.
  if (ui::View* label = viewWithTag(kPlaceholderTag)) label->setAlpha(text().empty() ? 1 : 0);
}

void UIPlaceHolderTextView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
  if (!placeholder_.empty()) {
    if (!placeHolderLabel_) {
      // In a view 320 wide the label gets 304, 8 points in from each side. Its height of 0 is
      // replaced by sizeToFit below.
      placeHolderLabel_ = std::make_shared<ui::Label>(ui::Rect::make(8, 8, bounds().width() - 16, 0));
      placeHolderLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
      placeHolderLabel_->setNumberOfLines(0);
      placeHolderLabel_->setFont(font());
      placeHolderLabel_->setBackgroundColor(ui::Color::clear());
      placeHolderLabel_->setTextColor(placeholderColor_);
      // Starts hidden so that a view which already has text does not show it; the check further
      // down reveals it.
      placeHolderLabel_->setAlpha(0);
      placeHolderLabel_->setTag(kPlaceholderTag);
      addSubview(placeHolderLabel_);
    }
    // Repeated at each display, so a placeholder changed later reaches the label already made.
    placeHolderLabel_->setText(placeholder_);
    placeHolderLabel_->sizeToFit();
    sendSubviewToBack(placeHolderLabel_.get());
  }
  if (text().empty() && !placeholder_.empty()) {
    if (ui::View* label = viewWithTag(kPlaceholderTag)) label->setAlpha(1);
  }
  ui::TextView::drawRect(context, rect);
}
