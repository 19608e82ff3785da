#include "ui/KeyCommand.h"

#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

bool KeyCommand::isBack(const KeyPress& key) {
  if (key.control || key.shift) return false;
  if (key.code == KeyCode::Escape) return !key.alt;
  return key.code == KeyCode::Left && key.alt;
}

NavigationController* KeyCommand::frontmostNavigation(const Window& window) {
  NavigationController* found = nullptr;
  ViewController* current = window.rootViewController().get();
  // Each step goes one level deeper; the bound only guards against a cycle.
  for (int depth = 0; current != nullptr && depth < 64; ++depth) {
    if (ViewController* presented = current->presentedViewController();
        presented != nullptr && presented != current) {
      current = presented;
      continue;
    }
    if (auto* navigation = dynamic_cast<NavigationController*>(current)) {
      found = navigation;
      current = navigation->topViewController();
    } else if (auto* tabs = dynamic_cast<TabBarController*>(current)) {
      current = tabs->selectedViewController();
    } else {
      break;
    }
  }
  return found;
}

bool KeyCommand::press(const Window& window, const KeyPress& key) {
  if (!isBack(key)) return false;
  NavigationController* navigation = frontmostNavigation(window);
  return navigation != nullptr && navigation->goBack();
}

}  // namespace ui
