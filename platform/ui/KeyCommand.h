#pragma once
// The keys of a desktop keyboard that stand for the phone's gestures: Escape and Alt+Left close the
// topmost thing first, and only when nothing is open take the screen the user sees back, as the
// edge swipe does on the phone. In order: an alert, a sheet or a menu (ui::BackDismissible's
// questions); the typing of the focused input (an input bar goes with its keyboard); a browser or
// a card laid over the window (its covers); then the screen. The desktop shell hands every key the
// text input did not take to `press`.

#include "ui/BackDismissible.h"

namespace ui {

class NavigationController;
class ViewController;
class Window;

// The keys the commands and the text editing know; every other key is Other.
enum class KeyCode { Other, Escape, Left, Right, Backspace, Delete, Return };

struct KeyPress {
  KeyCode code = KeyCode::Other;
  bool alt = false;
  bool control = false;
  bool shift = false;
  // The key's lower-case Latin letter ('a' to 'z'), 0 for any other key; the editing shortcuts
  // (Ctrl+C, X, V, A) read it.
  char letter = 0;
};

class KeyCommand {
 public:
  // Escape alone, or Alt+Left alone.
  static bool isBack(const KeyPress& key);
  // The navigation stack the user sees: through what is presented over everything and the
  // selected tab, the innermost stack; nullptr when the window shows none, or when what is
  // presented frontmost holds none (the stacks beneath a presentation are not seen).
  static NavigationController* frontmostNavigation(const Window& window);
  // The screen the user sees: through what is presented, the selected tab and the top of each
  // stack; nullptr for a window without a root controller.
  static ViewController* frontmostController(const Window& window);
  // The frontmost overlay of the visible windows (views painted last first) that shows, or
  // nullptr; of one layer only when given.
  static BackDismissible* frontmostOverlay();
  static BackDismissible* frontmostOverlay(BackDismissible::Layer layer);
  // Runs the key's command in the window: the frontmost question closes; else the focused input's
  // typing ends; else the frontmost cover closes; else the frontmost stack asks its top screen to
  // go back (ViewController::navigateBack) when it holds more than its root; else a screen
  // presented frontmost is asked. Answers whether the key was taken.
  static bool press(const Window& window, const KeyPress& key);
};

}  // namespace ui
