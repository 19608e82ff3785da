/*
 * Shows one picture, loaded from an address or a local file, and turns touches into calls on its
 * delegate and on the wall around it. A tap goes through tapPress to photoTaped.
 * setEditModel(true) attaches the long press, whose states all pass through longPress: it notes
 * the grip point, shifts the frame with the finger and at the end calls photoMoveFinished, where
 * the wall chooses the new slot and places the tile through moveToPosition. wiggle, moved,
 * viewLayer and pointOrigin carry the state of the drag between calls.
 */
#include "profile/editor/PhotoWallItem.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "media/HandleImage.h"
#include "media/UIImageViewNetImage.h"
#include "profile/editor/PhotoWallView.h"
#include "ui/BasicAnimation.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kPhotoItemLocalMark = "<local>";
constexpr double kPhotoItemWiggleAngle = 0.03;

double photoItemSide() { return (ui::Screen::main().bounds().width() - 16) / 4; }

}  // namespace

PhotoWallItem::PhotoWallItem(ui::Point origin)
    : ui::View(ui::Rect::make(origin.x, origin.y, photoItemSide(), photoItemSide())) {
  setBackgroundColor(ui::Color::clear());
  setExclusiveTouch(true);
  viewPhoto_ = std::make_shared<ui::ImageView>(bounds());
  viewPhoto_->layer()->setCornerRadius(3);
  viewPhoto_->setContentMode(ui::ContentMode::ScaleAspectFill);
  viewPhoto_->setClipsToBounds(true);
  addSubview(viewPhoto_);
  viewMask_ = std::make_shared<ui::View>(bounds());
  viewMask_->setBackgroundColor(ui::Color::black());
  viewMask_->setAlpha(0.6);
  viewMask_->setHidden(true);
  addSubview(viewMask_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(this, "tapPress", [this](ui::GestureRecognizer&) { tapPress(); });
  addGestureRecognizer(tap);
}

void PhotoWallItem::setPhotoType(int64_t type) {
  type_ = type;
  if (type == kAddType) viewPhoto_->setImage(ui::Image::named("addpicbtn4"));
}

void PhotoWallItem::setPhotoUrl(const std::string& url) {
  // The placeholder name is read at the moment of the call, so setPlaceholderImage has to come
  // first, as in PhotoWallView::setPhotos.
  const std::string placeholder =
      GameCommon::isEmtity(placeholderImageStr_) ? "people_man.png" : placeholderImageStr_;
  UIImageViewNetImage::setImageWithURL(*viewPhoto_, url, ui::Image::named(placeholder));
}

void PhotoWallItem::SetPhotoUrlWithCache(const std::string& url) {
  if (url.find(kPhotoItemLocalMark) == std::string::npos) {
    UIImageViewNetImage::setImageWithURL(*viewPhoto_, url, ui::Image::named("people_man.png"));
    return;
  }
  // The mark is seven characters long, so "<local>a.jpg" gives "a.jpg"; the mark alone gives an
  // empty name, and no file is opened.
  const std::string name = url.size() > 7 ? url.substr(7) : std::string();
  std::shared_ptr<ui::Image> picture;
  // The name stays inside the folder.
  if (!name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
      name.find('\0') == std::string::npos) {
    std::ifstream in(base::Folders::documents() / "tempImage" / name, std::ios::binary);
    if (in) {
      std::ostringstream bytes;
      bytes << in.rdbuf();
      picture = ui::Image::fromBytes(bytes.str());
    }
  }
  // An earlier network load for this view could finish later and replace the local picture, so it
  // is cancelled first. picture is null here if the name was refused or the file did not open.
  UIImageViewNetImage::cancelCurrentImageLoad(*viewPhoto_);
  viewPhoto_->setImage(HandleImage::image2(picture, {160, 160}));
}

void PhotoWallItem::setEditModel(bool edit) {
  if (edit) {
    longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress_->addTarget(this, "longPress", [this](ui::GestureRecognizer& recognizer) {
      longPress(recognizer.state(), recognizer.locationInView(this));
    });
    addGestureRecognizer(longPress_);
    return;
  }
  // The recognizer is found by its type, and the loop ends at the removal because the list being
  // walked may have changed.
  for (const auto& recognizer : gestureRecognizers()) {
    if (dynamic_cast<ui::LongPressGestureRecognizer*>(recognizer.get())) {
      removeGestureRecognizer(recognizer.get());
      break;
    }
  }
  longPress_.reset();
}

void PhotoWallItem::moveToPosition(ui::Point origin) {
  ui::Rect frame = this->frame();
  frame.origin = origin;
  if (type_ == kAddType) {
    setFrame(frame);
    return;
  }
  ui::View::animate(0.5, [this, frame] { setFrame(frame); });
}

void PhotoWallItem::endWiggle() {
  moved = false;
  // viewLayer stays null until the first long press, so a tile that was never held has nothing to
  // stop.
  if (viewLayer) viewLayer->removeAllAnimations();
}

void PhotoWallItem::tapPress() {
  if (wiggle) {
    endWiggle();
    if (auto* wall = dynamic_cast<PhotoWallView*>(superview())) wall->setHintText(kHoldHint);
  }
  if (delegate) delegate->photoTaped(*this);
}

void PhotoWallItem::longPress(ui::GestureRecognizerState state, ui::Point touch) {
  auto* wall = dynamic_cast<PhotoWallView*>(superview());
  if (wall) {
    wall->setHintText(kHoldHint);
    // The other tiles are stopped before this one starts, so one wiggles at a time; run after
    // addAnimation, this loop would also stop the new wiggle.
    for (const auto& view : wall->subviews()) view->layer()->removeAllAnimations();
  }
  wiggle = true;
  viewLayer = layer();
  auto animation = ui::BasicAnimation::create("transform");
  animation->setDuration(0.2);
  animation->setRepeatCount(std::numeric_limits<float>::max());
  animation->setAutoreverses(true);
  const ui::AffineTransform current = viewLayer->transform();
  animation->setFromValue(current.rotated(-kPhotoItemWiggleAngle));
  animation->setToValue(current.rotated(kPhotoItemWiggleAngle));
  viewLayer->addAnimation(animation, kWiggleKey);

  ui::Point offset{0, 0};
  if (state == ui::GestureRecognizerState::Began) {
    viewMask_->setHidden(false);
    pointOrigin = touch;
    if (wall) wall->bringSubviewToFront(this);
  } else if (state == ui::GestureRecognizerState::Ended) {
    viewMask_->setHidden(true);
    if (delegate) delegate->photoMoveFinished(*this);
    viewLayer->removeAllAnimations();
    moved = false;
    if (wall) wall->setHintText(kHoldHint);
  } else {
    moved = true;
    // touch is measured inside the tile, which has itself moved, so the offset is the step since
    // the last call and not the whole drag. Gripped at (20, 30) and now at (26, 28), the tile
    // moves by (6, -2) and the grip point is under the finger again.
    offset = {touch.x - pointOrigin.x, touch.y - pointOrigin.y};
  }
  ui::Rect frame = this->frame();
  frame.origin.x += offset.x;
  frame.origin.y += offset.y;
  setFrame(frame);
}
