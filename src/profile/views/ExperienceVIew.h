#pragma once
// The daily reward pop-up: the experience on offer ("+15") and a button that takes it.

#include <memory>
#include <string>

#include "app/ExperienceViewDelegate.h"
#include "widgets/BaseDialogView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ExperienceVIew : public BaseDialogView {
 public:
  explicit ExperienceVIew(const ui::Rect& frame);
  ~ExperienceVIew() override;

  // Shown as a plus sign followed by the amount.
  void setExperience(const std::string& experience);
  // Places the number centred in the box's first 235 points and the unit right after it.
  void setDDD();
  void pickReward();
  // Not retained.
  void setExperienceViewDelegate(ExperienceViewDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::Label>& experienceLabel() const { return experienceCount; }
  const std::shared_ptr<ui::Button>& pickButton() const { return sendBtn; }

  std::shared_ptr<ui::Label> titleLable;
  std::shared_ptr<ui::Label> experienceCount;
  std::shared_ptr<ui::Label> contentLable;
  std::shared_ptr<ui::Button> sendBtn;

 private:
  ExperienceViewDelegate* delegate_ = nullptr;
};
