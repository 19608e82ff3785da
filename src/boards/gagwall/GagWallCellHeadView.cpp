/*
 * Lays out the strip over a post symmetrically around a pointer picture and reports taps on either
 * user. The constructor builds the frames once from the width it is given; setAnonymous,
 * setFromuserInfo and setTouserInfo then fill in colour, names and pictures, in any order, since
 * they touch separate properties. A tap on a head button or on the name beside it ends in the same
 * action, which the delegate hears when one is set.
 */
#include "boards/gagwall/GagWallCellHeadView.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// A 24-point picture inset by 8 sits centred in its 40-point button; the radius of 12 is half its
// side, which together with the clipping makes it a circle.
std::shared_ptr<ui::ImageView> gagHeadRoundImage() {
  auto image = std::make_shared<ui::ImageView>(ui::Rect::make(8, 8, 24, 24));
  image->layer()->setCornerRadius(12);
  image->setClipsToBounds(true);
  return image;
}

}  // namespace

// The columns hang on L, the pointer's left edge. For a width of 320, L is 148: the pointer spans
// 148 to 172, the head buttons start at 103 and 177, the left name takes 0 to 103 and the right
// one 217 to 320. A change to one offset has to be mirrored on the other side.
GagWallCellHeadView::GagWallCellHeadView(const ui::Rect& frame) : ui::View(frame) {
  const double W = frame.width();
  const double H = frame.height();
  const double L = (W - 24) / 2;
  auto pointer = std::make_shared<ui::ImageView>(ui::Rect::make(L, (H - 11) / 2, 24, 11));
  pointer->setImage(ui::Image::named("nupen_icon.png"));
  addSubview(pointer);

  fromHeadBtn = std::make_shared<ui::Button>(ui::Rect::make(L - 45, 0, 40, 40));
  // The callbacks hold a plain this, so the buttons and labels must not be kept and tapped beyond
  // the life of this view.
  fromHeadBtn->addTarget([this](ui::Control&) { fromBtnAction(); }, ui::ControlEvents::TouchUpInside);
  fromHeadImage = gagHeadRoundImage();
  fromHeadBtn->addSubview(fromHeadImage);
  addSubview(fromHeadBtn);
  fromNameLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 0, L - 45, H));
  fromNameLabel->setTextAlignment(ui::TextAlignment::Right);
  fromNameLabel->setFont(ui::Font::systemFont(12));
  fromNameLabel->setBackgroundColor(ui::Color::clear());
  fromNameLabel->setTextColor(ui::Color::black());
  fromNameLabel->setUserInteractionEnabled(true);
  fromNameLabel->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { fromBtnAction(); }));
  addSubview(fromNameLabel);

  toHeadBtn = std::make_shared<ui::Button>(ui::Rect::make(L + 29, 0, 40, 40));
  toHeadBtn->addTarget([this](ui::Control&) { toBtnAction(); }, ui::ControlEvents::TouchUpInside);
  toHeadImage = gagHeadRoundImage();
  toHeadBtn->addSubview(toHeadImage);
  addSubview(toHeadBtn);
  toNameLabel = std::make_shared<ui::Label>(ui::Rect::make(L + 69, 0, L - 45, H));
  toNameLabel->setTextAlignment(ui::TextAlignment::Left);
  toNameLabel->setFont(ui::Font::systemFont(12));
  toNameLabel->setTextColor(ui::Color::rgb255(69, 92, 168));
  toNameLabel->setBackgroundColor(ui::Color::clear());
  toNameLabel->setUserInteractionEnabled(true);
  toNameLabel->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { toBtnAction(); }));
  addSubview(toNameLabel);

  auto line = std::make_shared<ui::View>(ui::Rect::make(10, H - 0.5, W - 10, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
}

// Any text but "1", the empty one included, gives the same blue as the target's name.
void GagWallCellHeadView::setAnonymous(const std::string& anonymous) {
  fromNameLabel->setTextColor(anonymous == "1" ? ui::Color::rgb255(153, 153, 153) : ui::Color::rgb255(69, 92, 168));
}

void GagWallCellHeadView::setFromuserInfo(const base::Json& user) {
  UIImageViewNetImage::setImageWithURL(*fromHeadImage,
                                       ImageService::getImageStr(GameCommon::fieldText(user, "userImg"), 80),
                                       GameCommon::headPlaceholderImage(GameCommon::fieldText(user, "gender")));
  fromNameLabel->setText(GameCommon::fieldText(user, "nickname"));
}

void GagWallCellHeadView::setTouserInfo(const base::Json& user) {
  const bool someone = !GameCommon::isEmtity(GameCommon::fieldText(user, "userId"));
  UIImageViewNetImage::setImageWithURL(
      *toHeadImage, ImageService::getImageStr(GameCommon::fieldText(user, "userImg"), 80),
      someone ? GameCommon::headPlaceholderImage(GameCommon::fieldText(user, "gender")) : ui::Image::named("nofond.png"));
  toNameLabel->setText(GameCommon::fieldText(user, "nickname"));
}

void GagWallCellHeadView::fromBtnAction() {
  if (delegate_) delegate_->fromUserAction(*this);
}

void GagWallCellHeadView::toBtnAction() {
  if (delegate_) delegate_->toUserAction(*this);
}

void GagWallCellHeadView::tiezhengBtnAction() {
  if (delegate_) delegate_->tiezhengAction(*this);
}
