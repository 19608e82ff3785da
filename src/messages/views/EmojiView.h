#pragma once
// The emoji keyboard: the emoji of the emoji table in pages of buttons, a page control, and a
// bottom strip with a backspace and a send button. A tap hands the host the emoji's key code
// followed by one blank; the keyboard never changes a text itself.

#include <memory>
#include <string>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class PageControl;
}  // namespace ui

class EmojiViewDelegate {
 public:
  virtual ~EmojiViewDelegate() = default;
  // A key was chosen: the key followed by one blank.
  virtual void selectedEmoji(const std::string& text) = 0;
  virtual void deleteEmojiStr() = 0;
  virtual void emojiSendBtnDo() = 0;
};

class EmojiView : public ui::View, public ui::ScrollViewDelegate {
 public:
  // Every host passes a frame as wide as the screen and 253 high, with the send strip.
  static std::shared_ptr<EmojiView> initWithFrame(const ui::Rect& frame, bool withSendBtn);
  explicit EmojiView(const ui::Rect& frame);
  ~EmojiView() override;

  EmojiViewDelegate* delegate() const { return delegate_; }
  void setDelegate(EmojiViewDelegate* delegate) { delegate_ = delegate; }

  const std::vector<std::string>& emojis() const { return emojis_; }
  const std::shared_ptr<ui::ScrollView>& m_EmojiScrollView() const { return m_EmojiScrollView_; }
  const std::shared_ptr<ui::View>& emojiBGV() const { return emojiBGV_; }
  const std::shared_ptr<ui::PageControl>& m_Emojipc() const { return m_Emojipc_; }
  // The emoji buttons in table order.
  const std::vector<std::shared_ptr<ui::Button>>& emojiButtons() const { return emojiButtons_; }

  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // ---- The hosts' rule for their own input text ----

  // The chosen text appended at the end (not at the cursor).
  static std::string textBySelectingEmoji(const std::string& current, const std::string& selected);
  // One key with its blank (five characters) when the text ends with "] " and is longer than
  // four characters; otherwise the last character, whole even when it takes two UTF-16 units.
  static std::string textByDeletingEmoji(const std::string& current);

 private:
  void showEmojiScrollView(bool withSendBtn);
  void emojiView();
  void loadPageControl();
  void emojiButtonPress(ui::Control& button);
  void backBtnDo();
  void sendButton(ui::Control& button);

  std::vector<std::string> emojis_;
  std::shared_ptr<ui::ScrollView> m_EmojiScrollView_;
  std::shared_ptr<ui::View> emojiBGV_;
  std::shared_ptr<ui::PageControl> m_Emojipc_;
  EmojiViewDelegate* delegate_ = nullptr;
  std::vector<std::shared_ptr<ui::Button>> emojiButtons_;
};
