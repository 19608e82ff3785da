/*
 * Lays out picture tiles in rows of four and keeps their order in arrayPhotos_, whose last entry,
 * once setPhotos has run, is the add tile. setEditModel follows setPhotos, because the tiles built
 * there start without a long press and with the add tile hidden. Adding, deleting and dragging
 * change arrayPhotos_, then call reloadPhotos to move the tiles and resize the wall, and tell the
 * delegate last. useCache and genderStr are read while tiles are built, so they are set before
 * setPhotos.
 */
#include "profile/editor/PhotoWallView.h"

#include <cmath>
#include <cstdio>

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

double photoWallScreenWidth() { return ui::Screen::main().bounds().width(); }

// The slot values travel as "%0f" texts read back as single-precision numbers.
double photoWallSlotValue(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%0f", value);
  return static_cast<float>(std::strtof(text, nullptr));
}

}  // namespace

PhotoWallView::PhotoWallView(const ui::Rect& frame) : ui::View(frame) {
  // The cast drops the fraction: on a 375-point screen 359 / 4 is 89.75, so imageW_ is 89 and
  // step() is 93.
  imageW_ = static_cast<int64_t>((photoWallScreenWidth() - 16) / 4);
  labelDescription_ = std::make_shared<ui::Label>(ui::Rect::make(10, 0, photoWallScreenWidth() - 20, 20));
  labelDescription_->setBackgroundColor(ui::Color::clear());
  labelDescription_->setTextColor(ui::Color::rgb255(153, 153, 153));
  labelDescription_->setFont(ui::Font::systemFont(12));
  labelDescription_->setTextAlignment(ui::TextAlignment::Left);
  labelDescription_->setHidden(true);
  addSubview(labelDescription_);
}

ui::Point PhotoWallView::getOriginxPoint(size_t index) const {
  // At 320 points wide step() is 80, so slot 5 is column 1, row 1, at (84, 84). Slot 8, where the
  // add tile of a full wall goes, is at (324, 84), outside the screen.
  if (index >= kMaxPhotos)
    return {photoWallSlotValue(photoWallScreenWidth() + 4), photoWallSlotValue(imageW_ + 8.0)};
  return {photoWallSlotValue(4 + static_cast<double>(index % 4) * step()),
          photoWallSlotValue(4 + static_cast<double>(index / 4) * step())};
}

double PhotoWallView::spaceToPoint(ui::Point point, ui::Point from) {
  const float dx = static_cast<float>(point.x) - static_cast<float>(from.x);
  const float dy = static_cast<float>(point.y) - static_cast<float>(from.y);
  const float sum = dx * dx + dy * dy;
  return std::sqrt(static_cast<double>(sum));
}

std::string PhotoWallView::getHeadPlaceholderName() const {
  return genderStr == "1" ? "people_woman.png" : "people_man.png";
}

std::shared_ptr<ui::Image> PhotoWallView::getHeadPlaceholderImage() const {
  return ui::Image::named(getHeadPlaceholderName());
}

void PhotoWallView::setHintText(const std::string& text) { labelDescription_->setText(text); }

void PhotoWallView::setPicture(PhotoWallItem& item, const std::string& image) const {
  if (useCache) {
    item.SetPhotoUrlWithCache(image);
  } else {
    item.setPhotoUrl(image);
  }
}

// Tiles are compared by address; -1 means the tile is not in the wall, and the callers then report
// nothing.
int64_t PhotoWallView::indexOf(const PhotoWallItem& item) const {
  for (size_t i = 0; i < arrayPhotos_.size(); ++i) {
    if (arrayPhotos_[i].get() == &item) return static_cast<int64_t>(i);
  }
  return -1;
}

void PhotoWallView::setPhotos(const base::Json& photos) {
  std::vector<std::string> list;
  if (photos.is_array()) {
    for (const auto& photo : photos) {
      if (list.size() == kMaxPhotos) break;
      // An entry without text still takes a place as "", so the tiles after it keep the index they
      // have in the caller's list.
      list.push_back(GameCommon::getNewStringWithId(photo).value_or(""));
    }
  }
  setHintText(list.size() == kMaxPhotos ? kFullHint : kAddHint);
  // Clearing the vector alone would leave the old tiles in the view, so they are taken out of it
  // first.
  for (const auto& item : arrayPhotos_) item->removeFromSuperview();
  arrayPhotos_.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    auto item = std::make_shared<PhotoWallItem>(getOriginxPoint(i));
    item->setPlaceholderImage(getHeadPlaceholderName());
    item->delegate = this;
    setPicture(*item, list[i]);
    addSubview(item);
    arrayPhotos_.push_back(item);
  }
  // An empty list without the cache still gets one tile with the portrait placeholder; it counts
  // as a picture when the height is set below.
  if (list.empty() && !useCache) {
    auto item = std::make_shared<PhotoWallItem>(getOriginxPoint(0));
    item->setPlaceholderImage(getHeadPlaceholderName());
    item->delegate = this;
    item->setPhotoUrl("nourl");
    addSubview(item);
    arrayPhotos_.push_back(item);
  }
  auto add = std::make_shared<PhotoWallItem>(getOriginxPoint(list.size()));
  add->setPhotoType(PhotoWallItem::kAddType);
  add->setHidden(true);
  add->delegate = this;
  // The add tile goes in last because setEditModel, reloadPhotos and addPhoto find it by that
  // position.
  arrayPhotos_.push_back(add);
  addSubview(add);
  const size_t pictures = std::max<size_t>(list.size(), list.empty() && !useCache ? 1 : 0);
  const double rows = pictures <= 4 ? 1 : 2;
  setFrame(ui::Rect::make(0, 0, photoWallScreenWidth(), rows * step() + 4));
}

void PhotoWallView::setEditModel(bool edit) {
  isEditModel_ = edit;
  if (!arrayPhotos_.empty()) arrayPhotos_.back()->setHidden(!edit);
  labelDescription_->setHidden(!edit);
  for (size_t i = 0; i + 1 < arrayPhotos_.size(); ++i) arrayPhotos_[i]->setEditModel(edit);
  reloadPhotos(false);
}

void PhotoWallView::reloadPhotos(bool moveAddTile) {
  const size_t n = arrayPhotos_.size();
  // The add tile moves only on request, since a drag leaves the number of tiles unchanged. The
  // test for zero keeps n - 1 from wrapping round.
  const size_t moving = moveAddTile ? n : (n == 0 ? 0 : n - 1);
  for (size_t i = 0; i < moving; ++i) arrayPhotos_[i]->moveToPosition(getOriginxPoint(i));
  double height = 0;
  if (isEditModel_) {
    // The add tile counts here but not in the read-only branch: four pictures make n = 5, so two
    // rows while editing and one otherwise. With step() at 80 that is a height of 184 against 84,
    // and the hint starts at 161.
    const double rows = n <= 4 ? 1 : 2;
    height = rows * step() + 24;
    ui::Rect hint = labelDescription_->frame();
    hint.origin.y = height - 23;
    labelDescription_->setFrame(hint);
  } else {
    if (n > 0) arrayPhotos_.back()->setHidden(true);
    const double rows = (n == 0 ? 0 : n - 1) <= 4 ? 1 : 2;
    height = rows * step() + 4;
  }
  setFrame(ui::Rect::make(0, 0, photoWallScreenWidth(), height));
}

void PhotoWallView::addPhoto(const std::string& image, const std::string& imageName) {
  const size_t at = arrayPhotos_.empty() ? 0 : arrayPhotos_.size() - 1;
  auto item = std::make_shared<PhotoWallItem>(getOriginxPoint(at));
  item->delegate = this;
  setPicture(*item, image);
  item->setEditModel(isEditModel_);
  arrayPhotos_.insert(arrayPhotos_.begin() + static_cast<std::ptrdiff_t>(at), item);
  addSubview(item);
  reloadPhotos(true);
  if (delegate) delegate->photoAddPhotoAtIndex(image, imageName);
}

void PhotoWallView::replacePhotoByIndex(size_t index, const std::string& image,
                                        const std::string& imageName) {
  if (index >= arrayPhotos_.size()) return;
  setPicture(*arrayPhotos_[index], image);
  if (delegate) delegate->photoReplacePhotoAtIndex(index, image, imageName);
}

void PhotoWallView::deletePhotoByIndex(size_t index) {
  if (index >= arrayPhotos_.size()) return;
  arrayPhotos_[index]->removeFromSuperview();
  arrayPhotos_.erase(arrayPhotos_.begin() + static_cast<std::ptrdiff_t>(index));
  reloadPhotos(true);
  if (delegate) delegate->photoWallDelPhotoAtIndex(static_cast<int64_t>(index));
}

void PhotoWallView::setAnimationNO() {
  for (const auto& item : arrayPhotos_) {
    item->layer()->removeAllAnimations();
    item->moved = false;
    item->wiggle = false;
  }
  setHintText(kAddHint);
}

void PhotoWallView::photoTaped(PhotoWallItem& item) {
  if (!delegate) return;
  if (item.getPhotoType() == PhotoWallItem::kAddType) {
    delegate->photoWallAddAction();
    return;
  }
  const int64_t index = indexOf(item);
  if (index >= 0) delegate->photoWallPhotoTaped(static_cast<uint64_t>(index), *this);
}

void PhotoWallView::photoMoveFinished(PhotoWallItem& item) {
  const int64_t from = indexOf(item);
  if (from < 0) return;
  const ui::Point origin = item.frame().origin;
  const size_t n = arrayPhotos_.size();
  size_t best = 0;
  double bestDistance = -1;
  // The last entry, the add tile, is no candidate, so best is at most n - 2 and the insertion
  // below leaves the add tile at the end. Of equally near slots the first wins.
  for (size_t i = 0; i + 1 < n; ++i) {
    const double distance = spaceToPoint(origin, getOriginxPoint(i));
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  auto held = arrayPhotos_[static_cast<size_t>(from)];
  // best is the index after the move: with A B C D and A dropped at slot 2, the erase gives B C D
  // and the insert B C A D.
  arrayPhotos_.erase(arrayPhotos_.begin() + from);
  arrayPhotos_.insert(arrayPhotos_.begin() + static_cast<std::ptrdiff_t>(best), held);
  reloadPhotos(false);
  if (delegate) delegate->photoWallMovePhotoFromIndex(from, static_cast<int64_t>(best));
}
