/*
 * Presents a sheet that can save a picture to the album or copy it to the pasteboard. The
 * constructor decides from the first item whether these activities are offered, loadView() builds
 * their buttons and a cancel button, and a tap leads through performActivity() or cancel() to
 * finish(). finish() dismisses the controller if it is presented and then calls the completion
 * handler. finished_ shuts out further taps, both while a save is running and once the outcome is
 * settled.
 */
#include "ui/ActivityViewController.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Uuid.h"
#include "device/ImagePicker.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

namespace {

// The file ending the album gives a picture, from its leading bytes.
std::string activitySheetPictureExtension(const std::string& data) {
  // char may be signed, so the bytes are cast before they are compared with values above 0x7F.
  if (data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
      static_cast<unsigned char>(data[1]) == 0xD8 && static_cast<unsigned char>(data[2]) == 0xFF)
    return ".jpg";
  if (data.size() >= 8 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return ".png";
  if (data.size() >= 6 && (data.compare(0, 6, "GIF87a") == 0 || data.compare(0, 6, "GIF89a") == 0))
    return ".gif";
  // An empty answer makes performActivity() encode the picture as PNG instead.
  return {};
}

std::shared_ptr<Button> activitySheetButton(const std::string& title, bool bold) {
  auto button = std::make_shared<Button>(ButtonType::Custom);
  button->setTitle(title, ControlState::Normal);
  button->setTitleColor(Color::rgb255(0, 122, 255), ControlState::Normal);
  button->titleLabel()->setFont(bold ? Font::boldSystemFont(20) : Font::systemFont(20));
  button->setBackgroundColor(Color::white(0.97));
  button->layer()->setCornerRadius(10);
  return button;
}

}  // namespace

ActivityItem ActivityItem::fromData(std::string data) {
  ActivityItem item;
  item.data = std::move(data);
  return item;
}

ActivityItem ActivityItem::fromImage(std::shared_ptr<Image> image) {
  ActivityItem item;
  item.image = std::move(image);
  return item;
}

// A ready image wins over the bytes; an absent or empty one falls back to decoding them, anew at
// each call. The answer is nullptr when neither gives a picture.
std::shared_ptr<Image> ActivityItem::picture() const {
  if (image && !image->isEmpty()) return image;
  if (data.empty()) return nullptr;
  auto decoded = Image::fromBytes(data);
  return decoded && !decoded->isEmpty() ? decoded : nullptr;
}

ActivityViewController::ActivityViewController(std::vector<ActivityItem> activityItems,
                                               std::vector<std::string> applicationActivities)
    : activityItems_(std::move(activityItems)) {
  if (!applicationActivities.empty())
    base::log::warn(fmt::format("ui: the share sheet offers no activities of the app's own; {} ignored",
                                applicationActivities.size()));
  // Activities are offered only when the first item exists and yields a picture, which is why
  // performActivity() can take front() once it knows the activity is offered.
  if (!activityItems_.empty() && activityItems_.front().picture())
    activities_ = {ActivityType::SaveToCameraRoll, ActivityType::CopyToPasteboard};
}

std::string ActivityViewController::titleForActivity(ActivityType type) {
  switch (type) {
    case ActivityType::SaveToCameraRoll:
      return kSaveToCameraRollTitle;
    case ActivityType::CopyToPasteboard:
      return kCopyToPasteboardTitle;
  }
  return {};
}

void ActivityViewController::loadView() {
  const Rect screen = Screen::main().bounds();
  auto root = std::make_shared<View>(screen);
  root->setBackgroundColor(Color::clear());

  // The dimmed screen behind the panel: a tap on it cancels.
  auto dimming = std::make_shared<Button>(ButtonType::Custom, screen);
  dimming->setBackgroundColor(Color::white(0, 0.4));
  dimming->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  // The handlers hold the controller weakly: it owns the view, the view its buttons and the
  // buttons their handlers, so a strong reference would close a ring and keep them all alive.
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto cancelAction = [weak](Control&) {
    if (auto self = std::static_pointer_cast<ActivityViewController>(weak.lock())) self->cancel();
  };
  dimming->addTarget(cancelAction, ControlEvents::TouchUpInside);
  root->addSubview(dimming);

  const double width = screen.size.width - 2 * kPanelInset;
  const double count = static_cast<double>(activities_.size());
  // The activities stack in one rounded group, the cancel button below it.
  double y = screen.size.height - kPanelInset - kButtonHeight - (count > 0 ? kPanelInset + count * kButtonHeight : 0);
  activityButtons_.clear();
  for (ActivityType type : activities_) {
    auto button = activitySheetButton(titleForActivity(type), false);
    // One point less than the step in y, leaving a thin gap between neighbours.
    button->setFrame(Rect::make(kPanelInset, y, width, kButtonHeight - 1));
    button->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    button->addTarget(
        [weak, type](Control&) {
          if (auto self = std::static_pointer_cast<ActivityViewController>(weak.lock())) self->performActivity(type);
        },
        ControlEvents::TouchUpInside);
    root->addSubview(button);
    // Kept in the order of activities_, since buttonForActivity() pairs the two lists by position.
    activityButtons_.push_back(button);
    y += kButtonHeight;
  }
  // This gap brings y to the screen height less one inset and one button, so cancel sits at the
  // same place with or without activities.
  if (count > 0) y += kPanelInset;
  cancelButton_ = activitySheetButton(kCancelTitle, true);
  cancelButton_->setFrame(Rect::make(kPanelInset, y, width, kButtonHeight));
  cancelButton_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
  cancelButton_->addTarget(cancelAction, ControlEvents::TouchUpInside);
  root->addSubview(cancelButton_);
  setView(root);
}

Button* ActivityViewController::buttonForActivity(ActivityType type) const {
  // Before loadView() has run there are no buttons, and the second bound makes the answer nullptr.
  for (size_t i = 0; i < activities_.size() && i < activityButtons_.size(); ++i) {
    if (activities_[i] == type) return activityButtons_[i].get();
  }
  return nullptr;
}

void ActivityViewController::performActivity(ActivityType type) {
  if (finished_) return;
  bool offered = false;
  for (ActivityType offeredType : activities_) offered = offered || offeredType == type;
  if (!offered) return;
  const ActivityItem& item = activityItems_.front();
  switch (type) {
    case ActivityType::CopyToPasteboard:
      Pasteboard::general().setImage(item.picture());
      finish(type, true);
      return;
    case ActivityType::SaveToCameraRoll: {
      // The album keeps the picture as it came (a GIF stays animated); a decoded picture goes in
      // as PNG.
      std::string bytes = item.data;
      std::string extension = activitySheetPictureExtension(bytes);
      // An item that has only an image also comes this way: its data is empty, so no signature
      // matches.
      if (extension.empty()) {
        auto picture = item.picture();
        bytes = picture ? picture->pngData() : std::string();
        extension = ".png";
      }
      const std::filesystem::path file = base::Folders::temporary() / ("share-" + base::uuidHex32() + extension);
      // Blocks a second tap or a cancel while the save is under way. finish() returns early on the
      // same flag, so it is cleared just before each call to it.
      finished_ = true;
      if (bytes.empty() || !base::Folders::ensure(base::Folders::temporary()) ||
          !base::writeFileAtomically(file, bytes)) {
        finished_ = false;
        finish(type, false);
        return;
      }
      auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
      device::ImagePicker::saveImageToPhotosAlbum(file, [self, type](bool saved) {
        self->finished_ = false;
        self->finish(type, saved);
      });
      std::error_code ignored;
      // Runs when the call above returns, without waiting for its callback, so that call has to be
      // done with the file by then. The error code keeps a failed removal from throwing.
      std::filesystem::remove(file, ignored);
      return;
    }
  }
}

void ActivityViewController::cancel() {
  if (finished_) return;
  // A missing type marks a cancel; an activity that failed is reported with its type and false.
  finish(std::nullopt, false);
}

void ActivityViewController::finish(std::optional<ActivityType> type, bool completed) {
  if (finished_) return;
  finished_ = true;
  // The report holds the controller, which may have no other owner once it is dismissed.
  auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
  auto report = [self, type, completed] {
    if (self->completionHandler_) self->completionHandler_(type, completed);
  };
  if (presentingViewController()) {
    dismissViewController(true, report);
  } else {
    report();
  }
}

}  // namespace ui
