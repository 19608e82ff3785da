#pragma once
// The screens one part of the app opens in another, made by name. Each name has a maker, given
// what the opener hands the screen (a JSON object of the screen's settings, or null); the wiring
// registers them at launch, so that the base screens and the features open one another's screens
// without including their headers. What an opened screen hands back to its opener (a choice, a
// finished edit) travels through replies: callbacks by name, each given a JSON value, that the
// maker connects to the screen's own delegate or callback.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Json.h"

namespace ui {
class ViewController;
}

class ScreenRegistry {
 public:
  using Maker = std::function<std::shared_ptr<ui::ViewController>(const base::Json& config)>;
  // The opener's callbacks by name; a screen calls one with what it hands back.
  using Replies = std::map<std::string, std::function<void(const base::Json&)>>;
  using ReplyingMaker =
      std::function<std::shared_ptr<ui::ViewController>(const base::Json& config, const Replies& replies)>;

  // A later registration of the same name replaces the earlier one; an empty maker removes it.
  static void registerScreen(const std::string& name, Maker maker);
  static void registerScreen(const std::string& name, ReplyingMaker maker);
  static void unregisterScreen(const std::string& name);
  static bool isRegistered(const std::string& name);
  // The screen the name's maker makes of config; nullptr when the name has no maker or its maker
  // makes none (a screen this version does not know). The maker runs outside the registry's lock,
  // so it may itself open screens by name.
  static std::shared_ptr<ui::ViewController> make(const std::string& name, const base::Json& config = nullptr,
                                                  const Replies& replies = {});
  // Calls the reply of that name when the opener gave one; true when it did.
  static bool reply(const Replies& replies, const std::string& name, const base::Json& value = nullptr);
};
