#pragma once
// A picture of the group introduction's grid: a cloud picture by its key, or a picture waiting
// for upload, named "<local>" followed by its file name in Documents/tempImage.

#include <memory>
#include <optional>
#include <string>
#include <filesystem>

#include "ui/CollectionViewCell.h"

namespace ui {
class ImageView;
}

class EditPhotoCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kLocalMarker = "<local>";

  explicit EditPhotoCell(const ui::Rect& frame = {});

  // Shows the picture the item names. A "<local>" item is read at once from its file; one whose
  // name is not a plain file name shows nothing.
  void SetPhotoUrlWithCache(const std::string& item);
  // The file of a "<local>" item inside Documents/tempImage, when its name is a plain one.
  static std::optional<std::filesystem::path> localFile(const std::string& item);

  const std::shared_ptr<ui::ImageView>& photoImageView() const { return photoImageView_; }

 private:
  std::shared_ptr<ui::ImageView> photoImageView_;
};
