#include "groups/EditPhotoCell.h"

#include "base/Folders.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

EditPhotoCell::EditPhotoCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
  photoImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, frame.width(), frame.height()));
  photoImageView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                       ui::AutoresizingMask::FlexibleHeight);
  contentView()->addSubview(photoImageView_);
}

std::optional<std::filesystem::path> EditPhotoCell::localFile(const std::string& item) {
  const std::string marker = kLocalMarker;
  if (item.rfind(marker, 0) != 0) return std::nullopt;
  const std::string name = item.substr(marker.size());
  // A plain file name of the folder only: the items come from the group's record, which any
  // manager of the group writes.
  if (name.find("..") != std::string::npos || !base::isSafeFileName(name)) return std::nullopt;
  return base::safeJoin(base::Folders::documents() / "tempImage", name);
}

void EditPhotoCell::SetPhotoUrlWithCache(const std::string& item) {
  if (item.find(kLocalMarker) == std::string::npos) {
    UIImageViewNetImage::setImageWithURL(*photoImageView_,
                                         ImageService::getImageUrl3(base::Json(item), 160),
                                         MImageCache::sharedImageCache().imageFromKey("placeholder.png"));
    return;
  }
  // Any earlier load of the reused cell must not land over this picture.
  UIImageViewNetImage::setImageWithURL(*photoImageView_, ImageUrl{});
  const auto file = localFile(item);
  photoImageView_->setImage(file ? ui::Image::fromFile(*file) : nullptr);
}
