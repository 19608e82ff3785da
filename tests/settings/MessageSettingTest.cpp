// The local message-alert switches: the settings screen's notifications, the stored keys, and
// the tone and vibration of a new message on the virtual clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "media/SystemSoundRecorder.h"
#include "settings/MessageSetting.h"
#include "support/TestEnvironment.h"

namespace message_setting_test {

namespace {

constexpr const char* kSoundKey = "tq_sound_tixing_count";
constexpr const char* kVibrationKey = "tq_Vibration_tixing_count";

std::optional<std::string> stored(const char* key) {
  return base::UserDefaults::standard().stringForKey(key);
}

void post(const char* name) { base::NotificationCenter::defaultCenter().post(name); }

TEST(MessageSettingTest, EachNotificationStoresItsValueAsPaired) {
  struct Case {
    const char* notification;
    const char* key;
    const char* value;
    bool soundOpen;
    bool vibrationOpen;
  };
  // The names read the other way round from the states they store.
  const Case cases[] = {
      {"tq_sounds_open", kSoundKey, "2", false, true},
      {"tq_sounds_off", kSoundKey, "1", true, true},
      {"tq_vibration_open", kVibrationKey, "2", true, false},
      {"tq_vibration_off", kVibrationKey, "1", true, true},
  };
  auto& setting = MessageSetting::singleton();
  EXPECT_TRUE(setting.isSoundOpen());  // fresh installation: both on
  EXPECT_TRUE(setting.isVibrationopen());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notification);
    post(c.notification);
    EXPECT_EQ(stored(c.key), c.value);
    EXPECT_EQ(setting.isSoundOpen(), c.soundOpen);
    EXPECT_EQ(setting.isVibrationopen(), c.vibrationOpen);
  }
}

TEST(MessageSettingTest, ASwitchIsOnOnlyForTheIntegerOne) {
  struct Case {
    base::Json value;
    bool on;
  };
  const Case cases[] = {{"1", true}, {"01", true}, {1, true}, {"2", false},
                        {"0", false}, {"", false}, {"x", false}};
  auto& setting = MessageSetting::singleton();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    base::UserDefaults::standard().setObject(kSoundKey, c.value);
    base::UserDefaults::standard().setObject(kVibrationKey, c.value);
    EXPECT_EQ(setting.isSoundOpen(), c.on);
    EXPECT_EQ(setting.isVibrationopen(), c.on);
  }
}

TEST(MessageSettingTest, MessagesSoundAndVibrateAsTheSwitchesSay) {
  auto recorder = media::SystemSoundRecorder::install();
  auto& setting = MessageSetting::singleton();
  const double start = base::now();
  // The signals given since the last look, as (id, seconds after the start).
  size_t seen = 0;
  auto newSignals = [&] {
    std::vector<std::pair<media::SystemSoundID, double>> fresh;
    const auto all = recorder->signals();
    for (size_t i = seen; i < all.size(); ++i) fresh.emplace_back(all[i].id, all[i].time - start);
    seen = all.size();
    return fresh;
  };
  using Signals = std::vector<std::pair<media::SystemSoundID, double>>;
  using ::testing::DoubleNear;
  using ::testing::ElementsAre;
  using ::testing::Pair;

  setting.setSoundOrVibrationopen();  // both switches on: tone and vibration
  EXPECT_THAT(newSignals(), ElementsAre(Pair(media::kSystemSoundNewMessage, 0.0),
                                        Pair(media::kSystemSoundVibrate, 0.0)));
  test::clock().advance(0.3);
  setting.setSoundOrVibrationopen();  // within the burst: neither
  EXPECT_EQ(newSignals(), Signals{});
  test::clock().advance(0.6);
  setting.setSoundOrVibrationopen();  // 0.6 s after the last: both again
  EXPECT_THAT(newSignals(),
              ElementsAre(Pair(media::kSystemSoundNewMessage, DoubleNear(0.9, 1e-4)),
                          Pair(media::kSystemSoundVibrate, DoubleNear(0.9, 1e-4))));

  post("tq_sounds_open");
  EXPECT_EQ(stored(kSoundKey), "2");
  test::clock().advance(0.6);
  setting.setSoundOrVibrationopen();  // sound off: only the vibration
  EXPECT_THAT(newSignals(), ElementsAre(Pair(media::kSystemSoundVibrate, DoubleNear(1.5, 1e-4))));

  post("tq_sounds_off");
  EXPECT_EQ(stored(kSoundKey), "1");
  post("tq_vibration_open");
  test::clock().advance(0.6);
  setting.setSoundOrVibrationopen();  // vibration off: only the tone
  EXPECT_THAT(newSignals(),
              ElementsAre(Pair(media::kSystemSoundNewMessage, DoubleNear(2.1, 1e-4))));
}

}  // namespace

}  // namespace message_setting_test
