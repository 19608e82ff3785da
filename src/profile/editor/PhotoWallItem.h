#pragma once
// One tile of the photo wall: a picture (or the add tile) that reports taps and, in edit mode,
// can be held, wiggles and is dragged to another place.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Geometry.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Layer;
class LongPressGestureRecognizer;
}  // namespace ui
class PhotoWallItem;

class PhotoWallItemDelegate {
 public:
  virtual ~PhotoWallItemDelegate() = default;
  virtual void photoTaped(PhotoWallItem& item) {}
  virtual void photoMoveFinished(PhotoWallItem& item) {}
};

class PhotoWallItem : public ui::View {
 public:
  static constexpr int64_t kPictureType = 0;
  static constexpr int64_t kAddType = 1;
  static constexpr const char* kWiggleKey = "wiggle";
  static constexpr const char* kHoldHint = "点击图片可删除或替换，长按可拖动替换位置";

  // A tile whose side is the screen width minus 16, divided by 4, at the origin.
  explicit PhotoWallItem(ui::Point origin);

  int64_t getPhotoType() const { return type_; }
  void setPhotoType(int64_t type);
  const std::string& placeholderImageStr() const { return placeholderImageStr_; }
  void setPlaceholderImage(std::string name) { placeholderImageStr_ = std::move(name); }
  // Loads the address with the placeholder (the tile's, else "people_man.png").
  void setPhotoUrl(const std::string& url);
  // "<local>" and a file name: the file of "tempImage" in the documents folder, shown at once;
  // anything else an address, loaded with "people_man.png" meanwhile.
  void SetPhotoUrlWithCache(const std::string& url);
  // Adds (YES) or removes the long press of a picture tile.
  void setEditModel(bool edit);
  // A picture tile slides there in 0.5 s; the add tile jumps.
  void moveToPosition(ui::Point origin);
  // Ends the wiggle of a tile that has wiggled.
  void endWiggle();

  // The long press, state by state, with the touch point in the tile's coordinates.
  void longPress(ui::GestureRecognizerState state, ui::Point touch);
  // A tap on the tile.
  void tapPress();

  const std::shared_ptr<ui::ImageView>& viewPhoto() const { return viewPhoto_; }
  const std::shared_ptr<ui::View>& viewMask() const { return viewMask_; }
  bool wiggle = false;
  bool moved = false;
  ui::Point pointOrigin;
  std::shared_ptr<ui::Layer> viewLayer;
  PhotoWallItemDelegate* delegate = nullptr;

 private:
  int64_t type_ = kPictureType;
  std::string placeholderImageStr_;
  std::shared_ptr<ui::ImageView> viewPhoto_;
  std::shared_ptr<ui::View> viewMask_;
  std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
};
