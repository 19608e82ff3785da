/*
 * Lays out a channel row 60 points high: a left column 64 wide for a picture or a count with its
 * caption, two lines of text, and a round image at the right. The constructor builds and places
 * the views once from the screen's width; filling them is left to the cell's user.
 */
#include "channels/ChannelListCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

std::shared_ptr<ui::Label> channelListCellLabel(const ui::Rect& frame, double size, ui::Color color,
                                                bool centred) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  if (centred) label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

// The text starts at 64 and is W - 105 wide, so it ends at W - 41, just where the right image
// begins (W - 15 - 26). The picture overlaps the count and caption, so only one side should be
// filled.
ChannelListCell::ChannelListCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  pictureImageView = std::make_shared<ui::ImageView>(ui::Rect::make(19, 17, 26, 26));
  contentView()->addSubview(pictureImageView);
  countLable = channelListCellLabel(ui::Rect::make(0, 14, 64, 20), 20, ui::Color::rgb255(1, 185, 249), true);
  contentView()->addSubview(countLable);
  channelTypeLable =
      channelListCellLabel(ui::Rect::make(0, 36, 64, 12), 10, ui::Color::rgb255(207, 218, 222), true);
  contentView()->addSubview(channelTypeLable);
  nameLable = channelListCellLabel(ui::Rect::make(64, 14, W - 105, 18), 15, ui::Color::black(), false);
  contentView()->addSubview(nameLable);
  contentLable =
      channelListCellLabel(ui::Rect::make(64, 35, W - 105, 10), 10, ui::Color::rgb255(178, 178, 178), false);
  contentView()->addSubview(contentLable);
  headImageView = std::make_shared<ui::ImageView>(ui::Rect::make(W - 15 - 26, 17, 26, 26));
  // Half of 26, which with clipping makes the image a circle.
  headImageView->layer()->setCornerRadius(13);
  headImageView->setClipsToBounds(true);
  contentView()->addSubview(headImageView);
  lineView = std::make_shared<ui::View>(ui::Rect::make(0, 59.5, W, 0.5));
  lineView->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineView);
}

// The button can be null, so the colour is applied during layout, after the base class has done
// its own.
void ChannelListCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // A row swiped open for deleting shows its delete button in grey.
  if (const auto& button = deleteConfirmationButton()) button->setBackgroundColor(ui::Color::gray());
}
