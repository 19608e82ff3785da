#pragma once
// The dialog after a task's reward was collected: "完成任务，恭喜你获得" and the points earned.

#include <memory>
#include <string>

#include "widgets/BaseDialogView.h"

namespace ui {
class Label;
}

class AddExperienceView : public BaseDialogView {
 public:
  explicit AddExperienceView(const ui::Rect& frame);

  // Shown as a plus sign followed by the points.
  void setExperience(const std::string& experience);
  // Places the number centred in the box's first 148 points and the unit right after it.
  void setDDD();

  std::shared_ptr<ui::Label> titleLable;
  std::shared_ptr<ui::Label> experienceCount;
  std::shared_ptr<ui::Label> contentLable;
};
