/*
 * Lays out the parts of a character panel at fixed positions and fills them from one JSON record.
 * The prompt label covers the left half of the screen's width until setCharacterInfo hides it, and
 * nothing here shows it again. ItemInfoViewController owns the view, paints it white and adds the
 * tap that opens the character choice.
 */
#include "teams/info/BottomView.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

BottomView::BottomView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb255(40, 44, 50));
  lowImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 7, 36, 36));
  // Half of 36 would be 18, so 17 gives almost a circle. Without the clipping below, the image
  // would keep its square corners.
  lowImg_->layer()->setCornerRadius(17);
  lowImg_->setClipsToBounds(true);
  addSubview(lowImg_);
  // The text starts at 50, past the picture's right edge at 46, and 55 off the width leaves 5
  // points free on the right.
  titleLabel_ = GameCommon::buildLabelinitWithFrame(ui::Rect::make(50, 9, frame.width() - 55, 15),
                                                    ui::Font::systemFont(15), ui::Color::black(),
                                                    ui::Color::clear(), ui::TextAlignment::Left);
  addSubview(titleLabel_);
  gameIcon_ = std::make_shared<ui::ImageView>(ui::Rect::make(50, 30, 12, 12));
  addSubview(gameIcon_);
  realmLb_ =
      GameCommon::buildLabelinitWithFrame(ui::Rect::make(68, 28, 70, 15), ui::Font::systemFont(10),
                                          ui::Color::gray(), ui::Color::clear(), ui::TextAlignment::Left);
  addSubview(realmLb_);
  topLabel_ = GameCommon::buildLabelinitWithFrame(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width() / 2, 50), ui::Font::boldSystemFont(16),
      ui::Color::gray(), ui::Color::clear(), ui::TextAlignment::Center);
  topLabel_->setText("请选择角色");
  // Added last so that the prompt lies above the still empty picture and labels.
  addSubview(topLabel_);
}

// Repeated calls overwrite the former character in place. The prompt is hidden whatever the fields
// hold, so the caller must check first that there is a character to show.
void BottomView::setCharacterInfo(const base::Json& info) {
  UIImageViewNetImage::setImageWithURL(*lowImg_,
                                       ImageService::getImageStr2(GameCommon::fieldText(info, "img")),
                                       ui::Image::named("clazz_icon"));
  titleLabel_->setText(GameCommon::fieldText(info, "name"));
  UIImageViewNetImage::setImageWithURL(
      *gameIcon_, ImageService::getImageUrl4(
                      GameCommon::putoutgameIconWithGameId(GameCommon::fieldText(info, "gameid"))));
  realmLb_->setText(GameCommon::fieldText(info, "simpleRealm"));
  topLabel_->setHidden(true);
}
