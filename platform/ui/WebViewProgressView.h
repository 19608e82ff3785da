#pragma once
// The thin bar under a web page's title bar: it fills as a WebViewProgress reports, and fades out
// once the load is done; a new load shows it again from the left.

#include <memory>

#include "ui/View.h"

namespace ui {

class WebViewProgressView : public View {
 public:
  static constexpr double kBarAnimationDuration = 0.27;
  static constexpr double kFadeOutDelay = 0.1;
  static constexpr double kFadeOutDuration = 0.27;

  WebViewProgressView();
  explicit WebViewProgressView(const Rect& frame);

  // 0 ... 1 (clamped). Rising values slide the bar when animated; 1 fades the bar out.
  double progress() const { return progress_; }
  void setProgress(double progress, bool animated = false);
  Color barColor() const { return barColor_; }
  void setBarColor(Color color);

  // The filled part, in the view's bounds.
  const std::shared_ptr<View>& barView() const { return bar_; }

 protected:
  void layoutSubviews() override;

 private:
  Rect barFrame() const;

  double progress_ = 0;
  Color barColor_ = Color::rgb(22.0 / 255, 126.0 / 255, 251.0 / 255);
  std::shared_ptr<View> bar_;
};

}  // namespace ui
