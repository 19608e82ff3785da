#pragma once
// The screens one part of the app opens in another, made by name. Each name has a maker, given
// what the opener hands the screen (a JSON object of the screen's settings, or null); the wiring
// registers them at launch, so that the base screens and the features open one another's screens
// without including their headers.

#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

namespace ui {
class ViewController;
}

class ScreenRegistry {
 public:
  using Maker = std::function<std::shared_ptr<ui::ViewController>(const base::Json& config)>;

  // A later registration of the same name replaces the earlier one.
  static void registerScreen(const std::string& name, Maker maker);
  static void unregisterScreen(const std::string& name);
  static bool isRegistered(const std::string& name);
  // The screen the name's maker makes of config; nullptr when the name has no maker or its maker
  // makes none (a screen this version does not know). The maker runs outside the registry's lock,
  // so it may itself open screens by name.
  static std::shared_ptr<ui::ViewController> make(const std::string& name, const base::Json& config = nullptr);
};
