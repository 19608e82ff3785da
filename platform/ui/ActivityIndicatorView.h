#pragma once
// A spinner: twelve spokes that turn while something is in progress; hidden when stopped
// (unless told otherwise).

#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
 public:
  // The layer animation key of the turning.
  static constexpr const char* kSpinAnimationKey = "spin";

  ActivityIndicatorView();
  explicit ActivityIndicatorView(ActivityIndicatorViewStyle style);

  ActivityIndicatorViewStyle style() const { return style_; }
  void setStyle(ActivityIndicatorViewStyle style);
  Color color() const { return color_; }
  void setColor(Color color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  // 37 points for the large style, 20 for the others.
  Size sizeThatFits(Size size) const override;

 protected:
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  ActivityIndicatorViewStyle style_ = ActivityIndicatorViewStyle::White;
  Color color_ = Color::whiteColor();
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace ui
