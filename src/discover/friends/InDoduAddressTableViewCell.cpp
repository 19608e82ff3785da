/*
 * Lays out a 60-point contact row and passes a tap on its button to the delegate, together with
 * the row's position and the list it belongs to.
 */
#include "discover/friends/InDoduAddressTableViewCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

InDoduAddressTableViewCell::InDoduAddressTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::whiteColor());
  headerImage = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  contentView()->addSubview(headerImage);
  nameL = std::make_shared<ui::Label>(ui::Rect::make(70, 10, 200, 20));
  contentView()->addSubview(nameL);
  photoNoL = std::make_shared<ui::Label>(ui::Rect::make(70, 35, 200, 20));
  photoNoL->setFont(ui::Font::systemFont(14));
  contentView()->addSubview(photoNoL);
  // Ends 10 points before the right edge: with a width of 320 it spans 244 to 310. The screen may
  // set another frame when it fills the row.
  addFriendB = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(width - 76, 18, 66, 24));
  addFriendB->titleLabel()->setFont(ui::Font::systemFont(14));
  // Captures the cell itself, so the handler is valid only while the cell lives.
  addFriendB->addTarget([this](ui::Control&) { inviteFriend(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(addFriendB);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 59, width, 1));
  line->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
  contentView()->addSubview(line);
}

void InDoduAddressTableViewCell::inviteFriend() {
  // Relies on indexPath and isSearch being set again on each reuse, otherwise the tap would name
  // the row shown before. Without a delegate the tap does nothing.
  if (delegate) delegate->DodeAddressCellTouchButtonWithIndexPath(indexPath, isSearch);
}
