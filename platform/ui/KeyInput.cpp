#include "ui/KeyInput.h"

#include "ui/Keyboard.h"
#include "ui/TextInput.h"
#include "ui/Window.h"

namespace ui {

bool KeyInput::press(const KeyPress& key) {
  if (Window* front = Window::keyWindow(); front != nullptr && KeyCommand::press(*front, key)) {
    return true;
  }
  Keyboard& keyboard = Keyboard::shared();
  TextInput* input = keyboard.firstResponder();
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
  Keyboard& keyboard = Keyboard::shared();
  if (text.empty() || keyboard.firstResponder() == nullptr) return false;
  keyboard.insertText(text);
  return true;
}

}  // namespace ui
