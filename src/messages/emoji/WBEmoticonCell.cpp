/*
 * Shows one of three things in a cell: an emoticon's picture, the delete key or the send key. The
 * setters record what the cell stands for and call updateContent, which picks the view to show.
 * Pictures come from pictureFor, which draws emoji as text and loads other emoticons from the
 * bundle's folders through the shared image cache. Layout only centres the two subviews and
 * doesn't depend on which of them is visible.
 */
#include "messages/emoji/WBEmoticonCell.h"

#include <filesystem>

#include "messages/emoji/WBStatusHelper.h"
#include "app/MImageCache.h"
#include "messages/emoji/WBEmoticonGroup.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace fs = std::filesystem;

namespace {

// Draws the character into a 32 point square at the screen's scale, so that an emoji can go
// through the same image view as a picture file. An empty string, which emojiText gives for an
// unusable code, yields no image.
std::shared_ptr<ui::Image> emojiPicture(const std::string& character) {
  if (character.empty()) return nullptr;
  auto context = ui::GraphicsContext::makeImageContext({32, 32}, ui::Screen::main().scale(), false);
  context->drawText(character, ui::Rect::make(0, 2, 32, 30), ui::Font::systemFont(26), ui::Color::black(),
                    ui::LineBreakMode::Clip, ui::TextAlignment::Center);
  return context->makeImage();
}

// The file of a picture name in a folder: the screen scale's variant ("name@2x.png"), else as named.
std::optional<fs::path> pictureFile(const fs::path& folder, const std::string& png) {
  const fs::path name(png);
  const int scale = static_cast<int>(ui::Screen::main().scale());
  // With an error_code, is_regular_file answers false for a path it can't examine instead of
  // throwing, so the search just moves on.
  std::error_code error;
  const fs::path scaled = folder / (name.stem().string() + "@" + std::to_string(scale) + "x" + name.extension().string());
  if (fs::is_regular_file(scaled, error)) return scaled;
  if (fs::is_regular_file(folder / name, error)) return folder / name;
  return std::nullopt;
}

// Accepts a name only if it can stand as a single path component. A slash or ".." would let the
// joined path leave the emoticon folder.
bool safeName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
         name != "." && name != "..";
}

}  // namespace

std::shared_ptr<ui::Image> WBEmoticonCell::pictureFor(const WBEmoticon& emoticon) {
  if (emoticon.type == 1) return emojiPicture(emoticon.emojiText());
  // The emoticon holds its group weakly; once the group is gone there is no folder to look in, and
  // the result is null.
  auto group = emoticon.group.lock();
  const auto& bundle = WBStatusHelper::emoticonBundle();
  if (!group || !bundle || !safeName(group->groupID) || !safeName(emoticon.png)) return nullptr;
  auto file = pictureFile(*bundle / group->groupID, emoticon.png);
  if (!file) file = pictureFile(*bundle / "additional" / group->groupID, emoticon.png);
  if (!file) return nullptr;
  // The key is the full path found, so equal file names in two groups, or in the main and
  // "additional" folders, get separate cache entries.
  const std::string key = "emoticon:" + file->string();
  auto& cache = MImageCache::sharedImageCache();
  if (auto cached = cache.cachedImage(key)) return cached;
  auto image = ui::Image::fromFile(*file);
  // A file that fails to load is not cached, so the next call tries it again.
  if (!image || image->isEmpty()) return nullptr;
  cache.storeImage(key, image);
  return image;
}

WBEmoticonCell::WBEmoticonCell() {
  imageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 32, 32));
  imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  contentView()->addSubview(imageView);
  sendImageView = std::make_shared<ui::Button>(ui::Rect::make(0, 0, 50, 32));
  sendImageView->layer()->setCornerRadius(3);
  sendImageView->setClipsToBounds(true);
  sendImageView->setBackgroundColor(ui::Color::rgb255(33, 159, 255));
  sendImageView->setTitle(std::string("发送"), ui::ControlState::Normal);
  sendImageView->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  sendImageView->titleLabel()->setFont(ui::Font::systemFont(12));
  // The button is only a drawing of the key: with interaction off it takes no touches itself, and
  // the tap is handled for the whole cell.
  sendImageView->setUserInteractionEnabled(false);
  sendImageView->setHidden(true);
  contentView()->addSubview(sendImageView);
}

void WBEmoticonCell::setEmoticon(std::shared_ptr<WBEmoticon> emoticon) {
  // Compares pointers, not contents: changing a field of the emoticon already set doesn't refresh
  // the picture.
  if (emoticon_ == emoticon) return;
  emoticon_ = std::move(emoticon);
  updateContent();
}

void WBEmoticonCell::setIsDelete(bool isDelete) {
  if (isDelete_ == isDelete) return;
  isDelete_ = isDelete;
  updateContent();
}

void WBEmoticonCell::setIsSendText(bool isSendText) {
  if (isSendText_ == isSendText) return;
  isSendText_ = isSendText;
  updateContent();
}

void WBEmoticonCell::updateContent() {
  // Cells are reused, so both views are reset before one is chosen. Delete wins over send, and
  // send over an emoticon, which keeps the result defined while the setters are called one after
  // another.
  imageView->setImage(nullptr);
  sendImageView->setHidden(true);
  if (isDelete_) {
    imageView->setImage(MImageCache::sharedImageCache().imageFromKey("compose_emotion_delete"));
  } else if (isSendText_) {
    sendImageView->setHidden(false);
  } else if (emoticon_) {
    imageView->setImage(pictureFor(*emoticon_));
  }
}

void WBEmoticonCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  updateLayout();
}

void WBEmoticonCell::updateLayout() {
  const ui::Size size = bounds().size;
  imageView->setFrame(ui::Rect::make((size.width - 32) / 2, (size.height - 32) / 2, 32, 32));
  // The send key may be wider than the cell: in a cell 43 wide it starts at −3.5 and sticks out
  // equally on both sides.
  sendImageView->setFrame(ui::Rect::make((size.width - 50) / 2, (size.height - 32) / 2, 50, 32));
}
