// The values an older program kept for the whole home go to the user signed in at the launch
// that finds them, and are dropped when nobody is signed in; other entries stay.

#include "app/DeviceWideKeysHandover.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/UserDefaults.h"

namespace device_wide_keys_handover_test {

namespace {

// The old whole-home entries, and entries of other meanings that look alike.
const std::vector<std::pair<std::string, base::Json>> kOldGroupEntries = {
    {"id500", "1"},
    {"groupDynamic_msg_count500", 3},
    {"groupDynamic_msg_count", 1},
    {"haveAiterme_500", true},
    {"aboutFriendSwitch_friendCircle_netTitle_tq", "1"},
};
const std::vector<std::pair<std::string, base::Json>> kOtherEntries = {
    {"idfa_shown", "1"}, {"id", "x"}, {"billboard_msg_count", 4}, {"MyPhoneNum", "13800000001"},
    {"newFansCount_10001", 2},
};

void store(const std::vector<std::pair<std::string, base::Json>>& entries) {
  for (const auto& [key, value] : entries) base::UserDefaults::standard().setObject(key, value);
}

std::optional<base::Json> stored(const std::string& key) {
  return base::UserDefaults::standard().objectForKey(key);
}

void clearAll() {
  auto& defaults = base::UserDefaults::standard();
  const base::Json all = defaults.dictionaryRepresentation();
  for (const auto& [key, value] : all.items()) defaults.removeObjectForKey(key);
}

}  // namespace

TEST(DeviceWideKeysHandoverTest, TheOldGroupEntriesGoToTheSignedInUserOrAreDropped) {
  struct Case {
    const char* name;
    const char* signedIn;  // nullptr: nobody
  };
  for (const Case& c : {Case{"signed in", "10001"}, Case{"signed out", nullptr}}) {
    SCOPED_TRACE(c.name);
    auto& defaults = base::UserDefaults::standard();
    if (c.signedIn) defaults.setString("MyUserId", c.signedIn);
    store(kOldGroupEntries);
    store(kOtherEntries);

    DeviceWideKeysHandover::handOver();

    for (const auto& [key, value] : kOldGroupEntries) {
      EXPECT_FALSE(defaults.hasKey(key)) << key << " is still there for anyone";
      if (c.signedIn) {
        EXPECT_EQ(stored(key + "_" + c.signedIn), value) << key;
      }
    }
    // Nothing went to nobody.
    for (const auto& [key, value] : kOldGroupEntries) EXPECT_FALSE(defaults.hasKey(key + "_(null)")) << key;
    for (const auto& [key, value] : kOtherEntries) EXPECT_EQ(stored(key), value) << key;

    clearAll();
  }
}

TEST(DeviceWideKeysHandoverTest, ItRunsOnceAndKeepsWhatTheUserHasOfHisOwn) {
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", "10002");
  defaults.setString("id500_10002", "2");
  defaults.setString("id500", "1");
  DeviceWideKeysHandover::handOver();
  EXPECT_EQ(defaults.stringForKey("id500_10002"), "2");
  EXPECT_FALSE(defaults.hasKey("id500"));

  // Written under the whole-home name after the handover: not an old entry, left alone.
  defaults.setString("id510", "1");
  DeviceWideKeysHandover::handOver();
  EXPECT_EQ(defaults.stringForKey("id510"), "1");
  EXPECT_FALSE(defaults.hasKey("id510_10002"));

  // The friend circle's switch has a key of its own, which nothing writes any more: found after
  // the group entries' handover ran (a home that had it then), it still goes to its user.
  const std::string circleSwitch = "aboutFriendSwitch_friendCircle_netTitle_tq";
  defaults.setString(circleSwitch, "1");
  DeviceWideKeysHandover::handOver();
  EXPECT_EQ(defaults.stringForKey(circleSwitch + "_10002"), "1");
  EXPECT_FALSE(defaults.hasKey(circleSwitch));
  clearAll();
}

}  // namespace device_wide_keys_handover_test
