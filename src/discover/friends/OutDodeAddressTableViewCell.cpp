/*
 * Builds a contact row with fixed frames and passes a tap on the invite button to the delegate.
 * The delegate learns the row only from indexPath and isSearch, which the cell stores but does not
 * set itself.
 */
#include "discover/friends/OutDodeAddressTableViewCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

OutDodeAddressTableViewCell::OutDodeAddressTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::whiteColor());
  nameL = std::make_shared<ui::Label>(ui::Rect::make(10, 10, 200, 20));
  nameL->setTextColor(ui::Color::darkGray());
  contentView()->addSubview(nameL);
  photoNoL = std::make_shared<ui::Label>(ui::Rect::make(10, 35, 200, 20));
  photoNoL->setFont(ui::Font::systemFont(14));
  photoNoL->setTextColor(ui::Color::gray());
  contentView()->addSubview(photoNoL);
  // Placed from the right edge: on a screen 320 wide it starts at 262.5 and ends at 310, leaving a
  // margin of 10.
  inviteV = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(width - 57.5, 18, 47.5, 28));
  inviteV->setTitle("", ui::ControlState::Normal);
  inviteV->setBackgroundImage(ui::Image::named("inv_friend_normal"), ui::ControlState::Normal);
  inviteV->setBackgroundImage(ui::Image::named("inv_friend_click"), ui::ControlState::Highlighted);
  inviteV->addTarget([this](ui::Control&) { inviteFriend(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(inviteV);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 59, width, 1));
  line->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
  contentView()->addSubview(line);
}

void OutDodeAddressTableViewCell::inviteFriend() {
  // Reports the values stored at the time of the tap, so a reused cell needs both set again or it
  // names its former row.
  if (delegate) delegate->OutDodeAddressCellTouchButtonWithIndexPath(indexPath, isSearch);
}
