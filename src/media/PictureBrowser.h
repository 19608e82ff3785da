#pragma once
// A full-screen browser of pictures laid over the key window (not a pushed page). For now it
// keeps the pictures and the page it was opened at, and tells its delegate when it closes.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/View.h"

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

  const std::vector<std::string>& pictureIds() const { return pictureIds_; }
  int64_t currentIndex() const { return currentIndex_; }

 private:
  PictureBrowserDelegate* delegate_ = nullptr;
  std::vector<std::string> pictureIds_;
  int64_t currentIndex_ = 0;
};
