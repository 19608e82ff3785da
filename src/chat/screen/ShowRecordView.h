#pragma once
// The overlay over the chat table while a voice message is recorded: a microphone picture with a
// level meter in seven steps, and a red cancel state while the finger is off the button; a hint line
// under the picture says how to cancel, or that letting go cancels.

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ShowRecordView : public ui::View {
 public:
  static std::shared_ptr<ShowRecordView> initWithFrame(const ui::Rect& frame);
  explicit ShowRecordView(const ui::Rect& frame);
  ~ShowRecordView() override;

  std::shared_ptr<ui::ImageView> imageView;
  std::shared_ptr<ui::ImageView> m_bodongImg;
  // The hint line in the picture's lower band.
  std::shared_ptr<ui::Label> hintLabel;

  static constexpr const char* kSlideUpHint = "手指上滑，取消发送";
  static constexpr const char* kLetGoHint = "松开手指，取消发送";

  // The level picture's name for a level of the recorder's meter (0 to 1).
  static std::string levelPicture(double level);
  // Unhides the overlay and shows the level's picture.
  void changeBDimgWithimg(double level);
  void holdDownDragOutside();
  void holdDownDragInside();
  void holdDownButtonTouchUpInside();
  void holdDownButtonTouchUpOutside();

  // Names of the pictures shown now.
  const std::string& imageName() const { return imageName_; }
  const std::string& levelName() const { return levelName_; }

 private:
  void build();
  void showNormal();

  std::string imageName_;
  std::string levelName_;
};
