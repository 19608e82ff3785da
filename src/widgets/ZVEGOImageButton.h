#pragma once
// A circular head picture that flashes white a few times and then loads the user's picture,
// with the placeholder head of the user's gender meanwhile.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
}

class ZVEGOImageButton;

class ZVEGOImageButtonDelegate {
 public:
  virtual ~ZVEGOImageButtonDelegate() = default;
  virtual void userHeadOnClick(ZVEGOImageButton& view) {}
};

class ZVEGOImageButton : public ui::View {
 public:
  // One flash step.
  static constexpr double kFlashStepDuration = 0.25;
  static constexpr double kFlashAlpha = 0.4;

  explicit ZVEGOImageButton(const ui::Rect& frame);
  ~ZVEGOImageButton() override;

  const std::shared_ptr<ui::Button>& egoImageBtn() const { return egoImageBtn_; }
  const std::shared_ptr<ui::View>& tempView() const { return tempView_; }
  bool jitter() const { return jitter_; }
  void setJitter(bool jitter) { jitter_ = jitter; }
  int64_t count() const { return count_; }
  void setCount(int64_t count) { count_ = count; }
  int64_t ccc() const { return ccc_; }
  const std::string& userId() const { return userId_; }
  void setUserId(std::string userId) { userId_ = std::move(userId); }
  const std::string& gender() const { return gender_; }
  void setGender(std::string gender) { gender_ = std::move(gender); }
  // Not retained.
  ZVEGOImageButtonDelegate* delegate() const { return delegate_; }
  void setDelegate(ZVEGOImageButtonDelegate* delegate) { delegate_ = delegate; }

  // With jitter on: flashes, then loads the picture; a new call restarts the flashes. Without
  // jitter nothing is loaded.
  void setImageURL(const std::optional<std::string>& url);
  // The picture button's tap.
  void onCLick();
  // One flash step; the last one loads the picture.
  void shakeAnimationForView(const std::optional<std::string>& url);

 private:
  void shakeStep(const std::optional<std::string>& url, uint64_t run);

  std::shared_ptr<ui::Button> egoImageBtn_;
  std::shared_ptr<ui::View> tempView_;
  bool jitter_ = true;
  int64_t count_ = 3;
  int64_t ccc_ = 0;
  std::string userId_;
  std::string gender_;
  ZVEGOImageButtonDelegate* delegate_ = nullptr;
  // Each setImageURL starts a new run; steps of an older run stop.
  uint64_t run_ = 0;
};
