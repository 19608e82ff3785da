#pragma once
// A button with an image and a text side by side or one above the other, centred together.
// imageLocationOfTextType: 0 image left of the text, 1 right of it, 2 above, 3 below; any other
// value as 0.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Font.h"

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class ImageTextButton : public ui::Button {
 public:
  // The gap between image and text side by side, and one above the other.
  static constexpr double kSideGap = 5;
  static constexpr double kStackGap = 3;

  explicit ImageTextButton(const ui::Rect& frame = {});
  ~ImageTextButton() override;

  const std::shared_ptr<ui::ImageView>& m_imageView() const { return m_imageView_; }
  const std::shared_ptr<ui::Label>& m_label() const { return m_label_; }
  const std::string& mtext() const { return mtext_; }
  void setMtext(std::string text);
  const std::shared_ptr<ui::Image>& mimage() const { return mimage_; }
  void setMimage(std::shared_ptr<ui::Image> image);
  const std::shared_ptr<ui::Image>& mhighlightedImage() const { return mhighlightedImage_; }
  void setMhighlightedImage(std::shared_ptr<ui::Image> image);
  const ui::Font& mfont() const { return mfont_; }
  void setMfont(ui::Font font);
  ui::Color mtextColor() const { return mtextColor_; }
  // No new layout.
  void setMtextColor(ui::Color color);
  // Zero: half the image's own size.
  ui::Size mimagesize() const { return mimagesize_; }
  void setMimagesize(ui::Size size);
  uint64_t imageLocationOfTextType() const { return imageLocationOfTextType_; }
  void setImageLocationOfTextType(uint64_t type);

 protected:
  void layoutSubviews() override;
  // The text's size in the label's font within 100 × 20.
  virtual ui::Size measureText() const;

 private:
  std::shared_ptr<ui::ImageView> m_imageView_;
  std::shared_ptr<ui::Label> m_label_;
  std::string mtext_;
  std::shared_ptr<ui::Image> mimage_;
  std::shared_ptr<ui::Image> mhighlightedImage_;
  ui::Font mfont_ = ui::Font::systemFont(17);
  ui::Color mtextColor_ = ui::Color::black();
  ui::Size mimagesize_;
  uint64_t imageLocationOfTextType_ = 0;
};
