#pragma once
// The like strip under a post of the status-view feed: the like text its post's layout prepared
// (icon, the first liker's name as a highlight, "等N人都觉得赞") and an arrow. A tap on the
// liker's name goes to the delegate of the post row that shows the strip.

#include <memory>

#include "ui/ImageView.h"

namespace ui {
class RichTextLabel;
}

class ZVCircleofFriendsTableViewCell;

class ZanView : public ui::ImageView {
 public:
  explicit ZanView(const ui::Rect& frame);

  std::shared_ptr<ui::RichTextLabel> zanLabel;
  std::shared_ptr<ui::ImageView> rightView;
  // The post row showing the strip; not owned (the row owns the strip).
  ZVCircleofFriendsTableViewCell* cell = nullptr;

 private:
  void highlightTapped(size_t location);
};
