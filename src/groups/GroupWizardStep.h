#pragma once
// What every step of the group-creation wizard shows alike: the wide button that goes on
// ("下一步", "完成创建"), the back button at the top left, and leaving the wizard after the user
// confirms it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BaseViewController;

namespace ui {
class Button;
class Control;
}  // namespace ui

class GroupWizardStep {
 public:
  using Action = std::function<void(ui::Control& sender)>;

  // The step's wide button at y, 10 points in from both sides and 44 high, on the group list's
  // button picture; a tap runs the action.
  static std::shared_ptr<ui::Button> wideButton(double y, const std::string& title, Action action);
  // The back button at the top left; with `highlighted`, the pressed picture too.
  static std::shared_ptr<ui::Button> backButton(bool highlighted, Action action);

  // Asks with the question ("取消" / "确定") whether to leave the wizard, in an alert of the tag
  // whose delegate is the step.
  static void confirmLeaving(BaseViewController& step, const std::string& question, int64_t tag);
  // Pops the navigation stack to its second screen (the one under the wizard's first step) and
  // drops the requests the step made.
  static void leave(BaseViewController& step);
};
