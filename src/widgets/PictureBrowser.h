#pragma once
// A full-screen browser of pictures laid over the key window (not a pushed page). For now it
// keeps the pictures and the page it was opened at, and tells its delegate when it closes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class ImageView;
}

class PictureBrowser;

class PictureBrowserDelegate {
 public:
  virtual ~PictureBrowserDelegate() = default;
  virtual void didDisappearOfPictureBrowser(PictureBrowser& browser) = 0;
};

class PictureBrowser : public ui::View {
 public:
  explicit PictureBrowser(const ui::Rect& frame) : ui::View(frame) {}

  // Not held: the opener outlives the browser it opens.
  void setDelegate(PictureBrowserDelegate* delegate) { delegate_ = delegate; }
  // Lays the browser over the key window, opened at the index (the first page when the index
  // is outside the list).
  void showWithPictureIDs(std::vector<std::string> pictureIds, int64_t index);
  // Takes the browser off the window and tells the delegate.
  void dismiss();
  // The tapped picture the browser opens from (not held).
  void setImageV(const std::shared_ptr<ui::ImageView>& imageV) { imageV_ = imageV; }
  std::shared_ptr<ui::ImageView> imageV() const { return imageV_.lock(); }

  const std::vector<std::string>& pictureIds() const { return pictureIds_; }
  int64_t currentIndex() const { return currentIndex_; }

 private:
  PictureBrowserDelegate* delegate_ = nullptr;
  std::vector<std::string> pictureIds_;
  int64_t currentIndex_ = 0;
  std::weak_ptr<ui::ImageView> imageV_;
};
