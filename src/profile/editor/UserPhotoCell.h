#pragma once
// A table row that carries a read-only photo wall of a user's pictures.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/TableViewCell.h"

class PhotoWallView;
class PhotoWallViewDelegate;

class UserPhotoCell : public ui::TableViewCell {
 public:
  UserPhotoCell(ui::TableViewCellStyle style, std::string reuseIdentifier,
                PhotoWallViewDelegate* photoDelegate);

  // The picture ids (comma-separated) and the gender ("1" female).
  void setUserPhoto(const std::string& photos, const std::string& gender);
  // The 160 by 160 addresses of the ids that are not empty.
  static base::Json imageToURL(const std::vector<std::string>& imageIds);

  const std::shared_ptr<PhotoWallView>& photoWall() const { return photoWall_; }

 private:
  std::shared_ptr<PhotoWallView> photoWall_;
};
