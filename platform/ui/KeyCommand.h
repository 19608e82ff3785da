#pragma once
// The keys of a desktop keyboard that stand for the phone's gestures: Escape and Alt+Left take
// the frontmost navigation stack back, as the edge swipe does on the phone. The desktop shell
// hands every key the text input did not take to `press`.

namespace ui {

class NavigationController;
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
  // selected tab, the innermost stack; nullptr when the window shows none.
  static NavigationController* frontmostNavigation(const Window& window);
  // Runs the key's command in the window; answers whether the key was taken.
  static bool press(const Window& window, const KeyPress& key);
};

}  // namespace ui
