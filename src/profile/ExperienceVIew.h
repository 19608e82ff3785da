#pragma once
// The daily reward pop-up: shows the experience on offer ("+15") and a button that takes it.

#include <memory>
#include <string>

#include "widgets/BaseDialogView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ExperienceVIew;

class ExperienceViewDelegate {
 public:
  virtual ~ExperienceViewDelegate() = default;
  // The user takes the reward.
  virtual void userPickReward(ExperienceVIew& view) {}
};

class ExperienceVIew : public BaseDialogView {
 public:
  explicit ExperienceVIew(const ui::Rect& frame);
  ~ExperienceVIew() override;

  // Shown as a plus sign followed by the amount.
  void setExperience(const std::string& experience);
  // Not retained.
  void setExperienceViewDelegate(ExperienceViewDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::Label>& experienceLabel() const { return experienceLabel_; }
  const std::shared_ptr<ui::Button>& pickButton() const { return pickButton_; }

 private:
  ExperienceViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::Label> experienceLabel_;
  std::shared_ptr<ui::Button> pickButton_;
};
