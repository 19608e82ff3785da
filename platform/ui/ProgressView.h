#pragma once
// A thin bar that fills from the left as progress goes from 0 to 1.

#include <memory>

#include "ui/View.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
 public:
  static constexpr double kHeight = 2;

  ProgressView();
  explicit ProgressView(ProgressViewStyle style, const Rect& frame = {});

  ProgressViewStyle progressViewStyle() const { return style_; }
  // 0 ... 1 (clamped).
  double progress() const { return progress_; }
  void setProgress(double progress, bool animated = false);
  // Unset: the tint colour.
  Color progressTintColor() const;
  void setProgressTintColor(Color color);
  Color trackTintColor() const { return trackTintColor_; }
  void setTrackTintColor(Color color);

  // The filled part (in the view's bounds).
  Rect progressFrame() const;
  Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }

 protected:
  void layoutSubviews() override;
  void tintColorDidChange() override;

 private:
  void applyColors();

  ProgressViewStyle style_ = ProgressViewStyle::Default;
  double progress_ = 0;
  bool hasProgressTint_ = false;
  Color progressTintColor_;
  Color trackTintColor_ = Color::white(0.72);
  std::shared_ptr<View> bar_;
};

}  // namespace ui
