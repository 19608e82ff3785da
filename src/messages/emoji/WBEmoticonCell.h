#pragma once
// A cell of the emoticon pages: an emoticon's picture, the delete key or the send key.

#include <memory>

#include "ui/CollectionViewCell.h"

namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

class WBEmoticon;

class WBEmoticonCell : public ui::CollectionViewCell {
 public:
  WBEmoticonCell();

  const std::shared_ptr<WBEmoticon>& emoticon() const { return emoticon_; }
  void setEmoticon(std::shared_ptr<WBEmoticon> emoticon);
  bool isDelete() const { return isDelete_; }
  void setIsDelete(bool isDelete);
  bool isSendText() const { return isSendText_; }
  void setIsSendText(bool isSendText);

  // 32 × 32, aspect fit; the picture shown (none for an empty cell).
  std::shared_ptr<ui::ImageView> imageView;
  // The send key: 50 × 32, hidden unless this is the send key.
  std::shared_ptr<ui::Button> sendImageView;

  // The picture of an emoticon: an emoji drawn 32 points wide, or the picture file of the
  // group's folder (the screen scale's variant first, then the "additional" folder); null when
  // there is none.
  static std::shared_ptr<ui::Image> pictureFor(const WBEmoticon& emoticon);

 protected:
  void layoutSubviews() override;

 private:
  void updateContent();
  void updateLayout();

  std::shared_ptr<WBEmoticon> emoticon_;
  bool isDelete_ = false;
  bool isSendText_ = false;
};
