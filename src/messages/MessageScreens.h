#pragma once
// The screens a conversation row opens, made by name. The screens of other folders are the app's
// registered screens (ScreenRegistry); this folder's own inboxes are made here, and a name with
// neither opens a least screen (its top bar, its title where known, the back button) whose
// title() is the name.

#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

namespace ui {
class ViewController;
}

class MessageScreens {
 public:
  // config: what the row hands the screen (for example {"notificationType": "..."}).
  using Maker = std::function<std::shared_ptr<ui::ViewController>(const base::Json& config)>;

  static void registerScreen(const std::string& name, Maker maker);
  static void unregisterScreen(const std::string& name);
  static std::shared_ptr<ui::ViewController> make(const std::string& name, const base::Json& config = nullptr);
};
