#pragma once
// The 44-point warning bar at the top of a screen: an icon and a line of text centred together.
// It slides in from above when added to a view and slides out (fading to 0.3) when removed.

#include <memory>
#include <string>

#include "ui/Button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TopWarningView : public ui::Button {
 public:
  static constexpr double kSlideDuration = 0.25;
  static constexpr double kIconSide = 20;
  static constexpr double kIconGap = 10;

  explicit TopWarningView(const ui::Rect& frame);

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  void setLabel(std::shared_ptr<ui::Label> label) { label_ = std::move(label); }
  const std::string& warningText() const { return warningText_; }
  // Shows the text and lays the bar out again.
  void setWarningText(std::string text);
  ui::Color warningBgColor() const { return warningBgColor_; }
  // Becomes the bar's background colour; lays the bar out again.
  void setWarningBgColor(ui::Color color);
  const std::shared_ptr<ui::ImageView>& iconIgv() const { return iconIgv_; }
  void setIconIgv(std::shared_ptr<ui::ImageView> icon) { iconIgv_ = std::move(icon); }

  // Slides up by its height while fading to 0.3, then leaves its superview.
  void removeFromSuperview() override;

 protected:
  void layoutSubviews() override;
  // Being added: slides in from above its place to y 0.
  void willMoveToSuperview(ui::View* newSuperview) override;

 private:
  std::shared_ptr<ui::Label> label_;
  std::string warningText_;
  ui::Color warningBgColor_ = ui::Color::rgb255(51, 51, 51);
  std::shared_ptr<ui::ImageView> iconIgv_;
};
