/*
 * Lays a pager of pictures over a window and saves the current one to the photo album. The show
 * calls turn texts into BrowserPicture objects, number them, reload the pager and scroll it, and
 * only then add the browser to the window. The pager asks back for the page count and the cells,
 * and reports the page reached, which becomes currentIndex_, the picture that the save button
 * works on. Browser and cells share the BrowserPicture objects: a cell sets isLoaded, and saving
 * refuses a picture without it.
 */
#include "media/PictureBrowser.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "device/ImagePicker.h"
#include "media/BrowserPicture.h"
#include "media/MImageDownloader.h"
#include "media/PictureBrowserCell.h"
#include "net/ImageService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

// Resolves both paths first, so that ".." and symbolic links count for where they lead, then
// compares them part by part. With documents at /a/docs, "/a/docs/x.jpg" passes, "/a/docs/../b"
// resolves to "/a/b" and fails, and "/a/docs2/x.jpg" fails although it begins with the same
// characters. The file need not exist.
bool PictureBrowser::isDocumentsFile(const std::string& text) {
  // An embedded NUL would end the path early for system calls that take C strings, so the path
  // checked and the file opened could differ.
  if (text.empty() || text.find('\0') != std::string::npos) return false;
  std::error_code error;
  const std::filesystem::path documents = std::filesystem::weakly_canonical(base::Folders::documents(), error);
  if (error) return false;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::path(text), error);
  // weakly_canonical can leave a path relative when no leading part of it exists, as with a bare
  // picture id; such a text is not a file here.
  if (error || !resolved.is_absolute()) return false;
  auto inside = resolved.begin();
  for (auto part = documents.begin(); part != documents.end(); ++part, ++inside) {
    if (inside == resolved.end() || *inside != *part) return false;
  }
  // At least one part must remain after the folder's own parts, so the documents folder itself
  // does not pass.
  return inside != resolved.end();
}

PictureBrowser::PictureBrowser(const ui::Rect&) {
  actionWindow_ = ui::Window::keyWindow();
  if (!actionWindow_) {
    const auto windows = ui::Window::windows();
    if (!windows.empty()) actionWindow_ = windows.front();
  }
  // Without a window the screen's size still gives a usable frame, but showWithAnimated() will
  // then show nothing.
  const ui::Size size = actionWindow_ ? actionWindow_->bounds().size : ui::Screen::main().size();
  setFrame(ui::Rect::make(0, 0, size.width, size.height));
  setBackgroundColor(ui::Color::black());
  // The pager goes in first so that the overlay lies above it. mainView() adds itself as a subview
  // when it creates the pager; overlayView() does not, hence the explicit call.
  mainView();
  addSubview(overlayView());
}

// The pager is shared and holds plain pointers to the browser. Anyone still holding the pager must
// not have it call a destroyed browser.
PictureBrowser::~PictureBrowser() {
  if (mainView_) {
    mainView_->setDataSource(nullptr);
    mainView_->setDelegate(nullptr);
  }
}

const std::shared_ptr<BroadcastView>& PictureBrowser::mainView() {
  if (!mainView_) {
    mainView_ = std::make_shared<BroadcastView>(bounds());
    mainView_->setBackgroundColor(ui::Color::black());
    mainView_->setDataSource(this);
    mainView_->setDelegate(this);
    addSubview(mainView_);
  }
  return mainView_;
}

const std::shared_ptr<ui::View>& PictureBrowser::overlayView() {
  if (!overlayView_) {
    // The box of 130 by 44 sits in the bottom right corner. On a screen 390 wide it starts at 260,
    // the label covers 290 to 330 and the button 340 to 380, which leaves 10 at the edge.
    const double screenWidth = ui::Screen::main().size().width;
    overlayView_ = std::make_shared<ui::View>(ui::Rect::make(screenWidth - 130, bounds().size.height - 44, 130, 44));
    overlayView_->setBackgroundColor(ui::Color::clear());
    auto label = std::make_shared<ui::Label>(ui::Rect::make(130 - 100, 0, 40, 44));
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::systemFont(14));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTag(kPageLabelTag);
    overlayView_->addSubview(label);
    auto save = std::make_shared<ui::Button>(ui::Rect::make(130 - 50, 0, 40, 40));
    save->setTag(kSaveButtonTag);
    const auto icon = ui::Image::named("picture_download_icon");
    save->setImage(icon, ui::ControlState::Normal);
    // An icon that could not be found is used as it is, since there is nothing to tint.
    const auto grey = icon->isEmpty() ? icon : icon->tinted(ui::Color::white(0.83));
    save->setImage(grey, ui::ControlState::Highlighted);
    save->setImage(grey, ui::ControlState::Disabled);
    auto* self = this;  // the button lives inside the browser
    save->addTarget([self](ui::Control&) { self->downloadImageToSystemBrowser(); }, ui::ControlEvents::TouchUpInside);
    overlayView_->addSubview(save);
  }
  return overlayView_;
}

// Finds the label by its tag and returns an owning pointer. The cast is unchecked, so no other
// kind of view in the overlay may carry this tag; the same goes for saveButton().
std::shared_ptr<ui::Label> PictureBrowser::pageLabel() const {
  if (!overlayView_) return nullptr;
  ui::View* found = overlayView_->viewWithTag(kPageLabelTag);
  return found ? std::static_pointer_cast<ui::Label>(found->shared_from_this()) : nullptr;
}

std::shared_ptr<ui::Button> PictureBrowser::saveButton() const {
  if (!overlayView_) return nullptr;
  ui::View* found = overlayView_->viewWithTag(kSaveButtonTag);
  return found ? std::static_pointer_cast<ui::Button>(found->shared_from_this()) : nullptr;
}

// Searches only the cells on screen, by tag: index 3 looks for kPageTagBase + 3. A page that is
// scrolled away gives nullptr even though its picture exists.
std::shared_ptr<PictureBrowserCell> PictureBrowser::cellAtIndex(uint64_t index) const {
  if (!mainView_) return nullptr;
  for (const auto& cell : mainView_->visibleCells()) {
    if (cell->tag() == BroadcastView::kPageTagBase + static_cast<int64_t>(index)) {
      return std::dynamic_pointer_cast<PictureBrowserCell>(cell);
    }
  }
  return nullptr;
}

// A local file gets no thumbnail address, as it is read directly. A picture id gets its full
// address and one of 160 by 160, which the cell can show while the full picture loads.
std::shared_ptr<BrowserPicture> PictureBrowser::detailPitureURL(const std::string& text) {
  auto picture = std::make_shared<BrowserPicture>();
  if (isDocumentsFile(text)) {
    picture->url = text;
    picture->isLocal = true;
    return picture;
  }
  picture->url = ImageService::getImgUrl(base::Json(text));
  picture->smallurl = ImageService::getImageUrl(base::Json(text), 160, 160);
  return picture;
}

void PictureBrowser::showWithPictureURLs(const std::vector<std::string>& urls, uint64_t atIndex) {
  std::vector<std::shared_ptr<BrowserPicture>> pictures;
  for (const auto& url : urls) {
    auto picture = std::make_shared<BrowserPicture>();
    picture->url = url;
    pictures.push_back(std::move(picture));
  }
  // The pictures must be in place before reloadData(), because the pager takes its page count from
  // them.
  setPictures(std::move(pictures));
  mainView()->reloadData();
  mainView_->scrollToPageIndex(atIndex, false);
  showWithAnimated(true);
}

void PictureBrowser::showWithPictureIDs(const std::vector<std::string>& pictureIds, uint64_t atIndex) {
  std::vector<std::shared_ptr<BrowserPicture>> pictures;
  for (const auto& id : pictureIds) pictures.push_back(detailPitureURL(id));
  setPictures(std::move(pictures));
  mainView()->reloadData();
  mainView_->scrollToPageIndex(atIndex, false);
  showWithAnimated(true);
}

// The comparison is by pointer, so new objects with the same addresses count as a new list. Each
// picture is told its position, which the cell hands back when it is tapped; null entries are kept
// but get no index.
void PictureBrowser::setPictures(std::vector<std::shared_ptr<BrowserPicture>> pictures) {
  if (pictures == pictures_) return;
  pictures_ = std::move(pictures);
  for (size_t i = 0; i < pictures_.size(); ++i) {
    if (pictures_[i]) pictures_[i]->index = i;
  }
}

// Shows nothing for an empty list, a list with a null entry, or when no window was found. The
// browser must already be owned by a shared_ptr, since shared_from_this() throws otherwise.
void PictureBrowser::showWithAnimated(bool) {
  if (pictures_.empty()) return;
  for (const auto& picture : pictures_) {
    if (!picture) return;
  }
  if (!actionWindow_) return;
  actionWindow_->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void PictureBrowser::scrollToIndex(uint64_t index, bool animated) { mainView()->scrollToPageIndex(index, animated); }

void PictureBrowser::disappear() {
  // Leaving the superview, or something the delegate does, may drop the last other reference; this
  // one keeps the browser alive until the function ends.
  auto keep = shared_from_this();
  if (delegate_) delegate_->didDisappearOfPictureBrowser(*this);
  removeFromSuperview();
}

uint64_t PictureBrowser::cellCountOfBroadcastView(BroadcastView&) { return pictures_.size(); }

// Takes a used cell from the pager when it has one and builds a new one otherwise. The delegate is
// set only on creation, since a reused cell still has it.
std::shared_ptr<BroadcastViewCell> PictureBrowser::broadcastView(BroadcastView& broadcastView, uint64_t index) {
  auto cell = std::dynamic_pointer_cast<PictureBrowserCell>(broadcastView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = std::make_shared<PictureBrowserCell>(kCellIdentifier);
    cell->setDelegate(this);
  }
  if (index < pictures_.size()) {
    // The frame comes before the picture, because loading a picture places the tip and the
    // indicator from the cell's bounds.
    cell->setFrame(ui::Rect::make(0, 0, bounds().size.width, bounds().size.height));
    cell->setPicture(pictures_[index]);
  }
  return cell;
}

void PictureBrowser::didScrollToPageIndex(uint64_t index, BroadcastView&) {
  currentIndex_ = index;
  if (delegate_) {
    delegate_->didScrollToIndex(index, *this);
    return;
  }
  if (auto label = pageLabel()) {
    // Index 1 of 5 pictures reads "2/5"; a single picture gets an empty label.
    label->setText(pictures_.size() >= 2 ? fmt::format("{}/{}", index + 1, pictures_.size()) : std::string());
  }
}

void PictureBrowser::didTapForPictureCell(PictureBrowserCell&, uint64_t) { disappear(); }

bool PictureBrowser::dismissForBackKey() {
  disappear();
  return true;
}

// Takes the picture's bytes from the nearest place: the local file, then the downloader's cache
// file, then a new download. A picture that its cell has not yet shown is not saved.
void PictureBrowser::downloadImageToSystemBrowser() {
  if (currentIndex_ >= pictures_.size()) return;
  const auto picture = pictures_[currentIndex_];
  if (!picture || !picture->isLoaded) return;
  if (picture->isLocal) {
    // A file that cannot be read becomes an empty string, which writeToAlbum() reports as a failed
    // save.
    writeToAlbum(base::readFile(picture->url).value_or(std::string()));
    return;
  }
  const std::string url = picture->url;
  if (auto stored = base::readFile(MImageDownloader::cacheFileForURL(url))) {
    writeToAlbum(*stored);
    return;
  }
  auto button = saveButton();
  // Disabled until the download answers, so that repeated taps do not start it again.
  if (button) button->setEnabled(false);
  std::weak_ptr<ui::View> weak = weak_from_this();
  // This holder lets the callback own the load that calls it, besides the browser's own reference
  // in keptDownload_. The reset at the start of the callback gives that ownership up. The browser
  // itself is held weakly, so a pending download does not keep a closed browser alive.
  auto load = std::make_shared<std::shared_ptr<MImageDownloader::Load>>();
  *load = MImageDownloader::sharedDownloader().loadImage(url, [weak, url, load](const std::shared_ptr<ui::Image>&) {
    load->reset();
    auto browser = std::static_pointer_cast<PictureBrowser>(weak.lock());
    if (!browser) return;
    browser->keptDownload_.reset();
    if (auto button = browser->saveButton()) button->setEnabled(true);
    if (auto stored = base::readFile(MImageDownloader::cacheFileForURL(url))) browser->writeToAlbum(*stored);
  });
  keptDownload_ = *load;
}

// Decodes the bytes and writes them again as a JPEG at full quality, whatever format they came in.
// Empty or undecodable data and a failed write each end in the failure message.
void PictureBrowser::writeToAlbum(const std::string& data) {
  const auto image = data.empty() ? nullptr : ui::Image::fromBytes(data);
  if (!image || image->isEmpty()) {
    showSaveResult(false);
    return;
  }
  // A new name for each save, so that two saves under way never share a file.
  const std::filesystem::path file = base::Folders::temporary() / ("album-" + base::uuidHex32() + ".jpg");
  if (!base::Folders::ensure(file.parent_path()) || !base::writeFileAtomically(file, image->jpegData(1.0))) {
    showSaveResult(false);
    return;
  }
  // The album is handed a path, so the file is removed only once it has answered. A failed removal
  // does not change the result shown. The callback uses nothing of the browser, which may be
  // closed by then.
  device::ImagePicker::saveImageToPhotosAlbum(file, [file](bool saved) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    showSaveResult(saved);
  });
}

void PictureBrowser::showSaveResult(bool saved) {
  const std::string message = saved ? fmt::format("已保存至相册{}", "") : fmt::format("保存图片失败{}", "");
  auto alert = std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定");
  alert->show();
}
