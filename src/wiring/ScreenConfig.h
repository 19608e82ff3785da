#pragma once
// How the screen makers read what an opener hands a screen it opens by name.

#include <cstdint>
#include <string>

#include "base/Json.h"

class ScreenConfig {
 public:
  // A field read as the rows hand their settings (GameCommon's reading: trimmed, numbers as text).
  static std::string text(const base::Json& config, const char* key);
  // A text the opener hands as it is (an id, an address, a name typed by a user), untrimmed; other
  // values read as text.
  static std::string given(const base::Json& config, const char* key);
  static bool flag(const base::Json& config, const char* key);
  static int64_t number(const base::Json& config, const char* key);
  // A value the opener hands whole (a dictionary, a list), when it handed one of that kind.
  static const base::Json* handed(const base::Json& config, const char* key, base::Json::value_t kind);
};
