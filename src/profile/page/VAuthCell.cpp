/*
 * Adds an 18-point mark to the base field row, spanning x 65 to 83, when the cell is built.
 */
#include "profile/page/VAuthCell.h"

#include "ui/Image.h"
#include "ui/ImageView.h"

VAuthCell::VAuthCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseUserInfoCell(style, std::move(reuseIdentifier)) {
  stateImage = std::make_shared<ui::ImageView>(ui::Rect::make(65, 11, 18, 18));
  stateImage->setImage(ui::Image::named("v_auth"));
  addSubview(stateImage);
}
