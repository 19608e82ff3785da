#pragma once
// The badge of a tab or a row: a red circle with a count ("99+" from 100 on), or a red dot.

#include <cstdint>
#include <memory>

#include "ui/View.h"

namespace ui {
class Label;
}

class MsgNotifityView : public ui::View {
 public:
  explicit MsgNotifityView(const ui::Rect& frame);

  // A number badge; 0 or less hides it, 100 or more shows "99+".
  void setMsgCount(int64_t count);
  // isSimple: a red dot without number (0 or less hides it); otherwise as setMsgCount(count).
  void setMsgCount(int64_t count, bool isSimple);

  // Whether a number or dot shows (the view's own hidden state is its owner's).
  bool isShowingBadge() const;
  bool isDot() const { return dot_; }
  const std::shared_ptr<ui::View>& badgeView() const { return badge_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return label_; }

 private:
  static constexpr double kDotSize = 10;

  std::shared_ptr<ui::View> badge_;
  std::shared_ptr<ui::Label> label_;
  bool dot_ = false;
};
