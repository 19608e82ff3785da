/*
 * Creates and places the views of a character row, leaving pictures, texts and the separator's
 * visibility to whoever fills the row. Positions are for a row 60 high and follow the screen
 * width.
 */
#include "discover/search/RoleCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

std::shared_ptr<ui::ImageView> roleCellPicture(const ui::Rect& frame) {
  auto view = std::make_shared<ui::ImageView>(frame);
  view->layer()->setCornerRadius(5);
  // Without clipping the picture would show square corners despite the radius.
  view->setClipsToBounds(true);
  return view;
}

}  // namespace

RoleCell::RoleCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().bounds().width();
  glazzImgView = roleCellPicture(ui::Rect::make(16, 10, 40, 40));
  contentView()->addSubview(glazzImgView);

  roleLabel = std::make_shared<ui::Label>(ui::Rect::make(66, 8, w - 130, 20));
  roleLabel->setFont(ui::Font::named("Helvetica-Bold", 15));
  roleLabel->setTextColor(ui::Color::black());
  roleLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(roleLabel);

  genderImgView = std::make_shared<ui::ImageView>(ui::Rect::make(66, 36, 13, 13));
  contentView()->addSubview(genderImgView);

  // Starts at the position for a bound character, leaving room for the gender icon at 66 to 79. It
  // ends at w - 64, as roleLabel does, 14 short of the head picture: on a screen 320 wide that is
  // 256 against 270.
  nickNameLabel = std::make_shared<ui::Label>(ui::Rect::make(kBoundNickX, 28, w - 150, 30));
  nickNameLabel->setFont(ui::Font::systemFont(14));
  nickNameLabel->setTextColor(ui::Color::white(153.0 / 255));
  nickNameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nickNameLabel);

  headImgBtn = roleCellPicture(ui::Rect::make(w - 50, 6, 40, 40));
  contentView()->addSubview(headImgBtn);

  // A hairline on the row's last half point, 59.5 to 60; it stays hidden until the list shows it.
  lineLabel1 = std::make_shared<ui::Label>(ui::Rect::make(0, 59.5, w, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::white(232.0 / 255));
  lineLabel1->setHidden(true);
  contentView()->addSubview(lineLabel1);
}
