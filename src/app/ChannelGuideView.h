#pragma once
// The one-time overlay of the channels tab: a picture over a dimmed screen, closed only by its
// "确定" button (or a back key, which does the same), which remembers it for the device and
// closes the guide of every other channel list with it.

#include <memory>
#include <string>
#include <vector>

#include "ui/BackDismissible.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class ImageView;
}  // namespace ui

class ChannelGuideView : public ui::View, public ui::BackDismissible {
 public:
  // The device-wide flag of the overlay having been closed.
  static constexpr const char* kGuideChannelKey = "guide_channel";
  static constexpr double kFadeDuration = 0.2;

  // The picture and its size in points for the screen's display mode.
  static std::string pictureName();
  static ui::Size pictureSize();

  explicit ChannelGuideView(const ui::Rect& frame);
  ~ChannelGuideView() override;

  // The "确定" button: remembers the overlay and fades it out of its superview.
  void ooooo(ui::Control* sender);

  // A back key closes the overlay as its "确定" does.
  bool dismissForBackKey() override;
  Layer backLayer() const override { return Layer::Cover; }

  const std::shared_ptr<ui::ImageView>& picture() const { return picture_; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }

 private:
  // The guides made and not closed yet (main thread only).
  static std::vector<ChannelGuideView*>& openGuides();
  // Fades out of its superview.
  void fadeOut();

  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::Button> okButton_;
};
