#pragma once
// The unread badge of a tab or a row: a red pill with a white count ("99+" from 100 on) that
// grows to the right from the view's top-left corner, or a small red dot.

#include <cstdint>
#include <memory>

#include "ui/View.h"

namespace ui {
class Label;
}

class MsgNotifityView : public ui::View {
 public:
  static constexpr double kPillHeight = 15;
  static constexpr double kPillRadius = 7.5;
  static constexpr double kDotSize = 10;
  // Text narrower than this still makes a round badge.
  static constexpr double kMinimumTextWidth = 10;

  explicit MsgNotifityView(const ui::Rect& frame);

  // Number mode: the same as setMsgCount(count, false).
  void setMsgCount(int64_t count);
  // 0 or less hides the badge; otherwise a dot (isSimple) or the count (below 100, else "99+").
  void setMsgCount(int64_t count, bool isSimple);
  // Dot mode: 0 or less hides; otherwise a 10-point dot without text.
  void simpleDot(int64_t count);
  // Empties the text and hides the badge (the view itself stays).
  void hide();
  void show();

  // The badge itself; its text is the count shown: a number, "99+" or "".
  const std::shared_ptr<ui::Label>& unreadCountLabel() const { return unreadCountLabel_; }
  void setUnreadCountLabel(std::shared_ptr<ui::Label> label);
  const std::shared_ptr<ui::Label>& countLabel() const { return unreadCountLabel_; }

  // Whether the badge shows (the view's own hidden state is its owner's).
  bool isShowingBadge() const;
  // Whether the badge shows the dot look.
  bool isDot() const { return dot_; }

 private:
  std::shared_ptr<ui::Label> unreadCountLabel_;
  bool dot_ = false;
};
