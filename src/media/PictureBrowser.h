#pragma once
// A full-screen browser of pictures laid over the key window (not a pushed page): a black pager
// with one zooming page per picture, a page label and a save-to-album button at the bottom
// right; a single tap closes it. Pictures come as addresses, or as picture ids and local files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/BroadcastView.h"
#include "media/PictureBrowserCellDelegate.h"
#include "ui/BackDismissible.h"
#include "ui/View.h"

class BrowserPicture;
class PictureBrowser;
class PictureBrowserCell;
namespace ui {
class Button;
class ImageView;
class Label;
class Window;
}  // namespace ui

class PictureBrowserDelegate {
 public:
  virtual ~PictureBrowserDelegate() = default;
  // A browser with a delegate leaves its page label alone and reports the page reached here.
  virtual void didScrollToIndex(uint64_t index, PictureBrowser& browser) {}
  virtual void didDisappearOfPictureBrowser(PictureBrowser& browser) {}
};

class PictureBrowser : public ui::View,
                       public BroadcastViewDataSource,
                       public BroadcastViewDelegate,
                       public PictureBrowserCellDelegate,
                       public ui::BackDismissible {
 public:
  static constexpr const char* kCellIdentifier = "BroadcastCell";
  static constexpr int64_t kPageLabelTag = 111;
  static constexpr int64_t kSaveButtonTag = 112;

  // Covers the key window (its first window when none is key), whatever the frame given.
  explicit PictureBrowser(const ui::Rect& frame);
  ~PictureBrowser() override;

  // Not held: the opener outlives the browser it opens, or clears it.
  void setDelegate(PictureBrowserDelegate* delegate) { delegate_ = delegate; }
  // The image view the user tapped: kept, not used.
  void setImageV(std::shared_ptr<ui::ImageView> imageView) { sourceImageView_ = std::move(imageView); }

  // One picture per address.
  void showWithPictureURLs(const std::vector<std::string>& urls, uint64_t atIndex);
  // One picture per id (the full and thumbnail addresses of cloud storage) or per local file
  // under the documents folder.
  void showWithPictureIDs(const std::vector<std::string>& pictureIds, uint64_t atIndex);
  void scrollToIndex(uint64_t index, bool animated);
  // Tells the delegate and leaves the window.
  void disappear();
  // The back keys close the browser as a single tap does.
  bool dismissForBackKey() override;
  Layer backLayer() const override { return Layer::Cover; }

  // The picture of a text: a file when, resolved, it lies inside the documents folder;
  // anything else is a picture id.
  static std::shared_ptr<BrowserPicture> detailPitureURL(const std::string& text);
  // Whether the text names a file that, resolved, lies inside the documents folder.
  static bool isDocumentsFile(const std::string& text);

  const std::vector<std::shared_ptr<BrowserPicture>>& pictures() const { return pictures_; }
  void setPictures(std::vector<std::shared_ptr<BrowserPicture>> pictures);
  uint64_t currentIndex() const { return currentIndex_; }
  const std::shared_ptr<BroadcastView>& mainView();
  const std::shared_ptr<ui::View>& overlayView();
  std::shared_ptr<ui::Label> pageLabel() const;
  std::shared_ptr<ui::Button> saveButton() const;
  // The page on screen for the index, if any.
  std::shared_ptr<PictureBrowserCell> cellAtIndex(uint64_t index) const;

  // Saves the current picture to the photo album (the save button).
  void downloadImageToSystemBrowser();

  uint64_t cellCountOfBroadcastView(BroadcastView& broadcastView) override;
  std::shared_ptr<BroadcastViewCell> broadcastView(BroadcastView& broadcastView, uint64_t cellAtPageIndex) override;
  void didScrollToPageIndex(uint64_t index, BroadcastView& broadcastView) override;
  void didTapForPictureCell(PictureBrowserCell& cell, uint64_t ofIndex) override;

 private:
  void showPictures();
  void showWithAnimated(bool animated);
  void writeToAlbum(const std::string& data);
  static void showSaveResult(bool saved);

  PictureBrowserDelegate* delegate_ = nullptr;
  std::vector<std::shared_ptr<BrowserPicture>> pictures_;
  uint64_t currentIndex_ = 0;
  std::shared_ptr<BroadcastView> mainView_;
  std::shared_ptr<ui::View> overlayView_;
  ui::Window* actionWindow_ = nullptr;
  std::shared_ptr<ui::ImageView> sourceImageView_;
  std::shared_ptr<void> keptDownload_;
};
