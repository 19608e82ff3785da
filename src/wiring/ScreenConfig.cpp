/*
 * Reads single fields of an opener's settings: flag and number convert what text returns, given
 * falls back to text, and handed lends a pointer into the settings themselves.
 */
#include "wiring/ScreenConfig.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"

std::string ScreenConfig::text(const base::Json& config, const char* key) {
  return GameCommon::fieldText(config, key);
}

std::string ScreenConfig::given(const base::Json& config, const char* key) {
  if (config.is_object()) {
    if (auto it = config.find(key); it != config.end() && it->is_string()) return it->get<std::string>();
  }
  return text(config, key);
}

bool ScreenConfig::flag(const base::Json& config, const char* key) { return base::boolValue(text(config, key)); }

int64_t ScreenConfig::number(const base::Json& config, const char* key) {
  return base::integerValue(text(config, key));
}

const base::Json* ScreenConfig::handed(const base::Json& config, const char* key, base::Json::value_t kind) {
  if (!config.is_object()) return nullptr;
  auto it = config.find(key);
  // Points into config, so it stays valid only while config lives unchanged; a value of another
  // kind counts as absent.
  return it != config.end() && it->type() == kind ? &*it : nullptr;
}
