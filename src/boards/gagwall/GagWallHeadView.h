#pragma once
// A 31-point header bar with a separator just below its lower edge. Buttons placed on it send
// btnAction, which reports the tapped button's tag to the delegate as an index.

#include <cstdint>
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
}

class GagWallHeadView;

class GagWallHeadViewDelegate {
 public:
  virtual ~GagWallHeadViewDelegate() = default;
  virtual void headBtnAction(GagWallHeadView& head, int64_t index) {}
};

class GagWallHeadView : public ui::View {
 public:
  static constexpr double kBarHeight = 31;

  explicit GagWallHeadView(const ui::Rect& frame);

  // The action of a button on the bar: the delegate, when set, hears the button's tag.
  void btnAction(ui::Button& button);

  // Not owned.
  GagWallHeadViewDelegate* delegate() const { return delegate_; }
  void setDelegate(GagWallHeadViewDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::View>& barView() const { return barView_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  GagWallHeadViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::View> barView_;
  std::shared_ptr<ui::View> lineView_;
};
