#pragma once
// The warning bar over the conversation list: an icon on the left and a text centred on the
// screen, over a coloured background.

#include <memory>
#include <string>

#include "ui/Button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TopBarMessageView : public ui::Button {
 public:
  explicit TopBarMessageView(const ui::Rect& frame);

  const std::string& warningText() const { return warningText_; }
  void setWarningText(std::string text);
  ui::Color warningBgColor() const { return warningBgColor_; }
  void setWarningBgColor(ui::Color color);

  std::shared_ptr<ui::ImageView> iconIgv;
  std::shared_ptr<ui::Label> label;

 protected:
  void layoutSubviews() override;

 private:
  std::string warningText_;
  ui::Color warningBgColor_ = ui::Color::rgb255(64, 64, 64);
};
