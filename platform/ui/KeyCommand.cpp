#include "ui/KeyCommand.h"

#include <functional>
#include <optional>

#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TextInput.h"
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

// The frontmost overlay in the view's tree (of the layer, when given): subviews in front of their
// superview, later siblings in front of earlier ones; hidden and transparent views show nothing.
BackDismissible* overlayIn(View& view, std::optional<BackDismissible::Layer> layer) {
  if (view.isHidden() || view.alpha() <= 0.01) return nullptr;
  const auto subviews = view.subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (BackDismissible* found = overlayIn(**it, layer)) return found;
  }
  auto* overlay = dynamic_cast<BackDismissible*>(&view);
  return overlay != nullptr && (!layer || overlay->backLayer() == *layer) ? overlay : nullptr;
}

BackDismissible* frontmostIn(std::optional<BackDismissible::Layer> layer) {
  const auto windows = Window::windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (BackDismissible* found = overlayIn(**it, layer)) return found;
  }
  return nullptr;
}

// Ends the typing of the focused input the user sees; false when none has the focus.
bool endTyping() {
  TextInput* input = Keyboard::shared().firstResponder();
  if (input == nullptr) return false;
  View& owner = input->inputOwnerView();
  Window* window = owner.window();
  if (window == nullptr || window->isHidden()) return false;
  for (const View* v = &owner; v != nullptr; v = v->superview()) {
    if (v->isHidden() || v->alpha() <= 0.01) return false;
  }
  // Taken even when the input keeps its focus: nothing goes back beneath it.
  Keyboard::shared().endEditing(owner, false);
  return true;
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

BackDismissible* KeyCommand::frontmostOverlay() { return frontmostIn(std::nullopt); }

BackDismissible* KeyCommand::frontmostOverlay(BackDismissible::Layer layer) { return frontmostIn(layer); }

bool KeyCommand::press(const Window& window, const KeyPress& key) {
  if (!isBack(key)) return false;
  if (BackDismissible* question = frontmostOverlay(BackDismissible::Layer::Question)) {
    return question->dismissForBackKey();
  }
  if (endTyping()) return true;
  if (BackDismissible* cover = frontmostOverlay(BackDismissible::Layer::Cover)) return cover->dismissForBackKey();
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
