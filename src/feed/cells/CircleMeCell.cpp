/*
 * Builds the views of a notice row once, in the constructor, and sets none of the notice's own
 * data, which has to be put into the public members for each row. The left column holds the head
 * picture, the middle one starts at x 60, and the right one is placed from the screen's width, not
 * the cell's. The one touch handled here runs from the picture through enterPersonInfoPage to the
 * delegate.
 */
#include "feed/cells/CircleMeCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

CircleMeCell::CircleMeCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().size().width;
  headImgBtn = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  headImgBtn->layer()->setCornerRadius(5);
  headImgBtn->setClipsToBounds(true);
  headImgBtn->setUserInteractionEnabled(true);
  // The tap handler holds a plain pointer and does not keep the cell alive, so the picture must
  // get no taps once the cell is gone.
  auto* self = this;
  headImgBtn->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) { self->enterPersonInfoPage(); }));
  contentView()->addSubview(headImgBtn);

  nickNameLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 7, 120, 20));
  nickNameLabel->setFont(ui::Font::boldSystemFont(13));
  nickNameLabel->setTextColor(ui::Color::rgb255(69, 92, 168));
  nickNameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nickNameLabel);

  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 27, 170, 30));
  titleLabel->setFont(ui::Font::systemFont(14));
  titleLabel->setNumberOfLines(0);
  titleLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel);

  // Shares its origin with titleLabel, so a row shows one or the other; a reused row has to set
  // the hidden state both ways.
  xinImage = std::make_shared<ui::ImageView>(ui::Rect::make(60, 27, 18, 18));
  xinImage->setImage(ui::Image::named("xinxinxin"));
  xinImage->setHidden(true);
  contentView()->addSubview(xinImage);

  contentBox = std::make_shared<ui::View>(ui::Rect::make(W - 75, 10, 65, 60));
  contentBox->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentBox);
  contentsLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 60, 60));
  contentsLabel->setFont(ui::Font::systemFont(12));
  contentsLabel->setTextColor(ui::Color::darkGray());
  contentsLabel->setNumberOfLines(4);
  contentsLabel->setBackgroundColor(ui::Color::clear());
  contentBox->addSubview(contentsLabel);

  // Lies over nearly the same area as contentBox: at a screen width of 320 the box spans x 245 to
  // 310 and the picture 250 to 310.
  contentImageView = std::make_shared<ui::ImageView>(ui::Rect::make(W - 70, 10, 60, 60));
  contentView()->addSubview(contentImageView);

  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 62, 170, 20));
  timeLabel->setFont(ui::Font::systemFont(11));
  timeLabel->setTextColor(ui::Color::gray());
  timeLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(timeLabel);
}

// The 170 is titleLabel's width; the height is unlimited, so a long text is measured whole.
double CircleMeCell::getContentHeigthWithStr(const std::string& text) {
  return ui::TextLayout::measure(text, ui::Font::boldSystemFont(14), {170, ui::TextLayout::kUnlimited}).height;
}

void CircleMeCell::enterPersonInfoPage() {
  if (delegate) delegate->headOnClick(*this);
}
