#pragma once
// The link card of a post: the link's picture on the left and its title beside it.

#include <memory>

#include "ui/Button.h"

namespace ui {
class ImageView;
class RichTextLabel;
}

class WBRetweetView : public ui::Button {
 public:
  explicit WBRetweetView(const ui::Rect& frame = {});

  std::shared_ptr<ui::ImageView> retweetImageView;
  std::shared_ptr<ui::RichTextLabel> retweetLabel;

 protected:
  void layoutSubviews() override;
};
