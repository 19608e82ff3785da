/*
 * Tells a day's first call from later ones by checking a stored time against today; only a YES
 * rewrites that time.
 */
#include "app/AcrossDayDetail.h"

#include <cstdint>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/UserDefaults.h"

AcrossDayDetail& AcrossDayDetail::singleton() {
  static AcrossDayDetail instance;
  return instance;
}

bool AcrossDayDetail::acrossDay(const std::string& key) {
  base::UserDefaults& defaults = base::UserDefaults::standard();
  const std::string entryKey =
      fmt::format("{}_{}", key, defaults.stringForKey("MyUserId").value_or(""));

  if (defaults.hasKey(entryKey)) {
    const int64_t last = defaults.integerForKey(entryKey);
    if (GameCommon::isCurrentDay(static_cast<double>(last))) return false;
  }
  // The time is cut to a whole number and stored as text, which integerForKey reads back above.
  defaults.setString(entryKey, fmt::format("{}", static_cast<int64_t>(base::now())));
  defaults.synchronize();
  return true;
}
