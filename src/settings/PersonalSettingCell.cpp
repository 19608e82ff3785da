/*
 * Puts the shared sign-out button in a row and hands its tap to the delegate.
 */
#include "settings/PersonalSettingCell.h"

#include "settings/views/LogOutCell.h"
#include "widgets/ZVButton.h"

PersonalSettingCell::PersonalSettingCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // Built as the sign-out row of the personal settings is.
  logOutBtn = LogOutCell::makeLogOutButton();
  // The plain this requires that the button isn't tapped after the cell is gone.
  logOutBtn->addTarget([this](ui::Control& sender) { logoutAction(&sender); }, ui::ControlEvents::TouchUpInside);
  addSubview(logOutBtn);
}

void PersonalSettingCell::logoutAction(ui::Control*) {
  // A tap without a delegate is ignored.
  if (delegate_ != nullptr) delegate_->logOut(*this);
}
