#include "ui/KeyCommand.h"

#include <functional>

#include "ui/BackDismissible.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The walk from the window's root to the screen the user sees.
struct FrontmostPath {
  ViewController* screen = nullptr;
  // The innermost stack on the way, counted only above the last presentation.
  NavigationController* navigation = nullptr;
  // The last controller presented on the way, if any.
  ViewController* presented = nullptr;
};

FrontmostPath frontmostPath(const Window& window) {
  FrontmostPath path;
  ViewController* current = window.rootViewController().get();
  // Each step goes one level deeper; the bound only guards against a cycle.
  for (int depth = 0; current != nullptr && depth < 64; ++depth) {
    path.screen = current;
    ViewController* next = nullptr;
    if (ViewController* presented = current->presentedViewController();
        presented != nullptr && presented != current) {
      path.presented = presented;
      path.navigation = nullptr;
      next = presented;
    } else if (auto* navigation = dynamic_cast<NavigationController*>(current)) {
      path.navigation = navigation;
      next = navigation->topViewController();
    } else if (auto* tabs = dynamic_cast<TabBarController*>(current)) {
      next = tabs->selectedViewController();
    }
    if (next == nullptr) break;
    current = next;
  }
  return path;
}

// The frontmost overlay in the view's tree: subviews in front of their superview, later
// siblings in front of earlier ones; hidden and transparent views show nothing.
BackDismissible* overlayIn(View& view) {
  if (view.isHidden() || view.alpha() <= 0.01) return nullptr;
  const auto subviews = view.subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (BackDismissible* found = overlayIn(**it)) return found;
  }
  return dynamic_cast<BackDismissible*>(&view);
}

}  // namespace

bool KeyCommand::isBack(const KeyPress& key) {
  if (key.control || key.shift) return false;
  if (key.code == KeyCode::Escape) return !key.alt;
  return key.code == KeyCode::Left && key.alt;
}

NavigationController* KeyCommand::frontmostNavigation(const Window& window) {
  return frontmostPath(window).navigation;
}

ViewController* KeyCommand::frontmostController(const Window& window) {
  return frontmostPath(window).screen;
}

BackDismissible* KeyCommand::frontmostOverlay() {
  const auto windows = Window::windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (BackDismissible* found = overlayIn(**it)) return found;
  }
  return nullptr;
}

bool KeyCommand::press(const Window& window, const KeyPress& key) {
  if (!isBack(key)) return false;
  if (BackDismissible* overlay = frontmostOverlay()) return overlay->dismissForBackKey();
  const FrontmostPath path = frontmostPath(window);
  if (path.navigation != nullptr && path.navigation->viewControllers().size() >= 2) {
    return path.navigation->goBack();
  }
  if (path.presented == nullptr || path.screen == nullptr) return false;
  if (path.navigation != nullptr && path.navigation->isTransitioning()) return false;
  // A screen presented over the others, at the root of its stack or without one: it decides.
  auto keep = path.screen->shared_from_this();
  keep->navigateBack();
  return true;
}

}  // namespace ui
