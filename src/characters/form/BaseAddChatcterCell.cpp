/*
 * Builds the shared views of a form row, with positions that fit a height of 44. The value label
 * and the tip label occupy the same place, and showContent decides which of them is visible.
 */
#include "characters/form/BaseAddChatcterCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

BaseAddChatcterCell::BaseAddChatcterCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().size().width;
  // Centred in the row: 13.25 above and below an icon of 17.5 make 44.
  gameImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 13.25, 17.5, 17.5));
  gameImg_->setImage(ui::Image::named("select_server_normal"));
  contentView()->addSubview(gameImg_);

  auto separator = std::make_shared<ui::View>(ui::Rect::make(0, 43.5, w, 0.5));
  separator->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(separator);

  // At a width of 320 the text ends at 292.5, 5 points before the arrow.
  contentTF_ = std::make_shared<ui::Label>(ui::Rect::make(37.5, 0, w - 65, 44));
  contentTF_->setFont(ui::Font::boldSystemFont(15));
  contentTF_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentTF_);

  tipLabel_ = std::make_shared<ui::Label>(ui::Rect::make(37.5, 0, w - 65, 44));
  tipLabel_->setFont(ui::Font::boldSystemFont(15));
  tipLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  tipLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(tipLabel_);

  // A tap on the arrow would ask the label for the keyboard, which a label never takes: the
  // row itself takes the taps that choose.
  rightImageView_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(w - 22.5, 17.75, 12.5, 8.5));
  rightImageView_->setImage(ui::Image::named("arrow_bottom"), ui::ControlState::Normal);
  rightImageView_->setUserInteractionEnabled(false);
  contentView()->addSubview(rightImageView_);
}

// Sets both texts and both hidden flags on every call, so a reused row keeps nothing from its
// former content. The flags are opposites, which keeps the two labels from overlapping.
void BaseAddChatcterCell::showContent(const std::string& content, const std::string& tip) {
  const bool empty = content.empty();
  tipLabel_->setText(tip);
  tipLabel_->setHidden(!empty);
  contentTF_->setText(content);
  contentTF_->setHidden(empty);
}
