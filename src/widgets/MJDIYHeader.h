#pragma once
// The chat history's pull-to-refresh header: empty while pulled; while the history loads the
// text "加载中..." centred with a spinner just left of it.

#include <memory>

#include "ui/LayoutConstraints.h"
#include "ui/PullToRefreshHeader.h"

namespace ui {
class ActivityIndicatorView;
class Label;
}  // namespace ui

class MJDIYHeader : public ui::PullToRefreshHeader {
 public:
  static constexpr double kHeight = 50;
  // The spinner's right edge lies this far left of the text.
  static constexpr double kSpinnerGap = 5;
  static constexpr const char* kLoadingText = "加载中...";

  MJDIYHeader() = default;
  ~MJDIYHeader() override;

  // Held by the header's view tree.
  ui::Label* label() const { return label_.lock().get(); }
  ui::ActivityIndicatorView* loading() const { return loading_.lock().get(); }

  void prepare() override;
  void placeSubviews() override;
  // The same state again changes nothing.
  void setState(ui::RefreshState state) override;
  void scrollViewContentOffsetDidChange() override;
  void scrollViewContentSizeDidChange() override;
  void scrollViewPanStateDidChange() override;
  void setPullingPercent(double percent) override;

 private:
  std::weak_ptr<ui::Label> label_;
  std::weak_ptr<ui::ActivityIndicatorView> loading_;
  ui::LayoutConstraints constraints_;
};
