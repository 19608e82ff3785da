/*
 * Splits a comma-separated id text, turns the ids into picture addresses and hands them to a
 * read-only wall. The gender is set before setPhotos, which chooses the placeholder from it, and
 * setEditModel(false) comes last because it acts on the tiles setPhotos built.
 */
#include "profile/editor/UserPhotoCell.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "net/ImageService.h"
#include "profile/editor/PhotoWallView.h"
#include "ui/Color.h"

UserPhotoCell::UserPhotoCell(ui::TableViewCellStyle style, std::string reuseIdentifier,
                             PhotoWallViewDelegate* photoDelegate)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  photoWall_ = std::make_shared<PhotoWallView>(ui::Rect::make(0, 0, 0, 0));
  photoWall_->descriptionType = 1;
  photoWall_->delegate = photoDelegate;
  photoWall_->setBackgroundColor(ui::Color::rgb255(34, 33, 33));
  photoWall_->setTag(1);
  addSubview(photoWall_);
}

void UserPhotoCell::setUserPhoto(const std::string& photos, const std::string& gender) {
  photoWall_->genderStr = base::integerValue(gender) == 1 ? "1" : "0";
  std::vector<std::string> ids;
  size_t start = 0;
  // The limit includes the size itself, so "a," gives "a" and "", and an empty text gives one
  // empty id; imageToURL drops the empty ones.
  while (start <= photos.size()) {
    const size_t comma = photos.find(',', start);
    ids.push_back(photos.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  photoWall_->setPhotos(imageToURL(ids));
  photoWall_->setEditModel(false);
}

base::Json UserPhotoCell::imageToURL(const std::vector<std::string>& imageIds) {
  base::Json urls = base::Json::array();
  for (const std::string& id : imageIds) {
    if (GameCommon::isEmtity(id)) continue;
    urls.push_back(ImageService::getImageUrlString(id, 160, 160));
  }
  return urls;
}
