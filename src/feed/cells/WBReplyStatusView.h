#pragma once
// One comment drawn from its prepared layout: head picture, name, time on the name's line, the
// text below them and a hairline along the bottom. Taps go to the delegate of the hosting row.

#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class RichTextLabel;
}  // namespace ui

class ZVCircleReplyLayout;
class ZVCircleReplyTableViewCell;

class WBReplyStatusView : public ui::View {
 public:
  // A zero size becomes the screen's width and a height of 1.
  explicit WBReplyStatusView(const ui::Rect& frame = {});

  const std::shared_ptr<ZVCircleReplyLayout>& layout() const { return layout_; }
  // Places and fills the views from the layout.
  void setLayout(std::shared_ptr<ZVCircleReplyLayout> layout);

  // The hosting row; not owned (the row owns this view).
  ZVCircleReplyTableViewCell* cell = nullptr;

  std::shared_ptr<ui::View> contentView;
  std::shared_ptr<ui::ImageView> bottomLine;
  std::shared_ptr<ui::Button> avatarView;
  std::shared_ptr<ui::RichTextLabel> nameLabel;
  std::shared_ptr<ui::RichTextLabel> timeLabel;
  std::shared_ptr<ui::RichTextLabel> textLabel;

 private:
  std::shared_ptr<ZVCircleReplyLayout> layout_;
};
