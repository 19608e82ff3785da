/*
 * Keeps three things in step: the input's plain text, an optional attributed copy of it, and one
 * cached layout used for measuring, hit testing and painting. Text setters and edits end in
 * textDidChange, which drops the layout, recomputes the content size and asks for a repaint. With
 * a parser, an edit takes two steps: shouldChangeText saves the text as it was, then didChangeText
 * replays the edit on that copy and passes it to showParsed. Without one, an edit falls back to
 * plain text. Ranges count UTF-16 units, not bytes.
 */
#include "ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "ui/GraphicsContext.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextParser.h"
#include "ui/Touch.h"

namespace ui {

TextView::TextView() : TextView(Rect{}) {}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::whiteColor());
  setOpaque(false);
  setAlwaysBounceVertical(true);
  // During construction this reaches TextView's own contentSizeDidUpdate, not a subclass's
  // override.
  updateContentSize();
}

TextView::~TextView() { detachFromKeyboard(); }

void TextView::setDelegate(TextViewDelegate* delegate) {
  delegate_ = delegate;
  ScrollView::setDelegate(delegate);
}

void TextView::setText(std::string text) {
  if (textParser_) {
    showParsed(AttributedString(std::move(text)), std::nullopt);
    return;
  }
  attributedText_.reset();
  replaceAllText(std::move(text));
  textDidChange();
}

void TextView::setAttributedText(AttributedString text) {
  if (textParser_) {
    showParsed(std::move(text), std::nullopt);
    return;
  }
  // The string is read before the move below empties the attributed text.
  replaceAllText(text.string());
  attributedText_ = std::move(text);
  textDidChange();
}

void TextView::setTextParser(std::shared_ptr<TextParser> parser) {
  textParser_ = std::move(parser);
  if (textParser_) showParsed(storage(), selectedRange());
}

std::string TextView::plainText() const { return attributedText_ ? attributedText_->plainText() : text(); }

AttributedString TextView::storage() const { return attributedText_ ? *attributedText_ : AttributedString(text()); }

// Needs a parser to be set. The parser may change both the text and the range, so the input gets
// its string from the parsed text, and the selection is set last because it indexes that new text.
void TextView::showParsed(AttributedString text, std::optional<TextRange> selection) {
  TextRange range = selection.value_or(TextRange{text.length(), 0});
  textParser_->parseText(text, &range);
  replaceAllText(text.string());
  attributedText_ = std::move(text);
  setSelectedRange(range);
  textDidChange();
}

namespace {

// The range grown to cover every bound range it reaches into.
TextRange widenToBindings(const AttributedString& text, TextRange range) {
  // Grows the range in place, so later units are tested against the grown one. With a binding over
  // 3 to 8, deleting {7, 1} finds the unit {3, 5}, starts at min(7, 3) = 3, ends at max(8, 8) = 8
  // and gives {3, 5}.
  for (const auto& run : text.runs()) {
    if (!run.attributes.binding) continue;
    TextRange unit = run.range;
    // The runs of one binding (split by other attributes) make one unit.
    for (const auto& other : text.runs())
      if (other.attributes.binding == run.attributes.binding) {
        const size_t from = std::min(unit.location, other.range.location);
        unit = {from, std::max(unit.end(), other.range.end()) - from};
      }
    // Ends are exclusive, so a range that only touches a unit leaves it alone: {8, 2} beside a
    // unit ending at 8 fails 8 < 8.
    if (unit.location < range.end() && range.location < unit.end()) {
      const size_t from = std::min(range.location, unit.location);
      range = {from, std::max(range.end(), unit.end()) - from};
    }
  }
  return range;
}

}  // namespace

// The caller refuses the input's own deletion after this, so the delegate call and the
// notification that didChangeText would make are made here. The caret lands where the removed
// range began.
void TextView::deleteWholeUnits(TextRange range) {
  AttributedString text = storage();
  text.replaceCharacters(range, "");
  showParsed(std::move(text), TextRange{range.location, 0});
  if (delegate_) delegate_->textViewDidChange(*this);
  base::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

void TextView::setFont(Font font) {
  font_ = std::move(font);
  textDidChange();
}

void TextView::setTextColor(Color color) {
  textColor_ = color;
  // Colour is not part of the cache check in layoutAt, so the layout must be dropped by hand. It
  // moves no line, so the content size stays.
  layout_.reset();
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  textAlignment_ = alignment;
  layout_.reset();
  setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable_ && isFirstResponder()) resignFirstResponder(true);
}

void TextView::setTextContainerInset(EdgeInsets insets) {
  textContainerInset_ = insets;
  textDidChange();
}

double TextView::containerWidth(double viewWidth) const {
  // Without side insets a 320 point view leaves 320 - 2 * 5 = 310. The floor of 1 keeps the width
  // positive in a view narrower than its padding, such as one of zero width.
  return std::max(viewWidth - textContainerInset_.left - textContainerInset_.right - 2 * kLineFragmentPadding, 1.0);
}

const TextLayout& TextView::layoutAt(double width) const {
  // Only width and plain text are compared; a change of font, colour, alignment or attributes has
  // to reset layout_ itself. The returned reference lasts until the next reset or a call with
  // another width or text.
  if (layout_ && layoutWidth_ == width && layoutText_ == text()) return *layout_;
  auto layout = std::make_unique<TextLayout>();
  if (attributedText_) {
    layout->setAttributedText(*attributedText_);
  } else {
    layout->setText(text());
  }
  layout->setFont(font_);
  layout->setTextColor(textColor_);
  layout->setAlignment(textAlignment_);
  layout->setLineBreakMode(LineBreakMode::WordWrap);
  // Height and line count keep their unlimited defaults, so the measured height covers the whole
  // text and can serve as the scrollable content.
  layout->setWidth(width);
  layout_ = std::move(layout);
  layoutText_ = text();
  layoutWidth_ = width;
  return *layout_;
}

TextLayout TextView::textLayout() const { return layoutAt(containerWidth(bounds().width())); }

Point TextView::textOrigin() const {
  return {textContainerInset_.left + kLineFragmentPadding, textContainerInset_.top};
}

Rect TextView::rectForRange(TextRange range) const {
  const TextLayout& layout = layoutAt(containerWidth(bounds().width()));
  Point origin = textOrigin();
  Rect rect = layout.boundingRectForRange(range);
  if (rect.isNull()) {
    // An empty range or the end of the text: a caret-wide line where the text stops.
    double lineHeight = font_.lineHeight();
    Rect last = text().empty() ? Rect::make(0, 0, 0, lineHeight)
                               : layout.boundingRectForRange({range.location > 0 ? range.location - 1 : 0, 1});
    if (last.isNull()) last = Rect::make(0, 0, 0, lineHeight);
    // For {3, 0} in "abc" the character {2, 1} is measured and the line starts at its right edge.
    // It is at least one font line high.
    rect = Rect::make(last.maxX(), last.y(), 1, std::max(last.height(), lineHeight));
  }
  return rect.offsetBy(origin.x, origin.y);
}

Size TextView::sizeThatFits(Size size) const {
  // An empty text still takes one line of the font. The sum is rounded up once, insets included:
  // 14.2 of text with 8 above and 8 below gives 31. The height passed in plays no part.
  double textHeight = text().empty() ? font_.lineHeight() : layoutAt(containerWidth(size.width)).size().height;
  return {size.width, std::ceil(textHeight + textContainerInset_.top + textContainerInset_.bottom)};
}

void TextView::updateContentSize() {
  setContentSize({bounds().width(), sizeThatFits(bounds().size).height});
  contentSizeDidUpdate();
}

void TextView::textDidChange() {
  // The layout goes first, because the content size is measured through layoutAt, which would
  // otherwise return the old one when only font or attributes changed.
  layout_.reset();
  updateContentSize();
  setNeedsDisplay();
}

void TextView::didChangeBoundsSize(Size oldSize) {
  ScrollView::didChangeBoundsSize(oldSize);
  // Line breaks depend on the width alone, so a change of height needs no new measuring.
  if (oldSize.width != bounds().width()) updateContentSize();
}

void TextView::scrollRangeToVisible(TextRange range) { scrollRectToVisible(rectForRange(range), false); }

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
  ScrollView::touchesEnded(touches, event);
  // A touch that ends a drag has scrolled the view and must not move the caret.
  if (touches.empty() || isDragging()) return;
  if (!editable_ && !selectable_) return;
  Point point = touches.front()->locationInView(this);
  Point origin = textOrigin();
  std::optional<size_t> index =
      layoutAt(containerWidth(bounds().width())).characterIndexAtPoint({point.x - origin.x, point.y - origin.y});
  // When first responder status is refused, the selection stays as it was. A view that is only
  // selectable skips this and moves its selection without asking for it.
  if (editable_ && !becomeFirstResponder()) return;
  // A tap outside the text puts the caret at the end, counted in UTF-16 units: "é" is two bytes of
  // text but one unit.
  setSelectedRange({index.value_or(base::utf16Length(text())), 0});
}

bool TextView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (editable_ && recognizer.view() != this) {
    const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    if (tap != nullptr && tap->isPlainTap()) return false;
  }
  return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

void TextView::drawRect(GraphicsContext& context, const Rect& rect) {
  context.drawTextLayout(layoutAt(containerWidth(bounds().width())), textOrigin());
  // While the view is edited, the caret stands where the typing goes, in the tint colour.
  if (editable_ && isFirstResponder() && selectedRange().length == 0) {
    // Only the position and height are used; the rectangle's own width of 1 gives way to
    // kCaretWidth.
    const Rect caret = rectForRange({selectedRange().location, 0});
    context.setFillColor(tintColor());
    context.fillRect(Rect::make(caret.x(), caret.y(), kCaretWidth, caret.height()));
  }
}

bool TextView::shouldBeginEditing() { return !delegate_ || delegate_->textViewShouldBeginEditing(*this); }

void TextView::didBeginEditing() {
  // The caret shows only while the view is first responder, so beginning and ending an edit both
  // need a repaint.
  setNeedsDisplay();
  if (delegate_) delegate_->textViewDidBeginEditing(*this);
  base::NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
}

bool TextView::shouldEndEditing() { return !delegate_ || delegate_->textViewShouldEndEditing(*this); }

void TextView::didEndEditing() {
  setNeedsDisplay();
  if (delegate_) delegate_->textViewDidEndEditing(*this);
  base::NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement) {
  if (delegate_ && !delegate_->shouldChangeTextInRange(*this, range, replacement)) return false;
  // Drops a change that was allowed earlier but never carried out, so didChangeText cannot replay
  // it on newer text.
  pendingChange_.reset();
  if (!textParser_) return true;
  // Taken before the input edits its plain text, which carries no attributes; didChangeText
  // rebuilds the attributed text from this copy.
  AttributedString before = storage();
  if (replacement.empty() && !hasMarkedText()) {
    const TextRange whole = widenToBindings(before, range);
    bool asks = false;
    for (const auto& run : before.runs())
      if (run.attributes.binding && run.attributes.binding->deleteConfirm && run.range.location < whole.end() &&
          whole.location < run.range.end())
        asks = true;
    // With a confirmed binding at {3, 5} and the caret at 8, backspace asks for {7, 1}, which
    // widens to {3, 5} and is only selected. The next one asks for {3, 5} with a selection
    // present, so it passes here and, already being whole, is left to the input.
    if (asks && selectedRange().length == 0) {
      // A backspace into a range that asks only selects it; the next one deletes it.
      setSelectedRange(whole);
      return false;
    }
    // The input would remove only the range it asked for, so the wider deletion is made here and
    // the input's own is refused.
    if (whole != range) {
      deleteWholeUnits(whole);
      return false;
    }
  }
  pendingChange_ = PendingChange{std::move(before), range, replacement};
  return true;
}

void TextView::didChangeText() {
  if (textParser_ && pendingChange_) {
    PendingChange change = std::move(*pendingChange_);
    // Cleared before the parser and delegate run, so this change is replayed only once.
    pendingChange_.reset();
    AttributedString text = std::move(change.before);
    text.replaceCharacters(change.range, change.replacement);
    // Typed text is plain: it takes no binding, backed text or picture from its neighbour.
    const size_t typed = base::utf16Length(change.replacement);
    // A pure deletion has typed nothing, so there is no range to clear.
    if (typed > 0) text.setAttributes({}, {change.range.location, typed});
    if (hasMarkedText()) {
      // The input method is composing: the text follows, unparsed until the composition ends.
      attributedText_ = std::move(text);
      textDidChange();
    } else {
      showParsed(std::move(text), selectedRange());
    }
  } else {
    // Typed text takes the view's font and colour; attributed runs are not extended.
    attributedText_.reset();
    textDidChange();
  }
  if (delegate_) delegate_->textViewDidChange(*this);
  base::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

void TextView::didCommitMarkedText() {
  // The composed text is parsed now that it is typed text, keeping what came before it.
  if (textParser_) pendingChange_ = PendingChange{storage(), TextRange{selectedRange().location, 0}, {}};
  // The empty change replays as no edit at all. It serves to lead didChangeText into the parser
  // branch, which parses once hasMarkedText() is false; without a parser the plain branch runs.
  didChangeText();
}

void TextView::didChangeSelection() {
  // The caret is drawn from the selection, so moving it needs a repaint even when the text is
  // unchanged.
  setNeedsDisplay();
  if (delegate_) delegate_->textViewDidChangeSelection(*this);
}

void TextView::returnKeyPressed() { insertText("\n"); }

}  // namespace ui
