#pragma once
// The comment bar: a growing field of up to six lines over the keyboard. Return sends the typed
// text to the delegate (once, without the line end); the bar keeps its bottom on the keyboard's
// top while it grows, and is never lower than 44.

#include <memory>
#include <string>

#include "ui/GrowingTextView.h"
#include "ui/View.h"

class CommentBottomView;

class CommentBottomViewDelegate {
 public:
  virtual ~CommentBottomViewDelegate() = default;
  virtual void sendMessageAction(CommentBottomView& view, const std::string& textMessage) {}
};

class CommentBottomView : public ui::View, public ui::GrowingTextViewDelegate {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr int kMaxLines = 6;

  explicit CommentBottomView(const ui::Rect& frame);
  ~CommentBottomView() override;

  CommentBottomViewDelegate* delegate = nullptr;

  const std::string& editTextString() const;
  void setEditTextString(const std::string& text);
  void setPlaceholder(const std::string& text);
  const std::string& placeholder() const { return placeholder_; }
  // The keyboard's frame in the bar's superview: the bar keeps its bottom on its top.
  void setToFrame(const ui::Rect& frame) { toFrame_ = frame; }
  void startFirstResponderWanEdited();
  // Keyboard away and the field emptied.
  void endFirstResponderWanEdited();

  const std::shared_ptr<ui::GrowingTextView>& textView() const { return textView_; }

  // GrowingTextViewDelegate
  void willChangeHeight(ui::GrowingTextView& view, double height) override;
  bool growingTextViewShouldReturn(ui::GrowingTextView& view) override;

 private:
  std::shared_ptr<ui::GrowingTextView> textView_;
  std::string placeholder_;
  ui::Rect toFrame_;
};
