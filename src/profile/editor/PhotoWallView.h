#pragma once
// A user's profile pictures, at most eight, as square tiles four to a row, followed by an add
// tile. Read-only it only reports taps; in edit mode pictures can be held and dragged to another
// place. The wall keeps no list of its own: its owner applies every change it reports.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "profile/editor/PhotoWallItem.h"
#include "ui/View.h"

namespace ui {
class Image;
class Label;
}  // namespace ui
class PhotoWallView;

class PhotoWallViewDelegate {
 public:
  virtual ~PhotoWallViewDelegate() = default;
  virtual void photoWallPhotoTaped(uint64_t index, PhotoWallView& photoWall) {}
  virtual void photoWallMovePhotoFromIndex(int64_t index, int64_t newIndex) {}
  virtual void photoWallAddAction() {}
  virtual void photoWallDelPhotoAtIndex(int64_t index) {}
  virtual void photoReplacePhotoAtIndex(uint64_t index, const std::string& image,
                                        const std::string& imageName) {}
  virtual void photoAddPhotoAtIndex(const std::string& image, const std::string& imageName) {}
};

class PhotoWallView : public ui::View, public PhotoWallItemDelegate {
 public:
  static constexpr size_t kMaxPhotos = 8;
  static constexpr const char* kFullHint = "最多只可添加8张头像, 长按可拖拽排序";
  static constexpr const char* kAddHint = "点击”+”添加头像, 长按可拖拽排序";

  explicit PhotoWallView(const ui::Rect& frame);

  void setPhotos(const base::Json& photos);
  void setEditModel(bool edit);
  bool isEditModel() const { return isEditModel_; }
  void reloadPhotos(bool moveAddTile);
  void addPhoto(const std::string& image, const std::string& imageName);
  void replacePhotoByIndex(size_t index, const std::string& image, const std::string& imageName);
  void deletePhotoByIndex(size_t index);
  void setAnimationNO();

  // The top-left corner of slot i; slots from 8 on lie beyond the right edge.
  ui::Point getOriginxPoint(size_t index) const;
  static double spaceToPoint(ui::Point point, ui::Point from);
  std::shared_ptr<ui::Image> getHeadPlaceholderImage() const;
  std::string getHeadPlaceholderName() const;

  const std::vector<std::shared_ptr<PhotoWallItem>>& arrayPhotos() const { return arrayPhotos_; }
  const std::shared_ptr<ui::Label>& labelDescription() const { return labelDescription_; }
  void setHintText(const std::string& text);
  int64_t imageW() const { return imageW_; }
  double step() const { return static_cast<double>(imageW_) + 4; }

  PhotoWallViewDelegate* delegate = nullptr;
  int64_t descriptionType = 0;
  bool useCache = false;
  std::string genderStr;
  void setGender(const std::string& gender) { genderStr = gender; }

  void photoTaped(PhotoWallItem& item) override;
  void photoMoveFinished(PhotoWallItem& item) override;

 private:
  void setPicture(PhotoWallItem& item, const std::string& image) const;
  int64_t indexOf(const PhotoWallItem& item) const;

  std::vector<std::shared_ptr<PhotoWallItem>> arrayPhotos_;
  std::shared_ptr<ui::Label> labelDescription_;
  bool isEditModel_ = false;
  int64_t imageW_ = 0;
};
