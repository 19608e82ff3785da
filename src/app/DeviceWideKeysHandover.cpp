#include "app/DeviceWideKeysHandover.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"

namespace {

// The old whole-home entries kept under one key each.
constexpr const char* kDeviceWideKeys[] = {"aboutFriendSwitch_friendCircle_netTitle_tq"};

// Whether the key is one of the old whole-home group entries.
bool isDeviceWideGroupKey(std::string_view key) {
  for (std::string_view prefix : {"groupDynamic_msg_count", "haveAiterme_"})
    if (key.starts_with(prefix)) return true;
  // "id" and a group id, which is a number: nothing else is kept under such a name.
  if (!key.starts_with("id") || key.size() == 2) return false;
  return std::all_of(key.begin() + 2, key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void DeviceWideKeysHandover::handOver() {
  auto& defaults = base::UserDefaults::standard();
  const bool firstRun = !defaults.boolForKey(kDoneKey);
  std::vector<std::string> keys;
  for (const char* key : kDeviceWideKeys)
    if (defaults.hasKey(key)) keys.emplace_back(key);
  if (firstRun) {
    const base::Json all = defaults.dictionaryRepresentation();
    if (all.is_object())
      for (const auto& [key, value] : all.items())
        if (isDeviceWideGroupKey(key)) keys.push_back(key);
  }
  if (!firstRun && keys.empty()) return;
  const bool signedIn = !GameCommon::myUserId().empty();
  for (const std::string& key : keys) {
    if (signedIn) {
      const std::string own = GameCommon::perUserKey(key);
      // A value the user already has of his own stays.
      if (!defaults.hasKey(own)) defaults.setObject(own, defaults.objectForKey(key).value_or(base::Json()));
    }
    defaults.removeObjectForKey(key);
  }
  defaults.setBool(kDoneKey, true);
  defaults.synchronize();
}
