#pragma once
// The circle of seven heads around an invitation's ring: a group of up to seven candidates is
// shown one head every 0.75 s, clockwise from the top, each with its short text and the small
// icon of the group type.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"
#include "widgets/ZVEGOImageButton.h"

namespace base {
class Timer;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZVImageCircleView;

class ZVImageCircleViewDelegate {
 public:
  virtual ~ZVImageCircleViewDelegate() = default;
  virtual void userHeadOnCLick(ZVImageCircleView& view, const std::string& userId) {}
  virtual void cricleStart() {}
  virtual void cricleEnd() {}
  virtual void criclePause(int64_t index) {}
  virtual void cricleResume(int64_t index) {}
  virtual void cricleStop(int64_t index) {}
};

class ZVImageCircleView : public ui::View, public ZVEGOImageButtonDelegate {
 public:
  static constexpr size_t kHeads = 7;
  static constexpr double kHeadInterval = 0.75;

  explicit ZVImageCircleView(const ui::Rect& frame);
  ~ZVImageCircleView() override;

  void buttonSetImage(const base::Json& group, int64_t groupIndex);
  void setImage(const base::Json& group, const std::string& pageType);
  void task(const base::Json& group);
  void stopCircle();
  void pauseTimer();
  void resumeTimer();
  void userHeadOnClick(ZVEGOImageButton& view) override;

  // The small icon beside a head of the group type ("0", "2", anything else).
  static std::string smallIconOf(const std::string& pageType);

  const std::string& pType() const { return pType_; }
  void setPType(std::string type) { pType_ = std::move(type); }
  ZVImageCircleViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ZVImageCircleViewDelegate* delegate) { delegate_ = delegate; }
  const std::vector<std::shared_ptr<ZVEGOImageButton>>& btnArray() const { return btnArray_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& iconArray() const { return iconArray_; }
  const std::vector<std::shared_ptr<ui::Label>>& labelArray() const { return labelArray_; }
  const std::shared_ptr<base::Timer>& timer002() const { return timer002_; }
  int64_t idx() const { return idx_; }
  int64_t groupIdx() const { return groupIdx_; }

 private:
  std::vector<std::shared_ptr<ZVEGOImageButton>> btnArray_;
  std::vector<std::shared_ptr<ui::ImageView>> iconArray_;
  std::vector<std::shared_ptr<ui::Label>> labelArray_;
  std::shared_ptr<base::Timer> timer002_;
  int64_t idx_ = 0;
  int64_t groupIdx_ = 0;
  std::string pType_;
  ZVImageCircleViewDelegate* delegate_ = nullptr;
};
