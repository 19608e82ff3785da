#pragma once
// The header of another user's circle: his cover picture (plain dark without one), his head
// picture and his nickname with its shadow. A tap on the head picture shows it large.

#include <memory>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}

class WBTimelineItem;

class PersonCircleTopView : public ui::View {
 public:
  explicit PersonCircleTopView(const ui::Rect& frame);

  // Shows the page's cover and its owner's nickname and head picture.
  void setItem(std::shared_ptr<WBTimelineItem> item);
  const std::shared_ptr<WBTimelineItem>& item() const { return item_; }
  void setTopImage(const std::string& key);
  void enterPersonViewController();

  std::shared_ptr<ui::ImageView> topImageView;
  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> underNickLabel;
  std::shared_ptr<ui::Label> nickNameLabel;

 protected:
  void layoutSubviews() override;

 private:
  std::shared_ptr<WBTimelineItem> item_;
};
