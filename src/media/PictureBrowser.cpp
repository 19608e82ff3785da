#include "widgets/PictureBrowser.h"

#include "ui/Window.h"

void PictureBrowser::showWithPictureIDs(std::vector<std::string> pictureIds, int64_t index) {
  pictureIds_ = std::move(pictureIds);
  currentIndex_ = index >= 0 && index < static_cast<int64_t>(pictureIds_.size()) ? index : 0;
  if (ui::Window* window = ui::Window::keyWindow()) {
    setFrame(window->bounds());
    window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  }
}

void PictureBrowser::dismiss() {
  auto keep = shared_from_this();
  removeFromSuperview();
  if (delegate_) delegate_->didDisappearOfPictureBrowser(*this);
}
