/*
 * Wraps a text view and a placeholder label so that the whole view takes the height its text
 * needs, between two limits. Edits arrive through the inner view's delegate calls, while setters
 * for text, font and limits change their state first; both end in refreshHeight, which compares
 * the wanted height with the last one announced, tells the owner and sets the frame. Limits given
 * in lines are turned into heights by measuring a sample text, so they are recomputed before
 * refreshHeight whenever font or width changes. A refresh that changes the height needs the view
 * to be owned by a shared_ptr.
 */
#include "ui/GrowingTextView.h"

#include <algorithm>
#include <cmath>

#include "ui/Label.h"

namespace ui {

GrowingTextView::GrowingTextView() : GrowingTextView(Rect::make(0, 0, 240, 36)) {}

GrowingTextView::GrowingTextView(const Rect& frame) : View(frame) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
  textView_ = std::make_shared<TextView>(bounds());
  textView_->setBackgroundColor(backgroundColor());
  textView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  textView_->setScrollEnabled(false);
  textView_->setShowsHorizontalScrollIndicator(false);
  textView_->setDelegate(this);
  addSubview(textView_);
  placeholderLabel_ = std::make_shared<Label>();
  placeholderLabel_->setUserInteractionEnabled(false);
  placeholderLabel_->setOpaque(false);
  placeholderLabel_->setBackgroundColor(Color::clear());
  placeholderLabel_->setTextColor(placeholderColor_);
  placeholderLabel_->setFont(textView_->font());
  placeholderLabel_->setHidden(true);
  addSubview(placeholderLabel_);
  updateLimitsFromLines();
  // Starts at the height of its (empty) text; nobody is told yet.
  targetHeight_ = sizeThatFits(bounds().size).height;
  // Set directly, not through refreshHeight, whose shared_from_this needs an owner that does not
  // exist during construction. The width stays the same, so didChangeBoundsSize does not start a
  // refresh either.
  setFrame(Rect{frame.origin, Size{frame.width(), targetHeight_}});
}

// The text view is shared and can outlive this object through internalTextView, so its pointer
// back here has to be cleared.
GrowingTextView::~GrowingTextView() { textView_->setDelegate(nullptr); }

void GrowingTextView::backgroundColorDidChange() {
  // The constructor sets a background before the inner view exists, so the pointer can still be
  // null here.
  if (textView_) textView_->setBackgroundColor(backgroundColor());
}

// ---- Forwarded properties ----

const std::string& GrowingTextView::text() const { return textView_->text(); }

void GrowingTextView::setText(std::string text) {
  textView_->setText(std::move(text));
  updatePlaceholder();
  refreshHeight();
}

const Font& GrowingTextView::font() const { return textView_->font(); }

void GrowingTextView::setFont(Font font) {
  // The label takes its copy first because the next line moves the font away.
  placeholderLabel_->setFont(font);
  textView_->setFont(std::move(font));
  updateLimitsFromLines();
  setNeedsLayout();
  refreshHeight();
}

Color GrowingTextView::textColor() const { return textView_->textColor(); }
void GrowingTextView::setTextColor(Color color) { textView_->setTextColor(color); }
TextAlignment GrowingTextView::textAlignment() const { return textView_->textAlignment(); }

void GrowingTextView::setTextAlignment(TextAlignment alignment) {
  textView_->setTextAlignment(alignment);
  placeholderLabel_->setTextAlignment(alignment);
}

bool GrowingTextView::isEditable() const { return textView_->isEditable(); }
void GrowingTextView::setEditable(bool editable) { textView_->setEditable(editable); }
ReturnKeyType GrowingTextView::returnKeyType() const { return textView_->returnKeyType(); }
void GrowingTextView::setReturnKeyType(ReturnKeyType type) { textView_->setReturnKeyType(type); }
KeyboardType GrowingTextView::keyboardType() const { return textView_->keyboardType(); }
void GrowingTextView::setKeyboardType(KeyboardType type) { textView_->setKeyboardType(type); }
TextRange GrowingTextView::selectedRange() const { return textView_->selectedRange(); }
void GrowingTextView::setSelectedRange(TextRange range) { textView_->setSelectedRange(range); }

bool GrowingTextView::becomeFirstResponder() { return textView_->becomeFirstResponder(); }
bool GrowingTextView::resignFirstResponder() { return textView_->resignFirstResponder(); }
bool GrowingTextView::isFirstResponder() const { return textView_->isFirstResponder(); }

// ---- Placeholder ----

void GrowingTextView::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  placeholderLabel_->setText(placeholder_);
  updatePlaceholder();
  setNeedsLayout();
}

void GrowingTextView::setPlaceholderColor(Color color) {
  placeholderColor_ = color;
  placeholderLabel_->setTextColor(color);
}

bool GrowingTextView::isPlaceholderShown() const { return !placeholderLabel_->isHidden(); }

void GrowingTextView::updatePlaceholder() {
  placeholderLabel_->setHidden(placeholder_.empty() || !textView_->text().empty());
}

// ---- Limits ----

void GrowingTextView::setMinNumberOfLines(int lines) {
  // A count of 0 is reserved for setMinHeight, where it marks the limit as given in points.
  minNumberOfLines_ = std::max(lines, 1);
  updateLimitsFromLines();
  refreshHeight();
}

void GrowingTextView::setMaxNumberOfLines(int lines) {
  maxNumberOfLines_ = std::max(lines, 0);
  updateLimitsFromLines();
  refreshHeight();
}

void GrowingTextView::setMinHeight(double height) {
  minHeight_ = height;
  // With the count at 0, updateLimitsFromLines leaves this height alone when font or width changes
  // later.
  minNumberOfLines_ = 0;
  refreshHeight();
}

void GrowingTextView::setMaxHeight(double height) {
  maxHeight_ = height;
  maxNumberOfLines_ = 0;
  refreshHeight();
}

void GrowingTextView::updateLimitsFromLines() {
  if (minNumberOfLines_ > 0) minHeight_ = heightForLines(minNumberOfLines_);
  if (maxNumberOfLines_ > 0) maxHeight_ = heightForLines(maxNumberOfLines_);
}

double GrowingTextView::heightForLines(int lines) const {
  // Measured the way the text view measures itself, on a text of that many lines.
  auto probe = std::make_shared<TextView>(Rect::make(0, 0, std::max(bounds().width(), 1.0), 100));
  probe->setFont(textView_->font());
  probe->setTextContainerInset(textView_->textContainerInset());
  // Each line holds the same sample, so a count of 2 measures "|W|\n|W|"; a count below 1 still
  // measures one line.
  std::string text = "|W|";
  for (int i = 1; i < lines; ++i) text += "\n|W|";
  probe->setText(text);
  return probe->sizeThatFits(Size{probe->bounds().width(), 0}).height;
}

double GrowingTextView::contentHeight() const {
  return textView_->sizeThatFits(Size{bounds().width(), 0}).height;
}

Size GrowingTextView::sizeThatFits(Size size) const {
  // Measured at the current bounds width; the width asked for is only passed back. The minimum is
  // applied last and so wins over a smaller maximum: content 90 with limits 36 and 60 gives 60,
  // but with limits 80 and 60 it gives 80.
  double height = contentHeight();
  if (maxHeight_ > 0) height = std::min(height, maxHeight_);
  return {size.width, std::max(height, minHeight_)};
}

bool GrowingTextView::isScrolling() const { return maxHeight_ > 0 && contentHeight() > maxHeight_; }

// ---- Growing ----

void GrowingTextView::refreshHeight() {
  const double height = sizeThatFits(bounds().size).height;
  const bool scrolling = isScrolling();
  textView_->setScrollEnabled(scrolling);
  // Compared with the announced height, not the frame's, so typing during an animation does not
  // restart it for the same target.
  if (height != targetHeight_) {
    // Stored before the delegate is told, so a refresh it triggers for the same height finds
    // nothing to change.
    targetHeight_ = height;
    const unsigned change = ++heightChanges_;
    if (delegate_ != nullptr) delegate_->willChangeHeight(*this, height);
    // Read after the delegate call, so an origin the owner changes there is kept.
    Rect frame = this->frame();
    frame.size.height = height;
    // Keeps the view alive until the animation reports its end. If change 5 starts while 4 still
    // runs, the end of 4 finds the counter at 5 and stays quiet.
    auto self = std::static_pointer_cast<GrowingTextView>(shared_from_this());
    auto done = [self, change, height](bool) {
      // Only the last of overlapping changes reports its end.
      if (self->heightChanges_ == change && self->delegate_ != nullptr) self->delegate_->didChangeHeight(*self, height);
    };
    if (animateHeightChange_ && animationDuration_ > 0) {
      View::animate(animationDuration_, 0, ViewAnimationOptions::BeginFromCurrentState,
                    [this, frame] { setFrame(frame); }, done);
    } else {
      View::performWithoutAnimation([this, frame] { setFrame(frame); });
      // Without an animation the end is reported at once, before refreshHeight returns.
      done(true);
    }
  }
  if (scrolling) {
    textView_->scrollRangeToVisible(textView_->selectedRange());
  } else if (textView_->contentOffset() != Point{}) {
    // Once everything fits again, an offset left from scrolling would hide the first lines.
    textView_->setContentOffset(Point{});
  }
}

void GrowingTextView::didChangeBoundsSize(Size oldSize) {
  // Only the width affects how text wraps. Height changes come from refreshHeight itself and must
  // not start another round.
  if (oldSize.width != bounds().width()) {
    updateLimitsFromLines();
    refreshHeight();
  }
}

void GrowingTextView::layoutSubviews() {
  const EdgeInsets inset = textView_->textContainerInset();
  // The placeholder starts where the first line of text does: after the container inset and the
  // line padding.
  const double x = inset.left + TextView::kLineFragmentPadding;
  placeholderLabel_->setFrame(Rect::make(x, inset.top, std::max(0.0, bounds().width() - 2 * x),
                                         textView_->font().lineHeight()));
}

// ---- The inner text view's delegate ----

bool GrowingTextView::textViewShouldBeginEditing(TextView&) {
  return delegate_ == nullptr || delegate_->growingTextViewShouldBeginEditing(*this);
}

void GrowingTextView::textViewDidBeginEditing(TextView&) {
  if (delegate_ != nullptr) delegate_->growingTextViewDidBeginEditing(*this);
}

bool GrowingTextView::textViewShouldEndEditing(TextView&) {
  return delegate_ == nullptr || delegate_->growingTextViewShouldEndEditing(*this);
}

void GrowingTextView::textViewDidEndEditing(TextView&) {
  if (delegate_ != nullptr) delegate_->growingTextViewDidEndEditing(*this);
}

bool GrowingTextView::shouldChangeTextInRange(TextView&, TextRange range, const std::string& replacement) {
  // A lone line break must pass both questions, this one first. Pasted text that merely contains
  // line breaks is asked about only as a change of range.
  if (replacement == "\n" && delegate_ != nullptr && !delegate_->growingTextViewShouldReturn(*this)) return false;
  return delegate_ == nullptr || delegate_->shouldChangeTextInRange(*this, range, replacement);
}

void GrowingTextView::textViewDidChange(TextView&) {
  // Holds the view through the calls below, since the owner may drop it from inside a delegate
  // method. The height is refreshed first, so the owner hears of a new height before it hears of
  // the new text.
  auto self = shared_from_this();
  updatePlaceholder();
  refreshHeight();
  if (delegate_ != nullptr) delegate_->growingTextViewDidChange(*this);
}

void GrowingTextView::textViewDidChangeSelection(TextView&) {
  if (delegate_ != nullptr) delegate_->growingTextViewDidChangeSelection(*this);
}

}  // namespace ui
