#pragma once
// The guide shown over a League of Legends character's profile instead of loading it: a
// full-height picture chosen by the screen's mode, the count of pig teammates, a slogan and the
// take-picture button (which does not react to taps).

#include <functional>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class PigGuideView;

class PigGuideViewDelegate {
 public:
  virtual ~PigGuideViewDelegate() = default;
  virtual void takePigPhoto(PigGuideView& view) {}
};

class PigGuideView : public BaseView {
 public:
  static constexpr double kButtonSide = 65.5;
  static constexpr const char* kSpinKey = "rotationAnimation";

  explicit PigGuideView(const ui::Rect& frame);
  ~PigGuideView() override;

  PigGuideViewDelegate* delegate() const { return delegate_; }
  void setDelegate(PigGuideViewDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::Label>& pigNumLable() const { return pigNumLable_; }
  const std::shared_ptr<ui::Button>& takePigBtn() const { return takePigBtn_; }
  // The full-size picture every other element lies on, and the name of its picture.
  const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
  const std::string& backgroundImageName() const { return backgroundImageName_; }

  // A custom button with the frame; each non-empty picture name is set for the normal, the
  // highlighted and the selected state; the action runs on a tap.
  std::shared_ptr<ui::Button> buildButton(const std::string& normalImgStr, const std::string& highlightImgStr,
                                          const std::string& selectedImgStr,
                                          std::function<void(ui::View* sender)> action, const ui::Rect& frame);
  void takePictureBtnPressed(ui::View* sender);
  // The pig-count answer: "count" shown, "num" kept under "serialNum"; no dictionary (or an empty
  // one) shows "0" and keeps nothing.
  void setPigCount(const base::Json& info);
  // Eleven turns of the button over 50 s; stopSpin takes every animation off it.
  void startSpin();
  void stopSpin();
  void hide();

 private:
  PigGuideViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::ImageView> backgroundView_;
  std::string backgroundImageName_;
  std::shared_ptr<ui::Label> pigNumLable_;
  std::shared_ptr<ui::Button> takePigBtn_;
};
