#pragma once
// The comment bar: an entry frame with a growing field of up to six lines and a button that
// switches between the keyboard and the emoticon keyboard. Return (or the emoticon keyboard's
// send key) hands the typed text to the delegate, once and without a line end; the bar keeps its
// bottom on the keyboard's top while it grows and is never lower than 44. It sends nothing
// itself: the owner places it, follows the keyboard and posts.

#include <memory>
#include <string>

#include "messages/emoji/WBEmoticonInputView.h"
#include "ui/GrowingTextView.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class CommentBottomView;

class CommentBottomViewDelegate {
 public:
  virtual ~CommentBottomViewDelegate() = default;
  virtual void sendMessageAction(CommentBottomView& view, const std::string& textMessage) {}
};

class CommentBottomView : public ui::View, public ui::GrowingTextViewDelegate, public WBStatusComposeEmoticonViewDelegate {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr int kMaxLines = 6;

  explicit CommentBottomView(const ui::Rect& frame);
  ~CommentBottomView() override;

  CommentBottomViewDelegate* delegate = nullptr;

  // The text as last typed or set (emptying the field on closing keeps it).
  const std::string& editTextString() const { return editTextString_; }
  // Keeps the text and puts it into the field.
  void setEditTextString(const std::string& text);
  void setPlaceholder(const std::string& text);
  const std::string& placeholder() const { return placeholder_; }
  // The keyboard's frame in the bar's superview: the bar keeps its bottom on its top.
  void setToFrame(const ui::Rect& frame) { toFrame_ = frame; }
  const ui::Rect& toFrame() const { return toFrame_; }
  void startFirstResponderWanEdited();
  // Keyboard away, back to the keys, the field emptied.
  void endFirstResponderWanEdited();
  // Switches between the keyboard and the emoticon keyboard.
  void biaoqingButtonAction();
  bool showsEmoticonKeyboard() const;

  const std::shared_ptr<ui::GrowingTextView>& textView() const { return textView_; }
  // The field's text as typed (pictures and cards as the text they stand for).
  std::string typedText() const;
  const std::shared_ptr<ui::Button>& biaoqingButton() const { return biaoqingButton_; }
  const std::shared_ptr<ui::ImageView>& editImageV() const { return editImageV_; }

  // GrowingTextViewDelegate
  bool shouldChangeTextInRange(ui::GrowingTextView& view, ui::TextRange range, const std::string& replacement) override;
  void growingTextViewDidChange(ui::GrowingTextView& view) override;
  void willChangeHeight(ui::GrowingTextView& view, double height) override;
  bool growingTextViewShouldReturn(ui::GrowingTextView& view) override;

  // WBStatusComposeEmoticonViewDelegate
  void emoticonInputDidTapText(const std::string& text) override;
  void emoticonInputDidTapBackspace() override;
  void emoticonInputDidTapSendText() override;

 protected:
  void layoutSubviews() override;

 private:
  void showButtonImage(const char* name);

  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::ImageView> editImageV_;
  std::shared_ptr<ui::GrowingTextView> textView_;
  std::shared_ptr<ui::Button> biaoqingButton_;
  std::string placeholder_;
  std::string editTextString_;
  ui::Rect toFrame_;
};
