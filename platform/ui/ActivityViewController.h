#pragma once
// The system's share sheet for one item (a picture, as its encoded bytes or as decoded pixels):
// a panel of activities rising from the bottom, presented modally by a screen. The picture can
// be stored in the photo album or copied to the pasteboard; cancel, a tap outside the panel or
// a finished activity closes the sheet and reports what happened to the completion handler.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class Button;
class Image;

// One thing to share: the bytes of an encoded picture (JPEG, PNG or GIF), or a decoded one.
struct ActivityItem {
  std::string data;
  std::shared_ptr<Image> image;

  static ActivityItem fromData(std::string data);
  static ActivityItem fromImage(std::shared_ptr<Image> image);
  // The picture the item stands for (decoded from the bytes when it carries bytes); none when
  // it holds no picture.
  std::shared_ptr<Image> picture() const;
};

enum class ActivityType { SaveToCameraRoll, CopyToPasteboard };

class ActivityViewController : public ViewController {
 public:
  static constexpr const char* kSaveToCameraRollTitle = "存储图像";
  static constexpr const char* kCopyToPasteboardTitle = "拷贝";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr double kButtonHeight = 50;
  static constexpr double kPanelInset = 8;

  // The chosen activity (none when cancelled) and whether it was carried out.
  using CompletionHandler = std::function<void(std::optional<ActivityType> activityType, bool completed)>;

  // The platform offers no activities of the app's own; `applicationActivities` must be empty.
  ActivityViewController(std::vector<ActivityItem> activityItems,
                         std::vector<std::string> applicationActivities = {});

  const std::vector<ActivityItem>& activityItems() const { return activityItems_; }
  // The activities the items allow, in the order the panel shows them (none without a picture).
  const std::vector<ActivityType>& activities() const { return activities_; }
  static std::string titleForActivity(ActivityType type);

  const CompletionHandler& completionHandler() const { return completionHandler_; }
  void setCompletionHandler(CompletionHandler handler) { completionHandler_ = std::move(handler); }

  // What a tap on an activity's button does: carries it out on the first item, closes the sheet
  // and then reports. Storing in the album ends when the album has answered.
  void performActivity(ActivityType type);
  // What the cancel button and a tap outside the panel do.
  void cancel();
  // The back keys cancel.
  void navigateBack() override { cancel(); }

  // The button of an activity, or the cancel button (none before the view is loaded).
  Button* buttonForActivity(ActivityType type) const;
  Button* cancelButton() const { return cancelButton_.get(); }

  void loadView() override;

 private:
  void finish(std::optional<ActivityType> type, bool completed);

  std::vector<ActivityItem> activityItems_;
  std::vector<ActivityType> activities_;
  CompletionHandler completionHandler_;
  std::vector<std::shared_ptr<Button>> activityButtons_;
  std::shared_ptr<Button> cancelButton_;
  bool finished_ = false;
};

}  // namespace ui
