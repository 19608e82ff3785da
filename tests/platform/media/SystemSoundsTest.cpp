// The system sounds: the recorder that tests put in place of the desktop's player, and the
// desktop player's vibration.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/Log.h"
#include "media/SystemSoundRecorder.h"
#include "media/SystemSounds.h"
#include "media/ThemeSystemSounds.h"
#include "support/TestEnvironment.h"

namespace system_sounds_test {

namespace {

using media::SystemSoundRecorder;

TEST(SystemSoundsTest, TheRecorderKeepsEachSignalWithItsVirtualTime) {
  auto recorder = SystemSoundRecorder::install();
  // The play() calls below go through current(), so the test is meaningless unless that is the
  // recorder just installed.
  ASSERT_EQ(media::SystemSounds::current(), recorder);
  const double start = base::now();

  media::SystemSounds::current()->play(media::kSystemSoundNewMessage);
  test::clock().advance(0.25);
  media::SystemSounds::current()->play(media::kSystemSoundVibrate);
  media::SystemSounds::current()->play(media::kSystemSoundNewMessage);

  using Signal = SystemSoundRecorder::Signal;
  // The literal numbers pin the values of the constants: 1007 for the new message and 4095 for the
  // vibration. The times can be compared exactly because the virtual clock moves only when
  // advanced.
  EXPECT_EQ(recorder->signals(), (std::vector<Signal>{{1007, start},
                                                      {4095, start + 0.25},
                                                      {1007, start + 0.25}}));
  EXPECT_EQ(recorder->signalsOf(media::kSystemSoundVibrate),
            (std::vector<Signal>{{4095, start + 0.25}}));
  recorder->clear();
  EXPECT_TRUE(recorder->signals().empty());
}

TEST(SystemSoundsTest, WithoutAnInstalledPlayerTheSoundThemePlays) {
  // Installing null removes the recorder, and current() then supplies the theme player by itself.
  media::SystemSounds::install(nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<media::ThemeSystemSounds>(media::SystemSounds::current()),
            nullptr);
}

TEST(SystemSoundsTest, TheDesktopLogsTheVibrationAndIgnoresUnknownNumbers) {
  media::ThemeSystemSounds sounds;
  // Capturing must be on before the sounds play, and the lines are taken before it is switched off
  // again.
  base::log::setCapture(true);
  sounds.play(media::kSystemSoundVibrate);
  sounds.play(1234);
  const std::string lines = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_NE(lines.find("vibration"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("1234"), std::string::npos) << lines;
}

TEST(SystemSoundsTest, WithoutAnAudioDeviceTheAlertIsADebugLine) {
  // A sound driver that does not exist stands for a machine without sound: nothing can play.
  ::setenv("CANBERRA_DRIVER", "zorvi-no-such-driver", 1);
  // The expected line has debug level, so the level is lowered for this test and put back
  // afterwards, as it applies to the whole process.
  const auto level = base::log::level();
  base::log::setLevel(base::log::Level::Debug);
  base::log::setCapture(true);
  {
    // The player lives in a block of its own, so anything logged up to its destruction is among
    // the lines taken below. The second play meets whatever state the first failure left.
    media::ThemeSystemSounds sounds;
    sounds.play(media::kSystemSoundNewMessage);
    sounds.play(media::kSystemSoundNewMessage);
  }
  const std::string lines = base::log::takeCaptured();
  base::log::setCapture(false);
  base::log::setLevel(level);
  ::unsetenv("CANBERRA_DRIVER");
  EXPECT_NE(lines.find("new-message alert not played: no audio device"), std::string::npos)
      << lines;
}

}  // namespace

}  // namespace system_sounds_test
