#pragma once
// One entry of the chat screen's add panel: a picture button, a caption under it and a "new"
// badge (hidden).

#include <memory>

#include "ui/Button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class KKChatMenuButton : public ui::Button {
 public:
  static std::shared_ptr<KKChatMenuButton> initWithFrame(const ui::Rect& frame);
  explicit KKChatMenuButton(const ui::Rect& frame);
  ~KKChatMenuButton() override;

  std::shared_ptr<ui::Button> imageBtn;
  std::shared_ptr<ui::Label> textLable;
  std::shared_ptr<ui::ImageView> isNImage;

 private:
  void build();
};
