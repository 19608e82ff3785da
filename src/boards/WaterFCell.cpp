/*
 * Builds the view tree of one photo cell when it is constructed, then fills only its game icons;
 * the other contents and most frames are left to the owner, through the public view members. The
 * icon views are created once and kept in gameIcons, and both fill methods end in placeIcons,
 * which brings each of them up to date so that nothing from an earlier item stays. Taps run small
 * methods that pass the cell to the delegate.
 */
#include "boards/WaterFCell.h"

#include "app/GameCommon.h"
#include "base/Random.h"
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

// One value goes to all three channels on the 0 to 255 scale, so 24 gives a nearly black text and
// 166 a mid grey.
std::shared_ptr<ui::Label> waterFCellLabel(double grey) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(10));
  label->setTextColor(ui::Color::rgb255(grey, grey, grey));
  return label;
}

// A tap on the view runs the action of the cell; the view is the cell's own and goes with it.
void waterFCellOnTap(ui::View& view, WaterFCell* cell, void (WaterFCell::*action)()) {
  // UIKit-style image views start with touches off, and the recognizer would then get none.
  view.setUserInteractionEnabled(true);
  view.addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      [cell, action](ui::GestureRecognizer&) { (cell->*action)(); }));
}

}  // namespace

WaterFCell::WaterFCell() { setup(); }

void WaterFCell::setup() {
  setBackgroundColor(ui::Color::whiteColor());
  setupView();
  buildLowView();
}

// The dark strip and the text are children of the picture, so they move and hide with it. The
// strip is added first, which keeps it behind the text.
void WaterFCell::setupView() {
  imageView = std::make_shared<ui::ImageView>();
  imageView->setUserInteractionEnabled(true);
  // Seen until the picture arrives.
  imageView->setBackgroundColor(ui::Color::rgb255(static_cast<double>(base::randomInRange(0, 254)),
                                                  static_cast<double>(base::randomInRange(0, 254)),
                                                  static_cast<double>(base::randomInRange(0, 254)), 0.3));
  waterFCellOnTap(*imageView, this, &WaterFCell::tapAction);
  addSubview(imageView);
  backView = std::make_shared<ui::View>();
  backView->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.2));
  imageView->addSubview(backView);
  introduceLB = std::make_shared<ui::Label>();
  introduceLB->setFont(ui::Font::systemFont(10));
  introduceLB->setNumberOfLines(0);
  introduceLB->setBackgroundColor(ui::Color::clear());
  introduceLB->setTextColor(ui::Color::whiteColor());
  imageView->addSubview(introduceLB);
}

void WaterFCell::buildLowView() {
  nameLB = waterFCellLabel(24);
  addSubview(nameLB);

  gameView = std::make_shared<ui::View>();
  gameView->setBackgroundColor(ui::Color::clear());
  // The order of kIconX becomes the order of gameIcons, and placeIcons relies on it: index 0 is
  // the view at 48. With a side of 15 and steps of 18, neighbouring icons are 3 points apart.
  for (double x : kIconX) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(x, 0, kIconSide, kIconSide));
    gameView->addSubview(icon);
    gameIcons.push_back(icon);
  }
  addSubview(gameView);

  lineLB = std::make_shared<ui::View>();
  lineLB->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  addSubview(lineLB);

  headImg = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 20, 20));
  // Half of the 20-point side, so that clipping turns the square picture into a circle.
  headImg->layer()->setCornerRadius(10);
  headImg->setClipsToBounds(true);
  waterFCellOnTap(*headImg, this, &WaterFCell::didNameLB);
  addSubview(headImg);

  zanImage = std::make_shared<ui::ImageView>();
  // The picture and the 10-point button inside it both lead to didZan, so a tap near the button
  // counts too.
  waterFCellOnTap(*zanImage, this, &WaterFCell::didZan);
  addSubview(zanImage);
  zanBtn = std::make_shared<ui::Button>(ui::Rect::make(0, 11.5, 10, 10));
  zanBtn->addTarget([this](ui::Control&) { didZan(); }, ui::ControlEvents::TouchUpInside);
  zanImage->addSubview(zanBtn);
  zanLB = waterFCellLabel(166);
  zanLB->setTextAlignment(ui::TextAlignment::Center);
  zanLB->setBackgroundColor(ui::Color::clear());
  zanImage->addSubview(zanLB);

  commentImage = std::make_shared<ui::ImageView>();
  addSubview(commentImage);
  comentIcon = std::make_shared<ui::ImageView>(ui::Rect::make(0, 12.5, 10, 10));
  comentIcon->setImage(ui::Image::named("commentIconA"));
  commentImage->addSubview(comentIcon);
  commentLB = waterFCellLabel(166);
  commentImage->addSubview(commentLB);
}

// Ids beyond the number of icon views are ignored: five games give three icon ids. The result can
// be handed to setGameIconUIViewWithImage later, which spares the lookup.
std::vector<std::string> WaterFCell::setGameIconUIView(const std::vector<std::string>& gameIds) {
  std::vector<std::string> iconIds;
  for (size_t i = 0; i < gameIds.size() && i < gameIcons.size(); ++i)
    iconIds.push_back(GameCommon::putoutgameIconWithGameId(gameIds[i]));
  placeIcons(iconIds);
  if (gameIds.empty()) return {};
  return iconIds;
}

void WaterFCell::setGameIconUIViewWithImage(const std::vector<std::string>& iconIds) { placeIcons(iconIds); }

// Walks over the views rather than the ids. With two ids, the views at 48 and 30 get their
// pictures and the one at 12 is emptied.
void WaterFCell::placeIcons(const std::vector<std::string>& iconIds) {
  gameView->setHidden(iconIds.empty());
  for (size_t i = 0; i < gameIcons.size(); ++i) {
    ui::ImageView& icon = *gameIcons[i];
    if (i >= iconIds.size()) {
      // A load started for an earlier item could still finish and put its picture into the emptied
      // view, so it is cancelled first.
      UIImageViewNetImage::cancelCurrentImageLoad(icon);
      icon.setImage(nullptr);
    } else if (iconIds[i].empty()) {
      // An empty id has no picture to fetch and gets the built-in one; the cancel keeps an older
      // load from replacing it.
      UIImageViewNetImage::cancelCurrentImageLoad(icon);
      icon.setImage(ui::Image::named("clazz_0"));
    } else {
      UIImageViewNetImage::setImageWithURL(icon, ImageService::getImageUrl3(iconIds[i], 30));
    }
  }
}

// Without a delegate the tap is dropped, as in the two methods below.
void WaterFCell::tapAction() {
  if (delegate_) delegate_->didImageAction(*this);
}

void WaterFCell::didZan() {
  if (delegate_) delegate_->didZanBtnWithCell(*this);
}

void WaterFCell::didNameLB() {
  if (delegate_) delegate_->didUserHeadImgAndNameLB(*this);
}
