#pragma once
// A horizontal capsule progress bar: a background capsule, an optional outline, an optional inner
// outline around the filled part, and the filled part, whose right end stays square until the
// bar is almost full.

#include <optional>

#include "ui/Path.h"
#include "ui/View.h"

class ProgressBarView : public ui::View {
 public:
  // From this progress on the filled part's right end is round.
  static constexpr double kRoundEndProgress = 0.98;
  // The filled part starts this far left of the bar, under the outline's curve.
  static constexpr double kFillLeftOverlap = 0.15;

  // A capsule of the rectangle: each corner an arc tangent to its two edges, the left ones with
  // the left radius, the right ones with the right radius.
  static ui::Path capsulePath(const ui::Rect& rect, double leftRadius, double rightRadius);
  // The bar's default colour: dark grey.
  static ui::Color defaultBarColor();

  explicit ProgressBarView(const ui::Rect& frame = {});

  double progress() const { return progress_; }
  // Clamped to 0 … 1 in single precision; a value that is not a number becomes 1. Redraws.
  void setProgress(double progress);
  double barBorderWidth() const { return barBorderWidth_; }
  void setBarBorderWidth(double width);
  std::optional<ui::Color> barBorderColor() const { return barBorderColor_; }
  void setBarBorderColor(std::optional<ui::Color> color);
  double barInnerBorderWidth() const { return barInnerBorderWidth_; }
  void setBarInnerBorderWidth(double width);
  std::optional<ui::Color> barInnerBorderColor() const { return barInnerBorderColor_; }
  void setBarInnerBorderColor(std::optional<ui::Color> color);
  // Shown at the next redraw.
  double barInnerPadding() const { return barInnerPadding_; }
  void setBarInnerPadding(double padding) { barInnerPadding_ = padding; }
  std::optional<ui::Color> barFillColor() const { return barFillColor_; }
  void setBarFillColor(std::optional<ui::Color> color);
  // Shown at the next redraw.
  std::optional<ui::Color> barBackgroundColor() const { return barBackgroundColor_; }
  void setBarBackgroundColor(std::optional<ui::Color> color) { barBackgroundColor_ = color; }

  // What a draw of the rectangle paints, in order.
  struct Shapes {
    // The outline's capsule (stroked), when there is an outline.
    std::optional<ui::Rect> outline;
    // The inner outline's capsule (stroked), when there is one.
    std::optional<ui::Rect> innerOutline;
    // The filled part and the radii of its ends.
    ui::Rect fill;
    double fillLeftRadius = 0;
    double fillRightRadius = 0;
  };
  Shapes shapesForRect(const ui::Rect& rect) const;

 protected:
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  double progress_ = 0;
  double barBorderWidth_ = 2;
  std::optional<ui::Color> barBorderColor_ = defaultBarColor();
  double barInnerBorderWidth_ = 0;
  std::optional<ui::Color> barInnerBorderColor_;
  double barInnerPadding_ = 2;
  std::optional<ui::Color> barFillColor_ = defaultBarColor();
  std::optional<ui::Color> barBackgroundColor_ = ui::Color::whiteColor();
};
