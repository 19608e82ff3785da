/*
 * Builds the buttons the wizard's steps share and carries out leaving in two separate moves,
 * keeping no state between calls. confirmLeaving only shows the question. The step receives the
 * answer as the alert's delegate, tells it by the tag, and then calls leave itself.
 */
#include "groups/GroupWizardStep.h"

#include <vector>

#include "app/screen/BaseViewController.h"
#include "app/MImageCache.h"
#include "net/RequestTaskService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

std::shared_ptr<ui::Button> GroupWizardStep::wideButton(double y, const std::string& title, Action action) {
  auto button = std::make_shared<ui::Button>(ui::Rect::make(10, y, ui::Screen::main().size().width - 20, 44));
  button->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("group_list_btn1"),
                             ui::ControlState::Normal);
  button->setTitle(title, ui::ControlState::Normal);
  button->addTarget(std::move(action), ui::ControlEvents::TouchUpInside);
  return button;
}

std::shared_ptr<ui::Button> GroupWizardStep::backButton(bool highlighted, Action action) {
  auto back = std::make_shared<ui::Button>(ui::Rect::make(0, 20, 40, 44));
  back->setImage(MImageCache::sharedImageCache().imageFromKey("backButton"), ui::ControlState::Normal);
  if (highlighted)
    back->setImage(MImageCache::sharedImageCache().imageFromKey("backButton_click"), ui::ControlState::Highlighted);
  back->addTarget(std::move(action), ui::ControlEvents::TouchUpInside);
  return back;
}

// The step must already be owned by a shared_ptr, or shared_from_this throws.
void GroupWizardStep::confirmLeaving(BaseViewController& step, const std::string& question, int64_t tag) {
  auto delegate = std::static_pointer_cast<ui::AlertViewDelegate>(
      std::static_pointer_cast<BaseViewController>(step.shared_from_this()));
  auto alert = std::make_shared<ui::AlertView>("提示", question, delegate, "取消", std::vector<std::string>{"确定"});
  alert->setTag(tag);
  alert->show();
}

void GroupWizardStep::leave(BaseViewController& step) {
  // The name is copied first because the pop may release the step's last owner, so step must not
  // be touched after it. With fewer than two screens nothing is popped, but the requests are still
  // cleared.
  const std::string owner = step.className();
  if (auto* navigation = step.navigationController()) {
    const auto& stack = navigation->viewControllers();
    if (stack.size() > 1) navigation->popToViewController(stack[1].get(), true);
  }
  RequestTaskService::singleton().clearRequest(owner);
}
