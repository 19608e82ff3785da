#include "ui/KeyInput.h"

#include "ui/Keyboard.h"
#include "ui/TextInput.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The input typing reaches: the first responder, unless a window of its own (an alert, a sheet)
// has become the key window over the first responder's; the field behind it gets nothing then.
TextInput* typedInput() {
  TextInput* input = Keyboard::shared().firstResponder();
  if (input == nullptr) return nullptr;
  Window* key = Window::keyWindow();
  Window* own = input->inputOwnerView().window();
  if (key != nullptr && own != nullptr && own != key) return nullptr;
  return input;
}

}  // namespace

bool KeyInput::press(const KeyPress& key) {
  if (Window* front = Window::keyWindow(); front != nullptr && KeyCommand::press(*front, key)) {
    return true;
  }
  Keyboard& keyboard = Keyboard::shared();
  TextInput* input = typedInput();
  if (input == nullptr) return false;
  switch (key.code) {
    case KeyCode::Backspace:
    case KeyCode::Delete:
      keyboard.deleteBackward();
      return true;
    case KeyCode::Return:
      keyboard.pressReturn();
      return true;
    default:
      break;
  }
  if (!key.control) return false;
  switch (key.letter) {
    case 'c': input->copy(); return true;
    case 'x': input->cut(); return true;
    case 'v': input->paste(); return true;
    case 'a': input->selectAll(); return true;
    default: return false;
  }
}

bool KeyInput::commitText(const std::string& text) {
  if (text.empty() || typedInput() == nullptr) return false;
  Keyboard::shared().insertText(text);
  return true;
}

}  // namespace ui
