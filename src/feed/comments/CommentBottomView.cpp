/*
 * Runs the comment bar's typing, growth and keyboard switching. The field reports each change,
 * height and return key here, and the shared emoticon keyboard sends its taps to the same field,
 * so both ways of typing end in one text. Sending only calls the delegate; the field is emptied by
 * endFirstResponderWanEdited, which the owner calls. Because the emoticon keyboard is a single
 * shared view, the bar makes itself its delegate whenever it shows it.
 */
#include "feed/comments/CommentBottomView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "feed/comments/WBStatusComposeTextParser.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"

CommentBottomView::CommentBottomView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(lineView_);

  editImageV_ = std::make_shared<ui::ImageView>();
  // The 10 point caps keep the frame's corners unstretched as the bar grows.
  if (auto image = ui::Image::named("chatbox-img.png")) editImageV_->setImage(image->stretchable(10, 10));
  editImageV_->setUserInteractionEnabled(false);
  addSubview(editImageV_);

  // The width matches layoutSubviews: 71 is the 65 points taken by margins, gap and button plus 3
  // points of inset on either side.
  textView_ = std::make_shared<ui::GrowingTextView>(ui::Rect::make(13, 5, frame.width() - 71, kBarHeight - 10));
  textView_->setFont(ui::Font::systemFont(14));
  textView_->setMinNumberOfLines(1);
  textView_->setMaxNumberOfLines(kMaxLines);
  textView_->setReturnKeyType(ui::ReturnKeyType::Done);
  textView_->setAnimateHeightChange(false);
  // Both the growing field and its inner text view must be clear, or they would hide the entry
  // frame behind them.
  textView_->setBackgroundColor(ui::Color::clear());
  textView_->internalTextView()->setBackgroundColor(ui::Color::clear());
  textView_->setPlaceholderColor(ui::Color::rgb255(0xb4, 0xb4, 0xb4));
  textView_->setDelegate(this);
  // Topics, mentions, cards and emoticons show as they are typed; the plain text is what was typed.
  textView_->internalTextView()->setTextParser(std::make_shared<WBStatusComposeTextParser>());
  addSubview(textView_);

  biaoqingButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 40, 40));
  biaoqingButton_->addTarget([this](ui::Control&) { biaoqingButtonAction(); }, ui::ControlEvents::TouchUpInside);
  addSubview(biaoqingButton_);
  showButtonImage("faceUp-img");
}

// The field and the shared keyboard can both outlive the bar, so neither may keep calling it. The
// keyboard's delegate is dropped only if this field has that keyboard as its input view.
CommentBottomView::~CommentBottomView() {
  textView_->setDelegate(nullptr);
  if (textView_->internalTextView()->inputView() == WBEmoticonInputView::sharedView()) WBEmoticonInputView::sharedView()->setDelegate({});
}

void CommentBottomView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double W = bounds().width(), h = bounds().height();
  lineView_->setFrame(ui::Rect::make(0, 0, W, 0.5));
  biaoqingButton_->setFrame(ui::Rect::make(W - 10 - 40, (h - 40) / 2, 40, 40));
  // At 375 by 44 the entry is 310 by 34 at (10, 5) and ends at 320, five points before the button
  // at 325. The lower bound of 0 keeps a bar not yet sized from giving negative widths or heights.
  const ui::Rect entry = ui::Rect::make(10, 5, std::max(0.0, W - 10 - 40 - 5 - 10), std::max(0.0, h - 10));
  editImageV_->setFrame(entry);
  textView_->setFrame(ui::Rect::make(entry.x() + 3, entry.y(), std::max(0.0, entry.width() - 6), entry.height()));
}

void CommentBottomView::showButtonImage(const char* name) {
  biaoqingButton_->setImage(ui::Image::named(name), ui::ControlState::Normal);
}

void CommentBottomView::setEditTextString(const std::string& text) {
  editTextString_ = text;
  textView_->setText(text);
}

void CommentBottomView::setPlaceholder(const std::string& text) {
  placeholder_ = text;
  textView_->setPlaceholder(text);
}

void CommentBottomView::startFirstResponderWanEdited() { textView_->becomeFirstResponder(); }

void CommentBottomView::endFirstResponderWanEdited() {
  textView_->resignFirstResponder();
  auto& input = *textView_->internalTextView();
  // A null input view means the system keyboard, so the next edit starts on the keys. The change
  // takes effect through reloadInputViews, and the button's picture is put back to match.
  input.setInputView(nullptr);
  textView_->setText("");
  input.reloadInputViews();
  showButtonImage("faceUp-img");
}

bool CommentBottomView::showsEmoticonKeyboard() const { return textView_->internalTextView()->inputView() != nullptr; }

// The field's input view is the only record of which keyboard is up. The button shows what the
// next press brings: the face while the keys are up, the keyboard while the emoticons are.
void CommentBottomView::biaoqingButtonAction() {
  auto& input = *textView_->internalTextView();
  const char* picture = "faceUp-img";
  if (input.inputView()) {
    input.setInputView(nullptr);
  } else {
    const auto& emoticons = WBEmoticonInputView::sharedView();
    // Points at the bar's delegate interface while sharing the bar's own reference count, so the
    // bar must be owned by a shared_ptr before this runs.
    emoticons->setDelegate(std::shared_ptr<WBStatusComposeEmoticonViewDelegate>(shared_from_this(), this));
    input.setInputView(emoticons);
    picture = "keyBoardd";
  }
  input.reloadInputViews();
  // Also opens the keyboard if the field was not being edited when the button was pressed.
  textView_->becomeFirstResponder();
  showButtonImage(picture);
}

bool CommentBottomView::shouldChangeTextInRange(ui::GrowingTextView& view, ui::TextRange, const std::string& replacement) {
  // A delete on an empty field changes nothing.
  return !(view.text().empty() && replacement.empty());
}

// Keeps the stored text in step with the field, using the plain text and not the parsed display.
void CommentBottomView::growingTextViewDidChange(ui::GrowingTextView&) { editTextString_ = typedText(); }

std::string CommentBottomView::typedText() const { return textView_->internalTextView()->plainText(); }

void CommentBottomView::willChangeHeight(ui::GrowingTextView&, double height) {
  // An emptied field (or one line) keeps the bar's own height; the field's growth (to six lines)
  // raises the bar's top, its bottom stays on the keyboard.
  const double barHeight = std::max(kBarHeight, height + 10);
  ui::Rect bar = frame();
  // Until a keyboard frame with a height is set, the bar's present bottom edge serves as the fixed
  // one.
  const double bottom = toFrame_.height() > 0 ? toFrame_.y() : bar.maxY();
  bar.size.height = barHeight;
  bar.origin.y = bottom - barHeight;
  setFrame(bar);
  // Lays out at once, so the field and the button fit the new height before this call returns.
  setNeedsLayout();
  layoutIfNeeded();
}

bool CommentBottomView::growingTextViewShouldReturn(ui::GrowingTextView&) {
  // The return key hands over what was typed without the blanks and line ends around it.
  editTextString_ = GameCommon::getNewStringWithId(typedText());
  if (delegate) delegate->sendMessageAction(*this, editTextString_);
  // Refusing the return keeps a line break out of the field.
  return false;
}

void CommentBottomView::emoticonInputDidTapText(const std::string& text) {
  if (text.empty()) return;
  // Typed at the caret, replacing a selection.
  textView_->internalTextView()->insertText(text);
}

void CommentBottomView::emoticonInputDidTapBackspace() { textView_->internalTextView()->deleteBackward(); }

void CommentBottomView::emoticonInputDidTapSendText() {
  if (delegate) delegate->sendMessageAction(*this, typedText());
}
