/*
 * Edits, lays out and paints one line of text on top of the TextInput base, which holds the plain
 * text and the selection. Setters store a value and ask for a redraw, or call refresh() where the
 * clear button or side views may change. The part rectangles are computed on demand from the
 * bounds, the border style and the editing state, and both layout and drawing read them. Editing
 * callbacks update the field first, then tell the delegate, the control targets and the
 * notification observers, in that order. The optional attributed text must match the plain text,
 * so an edit drops it.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr double kBorderInset = 7;
constexpr double kSideGap = 5;
}  // namespace

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
  clearButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{});
  clearButton_->setTitle("\u2715", ControlState::Normal);
  clearButton_->setTitleColor(Color::gray(), ControlState::Normal);
  clearButton_->titleLabel()->setFont(Font::systemFont(12));
  // Hidden until layoutSubviews() finds that clearButtonShows() holds.
  clearButton_->setHidden(true);
  clearButton_->addTarget(this, "clear", [this](Control&) { clear(); }, ControlEvents::TouchUpInside);
  addSubview(clearButton_);
}

TextField::~TextField() { detachFromKeyboard(); }

void TextField::setText(std::string text) {
  // The old styled text would otherwise still be painted by makeLayout() in place of the new plain
  // text.
  attributedText_.reset();
  replaceAllText(std::move(text));
  refresh();
}

void TextField::setAttributedText(AttributedString text) {
  // The plain string is taken before the move below empties the argument.
  replaceAllText(text.string());
  attributedText_ = std::move(text);
  refresh();
}

void TextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  attributedPlaceholder_.reset();
  // The placeholder has no influence on the part rectangles, so a redraw is enough and no layout
  // is requested.
  setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(AttributedString placeholder) {
  placeholder_ = placeholder.string();
  attributedPlaceholder_ = std::move(placeholder);
  setNeedsDisplay();
}

Color TextField::placeholderColor() const {
  if (attributedPlaceholder_ && !attributedPlaceholder_->empty()) {
    // Only the first character's colour counts; a placeholder without one there falls back to the
    // light grey.
    if (auto color = attributedPlaceholder_->attributesAt(0).foregroundColor) return *color;
  }
  return Color::white(0.7);
}

void TextField::setFont(Font font) {
  font_ = std::move(font);
  setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  textAlignment_ = alignment;
  setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  refresh();
}

void TextField::setSecureTextEntry(bool secure) {
  secureTextEntry_ = secure;
  setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearButtonMode_ = mode;
  refresh();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  // The mode starts as Never, so a newly set view stays hidden until setLeftViewMode() is called
  // too.
  if (leftView_) addSubview(leftView_);
  refresh();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  refresh();
}

void TextField::setRightView(std::shared_ptr<View> view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_) addSubview(rightView_);
  refresh();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightViewMode_ = mode;
  refresh();
}

bool TextField::showsInMode(TextFieldViewMode mode, bool editing) {
  switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing;
    case TextFieldViewMode::UnlessEditing: return !editing;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

bool TextField::clearButtonShows() const {
  return !text().empty() && showsInMode(clearButtonMode_, isEditing());
}

// Lays out at once instead of waiting for the next pass, so hidden flags and frames are current
// before delegates and observers are told of a change.
void TextField::refresh() {
  setNeedsLayout();
  setNeedsDisplay();
  layoutIfNeeded();
}

Rect TextField::leftViewRect() const {
  // A zero width means "not shown" to textRect(). A shown view keeps its own size and is centred:
  // 20 high in a field 44 high gives y = 12.
  if (!leftView_ || !showsInMode(leftViewMode_, isEditing())) return Rect::make(0, 0, 0, 0);
  Size size = leftView_->frame().size;
  return Rect::make(0, std::round((bounds().height() - size.height) / 2), size.width, size.height);
}

Rect TextField::rightViewRect() const {
  if (!rightView_ || !showsInMode(rightViewMode_, isEditing())) return Rect::make(bounds().width(), 0, 0, 0);
  Size size = rightView_->frame().size;
  return Rect::make(bounds().width() - size.width, std::round((bounds().height() - size.height) / 2), size.width,
                    size.height);
}

Rect TextField::clearButtonRect() const {
  // Left of the right view, which it replaces while both would show.
  double right = bounds().width() - (borderStyle_ == TextBorderStyle::None ? 0 : kSideGap);
  // In a bordered field 200 wide and 31 high, right is 195, so the button stands at x = 176, y =
  // 6. Without a border x is 181.
  return Rect::make(right - kClearButtonSize, std::round((bounds().height() - kClearButtonSize) / 2),
                    kClearButtonSize, kClearButtonSize);
}

// The room left for text between whatever shows on either side. Bordered and 200 wide, with a left
// view 20 wide and the clear button showing: left is 20 + 5 = 25, right is 176 - 5 = 171, and the
// text gets 146. With neither, it runs from 7 to 193.
Rect TextField::textRect() const {
  double inset = borderStyle_ == TextBorderStyle::None ? 0 : kBorderInset;
  double left = inset;
  double right = bounds().width() - inset;
  Rect leftRect = leftViewRect();
  if (leftRect.width() > 0) left = leftRect.maxX() + (inset > 0 ? kSideGap : 0);
  if (clearButtonShows()) {
    right = clearButtonRect().x() - kSideGap;
  } else {
    Rect rightRect = rightViewRect();
    if (rightRect.width() > 0) right = rightRect.x() - (inset > 0 ? kSideGap : 0);
  }
  // Side views wider than the field would make the width negative, so it stops at zero.
  return Rect::make(left, 0, std::max(0.0, right - left), bounds().height());
}

void TextField::layoutSubviews() {
  bool clearShows = clearButtonShows();
  clearButton_->setHidden(!clearShows);
  clearButton_->setFrame(clearButtonRect());
  if (leftView_) {
    leftView_->setHidden(!showsInMode(leftViewMode_, isEditing()));
    // A hidden view keeps its frame, because leftViewRect() takes the view's size from it. Writing
    // the empty rectangle of the hidden state would lose that size, and the view could not come
    // back. The right view follows the same rule.
    if (!leftView_->isHidden()) leftView_->setFrame(leftViewRect());
  }
  if (rightView_) {
    // rightViewRect() does not know about the clear button, so the precedence is applied here and
    // again in textRect(); the two must agree.
    rightView_->setHidden(clearShows || !showsInMode(rightViewMode_, isEditing()));
    if (!rightView_->isHidden()) rightView_->setFrame(rightViewRect());
  }
}

std::string TextField::displayedText() const {
  if (isShowingPlaceholder()) return placeholder_;
  if (!secureTextEntry_) return text();
  std::string bullets;
  // One bullet per composed sequence, so a letter followed by a combining accent shows one bullet,
  // not two.
  for (size_t i = 0, n = base::composedCharacterSequences(text()).size(); i < n; ++i) bullets += kBullet;
  return bullets;
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSizeToFitWidth_ = adjusts;
  setNeedsDisplay();
}

void TextField::setMinimumFontSize(double size) {
  minimumFontSize_ = std::max(0.0, size);
  setNeedsDisplay();
}

Font TextField::fittedFont() const {
  if (!adjustsFontSizeToFitWidth_ || isShowingPlaceholder()) return font_;
  const std::string shown = displayedText();
  // The width is measured without a limit and on one clipped line, so it is the natural width of
  // what is painted, bullets included.
  return TextLayout::fontShrunkToFit(font_, textRect().width(), minimumFontSize_, [&shown](const Font& font) {
    return TextLayout::measure(shown, font, {TextLayout::kUnlimited, TextLayout::kUnlimited}, LineBreakMode::Clip, 1)
        .width;
  });
}

TextLayout TextField::makeLayout() const {
  TextLayout layout;
  if (isShowingPlaceholder()) {
    if (attributedPlaceholder_) {
      layout.setAttributedText(*attributedPlaceholder_);
    } else {
      layout.setText(placeholder_);
    }
    layout.setTextColor(placeholderColor());
  } else {
    // Secure entry passes over the styled text, which would show the real characters.
    if (attributedText_ && !secureTextEntry_) {
      layout.setAttributedText(*attributedText_);
    } else {
      layout.setText(displayedText());
    }
    layout.setTextColor(textColor_);
  }
  layout.setFont(fittedFont());
  layout.setAlignment(textAlignment_);
  layout.setNumberOfLines(1);
  // While editing, the end of a long text is cut without an ellipsis; otherwise it ends in one.
  layout.setLineBreakMode(isEditing() ? LineBreakMode::Clip : LineBreakMode::TruncateTail);
  layout.setWidth(std::max(1.0, textRect().width()));
  return layout;
}

void TextField::drawRect(GraphicsContext& context, const Rect& rect) {
  Rect box = bounds();
  switch (borderStyle_) {
    case TextBorderStyle::None: break;
    case TextBorderStyle::Line:
      context.setStrokeColor(Color::black());
      context.setLineWidth(1);
      // A stroke 1 wide is centred on its path, so moving the path in by 0.5 keeps the whole line
      // inside the bounds.
      context.strokeRect(box.insetBy(0.5, 0.5));
      break;
    case TextBorderStyle::Bezel:
    case TextBorderStyle::RoundedRect:
      context.setFillColor(Color::whiteColor());
      context.fillRect(box);
      context.setStrokeColor(Color::white(0.8));
      context.setLineWidth(1);
      context.strokeRect(box.insetBy(0.5, 0.5));
      break;
  }
  TextLayout layout = makeLayout();
  Rect textBox = textRect();
  double y = textBox.y() + std::round((textBox.height() - layout.size().height) / 2);
  context.save();
  // The clip also covers the caret below, and lasts until restore().
  context.clipToRect(textBox);
  context.drawTextLayout(layout, {textBox.x(), y});
  // While the field is edited, the caret stands where the typing goes: after the text before it,
  // as tall as a line of the font, in the tint colour.
  if (isEditing() && selectedRange().length == 0) {
    TextLayout typed = layout;
    if (isShowingPlaceholder()) {
      typed.setText("");
      typed.setFont(font_);
    }
    const size_t shown = base::utf16Length(displayedText());
    // Bullets count composed characters while the selection counts UTF-16 units, so the two
    // offsets need not match. Secure entry therefore puts the caret after the last bullet. Plain
    // text caps the location at the text's length.
    const size_t caret = secureTextEntry_ ? shown : std::min(selectedRange().location, shown);
    double x = textBox.x();
    if (!isShowingPlaceholder() && caret > 0) {
      // The caret stands at the right edge of the unit before it: at location 3 that is the range
      // {2, 1}. With nothing before it, the alignment alone decides where it starts.
      const Rect before = typed.boundingRectForRange({caret - 1, 1});
      if (!before.isNull()) x += before.maxX();
    } else if (textAlignment_ == TextAlignment::Center) {
      x += textBox.width() / 2;
    } else if (textAlignment_ == TextAlignment::Right) {
      x += textBox.width();
    }
    const double height = font_.lineHeight();
    // Right-aligned empty text would put the caret just outside the box, so it is pulled back by
    // its own width. The inner max keeps the upper bound from falling below the lower one in a box
    // narrower than the caret, which std::clamp does not allow.
    x = std::clamp(x, textBox.x(), std::max(textBox.x(), textBox.maxX() - kCaretWidth));
    context.setFillColor(tintColor());
    context.fillRect(Rect::make(x, textBox.y() + std::round((textBox.height() - height) / 2), kCaretWidth, height));
  }
  context.restore();
}

void TextField::didChangeSelection() { setNeedsDisplay(); }

void TextField::stateDidChange() {
  // A disabled field cannot become first responder, so one that is disabled during editing gives
  // that up.
  if (!isEnabled() && isFirstResponder()) resignFirstResponder(true);
  setNeedsDisplay();
}

// The offered size is not used. A bordered field adds 14 to the width and 10 to the line height,
// so text 80.2 wide asks for 95. While the text is empty, the placeholder is measured.
Size TextField::sizeThatFits(Size size) const {
  double inset = borderStyle_ == TextBorderStyle::None ? 0 : 2 * kBorderInset;
  double width = TextLayout::measure(displayedText(), font_).width + inset;
  return {std::ceil(width), std::ceil(font_.lineHeight() + (borderStyle_ == TextBorderStyle::None ? 0 : 10))};
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
  Control::touchesEnded(touches, event);
  if (touches.empty() || !isEnabled()) return;
  // A finger that lifts outside the field does not start editing.
  if (!bounds().contains(touches.front()->locationInView(this))) return;
  becomeFirstResponder();
}

void TextField::clear() {
  if (delegate_ && !delegate_->textFieldShouldClear(*this)) return;
  if (!isFirstResponder() && !becomeFirstResponder()) return;
  // Tested after taking focus, because beginning to edit may already have emptied the text through
  // clearsOnBeginEditing_; there is then no change left to report.
  if (text().empty()) return;
  attributedText_.reset();
  replaceAllText({});
  didChangeText();
}

bool TextField::shouldBeginEditing() {
  return !delegate_ || delegate_->textFieldShouldBeginEditing(*this);
}

void TextField::didBeginEditing() {
  if (clearsOnBeginEditing_ && !text().empty()) {
    attributedText_.reset();
    replaceAllText({});
  }
  // isEditing() has changed, and with it which views show, so layout comes before the delegate and
  // the others are told.
  refresh();
  if (delegate_) delegate_->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvents::EditingDidBegin);
  base::NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
}

bool TextField::shouldEndEditing() { return !delegate_ || delegate_->textFieldShouldEndEditing(*this); }

void TextField::didEndEditing() {
  refresh();
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvents::EditingDidEnd);
  base::NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
}

bool TextField::shouldChangeText(TextRange range, const std::string& replacement) {
  return !delegate_ || delegate_->shouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::didChangeText() {
  // The styled copy no longer matches the edited text, which is painted plain from here on.
  attributedText_.reset();
  refresh();
  sendActionsForControlEvents(ControlEvents::EditingChanged);
  base::NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

void TextField::returnKeyPressed() {
  if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
  // A target of "did end on exit" closes the keyboard.
  bool closes = hasActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
  // Whether a target exists is read before sending, so a handler that adds or removes targets does
  // not alter the decision. A delegate that refuses the return stops both the event and the
  // closing.
  sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
  if (closes) resignFirstResponder();
}

}  // namespace ui
