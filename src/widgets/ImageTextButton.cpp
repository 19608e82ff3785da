/*
 * Lays out a picture and a text as one centred group inside a button. Setters that can affect the
 * layout store the value and lay the button out at once, so the frames are up to date when they
 * return. layoutSubviews does the arithmetic: it measures the text, settles the picture's size and
 * places both by imageLocationOfTextType.
 */
#include "widgets/ImageTextButton.h"

#include "app/NSStringStringFrame.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ImageTextButton::ImageTextButton(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  m_imageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  // Neither subview takes touches, so a tap on the picture or the text reaches the button.
  m_imageView_->setUserInteractionEnabled(false);
  addSubview(m_imageView_);
  m_label_ = std::make_shared<ui::Label>(ui::Rect{});
  m_label_->setBackgroundColor(ui::Color::clear());
  m_label_->setUserInteractionEnabled(false);
  addSubview(m_label_);
  // Takes over the label's real defaults, so that the getters agree with what is drawn before any
  // setter is called.
  mfont_ = m_label_->font();
  mtextColor_ = m_label_->textColor();
}

ImageTextButton::~ImageTextButton() = default;

void ImageTextButton::setMtext(std::string text) {
  mtext_ = std::move(text);
  m_label_->setText(mtext_);
  // layoutIfNeeded acts only on a pending layout, so setNeedsLayout has to come first. The other
  // setters use the same pair.
  setNeedsLayout();
  layoutIfNeeded();
}

void ImageTextButton::setMimage(std::shared_ptr<ui::Image> image) {
  mimage_ = std::move(image);
  m_imageView_->setImage(mimage_);
  setNeedsLayout();
  layoutIfNeeded();
}

void ImageTextButton::setMhighlightedImage(std::shared_ptr<ui::Image> image) {
  mhighlightedImage_ = std::move(image);
  m_imageView_->setHighlightedImage(mhighlightedImage_);
  setNeedsLayout();
  layoutIfNeeded();
}

void ImageTextButton::setMfont(ui::Font font) {
  mfont_ = std::move(font);
  m_label_->setFont(mfont_);
  setNeedsLayout();
  layoutIfNeeded();
}

void ImageTextButton::setMtextColor(ui::Color color) {
  mtextColor_ = color;
  m_label_->setTextColor(color);
}

void ImageTextButton::setMimagesize(ui::Size size) {
  mimagesize_ = size;
  setNeedsLayout();
  layoutIfNeeded();
}

void ImageTextButton::setImageLocationOfTextType(uint64_t type) {
  imageLocationOfTextType_ = type;
  setNeedsLayout();
  layoutIfNeeded();
}

ui::Size ImageTextButton::measureText() const {
  // Measures with the label's font, so setMfont must hand the font to the label before it asks for
  // layout.
  return NSStringStringFrame::boundingRectWithSize(mtext_, {100, 20}, m_label_->font());
}

void ImageTextButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Size text = measureText();
  const double tw = text.width;
  const double th = text.height;
  ui::Size image = mimagesize_;
  // Only the width decides: a positive one takes the set size whole, height included. Otherwise a
  // 60 × 40 picture is drawn at 30 × 20, and no picture counts as zero size.
  if (!(image.width > 0)) {
    image = mimage_ ? ui::Size{mimage_->size().width / 2, mimage_->size().height / 2} : ui::Size{};
  }
  const double iw = image.width;
  const double ih = image.height;
  const double W = frame().width();
  const double H = frame().height();
  ui::Point imageOrigin;
  ui::Point labelOrigin;
  switch (imageLocationOfTextType_) {
    case 1:
      // The text leads and the picture follows it. In a 100 × 40 button with text 40 × 16 and
      // picture 20 × 20 the row is 65 wide, so the text starts at x 17.5 and the picture at 62.5.
      labelOrigin = {(W - (tw + iw + kSideGap)) / 2, (H - th) / 2};
      imageOrigin = {labelOrigin.x + tw + kSideGap, (H - ih) / 2};
      break;
    case 2:
      // Stacked, the same sizes make a column 16 + 20 + 3 = 39 high: the picture starts at y 0.5
      // and the text at 23.5. Each is centred across the width on its own.
      imageOrigin = {(W - iw) / 2, (H - (th + ih + kStackGap)) / 2};
      labelOrigin = {(W - tw) / 2, imageOrigin.y + ih + kStackGap};
      break;
    case 3:
      labelOrigin = {(W - tw) / 2, (H - (th + ih + kStackGap)) / 2};
      imageOrigin = {(W - iw) / 2, labelOrigin.y + th + kStackGap};
      break;
    default:
      imageOrigin = {(W - (tw + iw + kSideGap)) / 2, (H - ih) / 2};
      labelOrigin = {imageOrigin.x + iw + kSideGap, (H - th) / 2};
      break;
  }
  m_imageView_->setFrame(ui::Rect::make(imageOrigin.x, imageOrigin.y, iw, ih));
  m_label_->setFrame(ui::Rect::make(labelOrigin.x, labelOrigin.y, tw, th));
}
