// The new-message tone in the program launched on the stand-ins as 晨风, while he sits on the
// first tab and has never opened the messages tab: each of 夜雨's texts that arrives on its own
// sounds once, with the vibration; a burst of texts sounds once.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "media/SystemSoundRecorder.h"
#include "media/SystemSounds.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"

namespace new_message_signal_launched_test {

namespace {

using test::LaunchedApp;

class NewMessageSignalLaunchedTest : public ::testing::Test {
 protected:
  void TearDown() override { media::SystemSounds::install(nullptr); }

  size_t tones() const { return recorder_->signalsOf(media::kSystemSoundNewMessage).size(); }
  size_t pulses() const { return recorder_->signalsOf(media::kSystemSoundVibrate).size(); }

  std::shared_ptr<media::SystemSoundRecorder> recorder_ = media::SystemSoundRecorder::install();
};

TEST_F(NewMessageSignalLaunchedTest, EachTextOnItsOwnSoundsOnceAndABurstOnce) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(0));
  // What the demo world kept for him has arrived and its signal re-armed.
  app.wait(1);
  recorder_->clear();

  ASSERT_TRUE(app.otherWrites("在吗？"));
  EXPECT_EQ(tones(), 1u) << "a text that arrives before the messages tab was opened sounds no tone";
  EXPECT_EQ(pulses(), 1u);
  ASSERT_TRUE(app.otherWrites("今晚一起打副本吧"));
  EXPECT_EQ(tones(), 2u) << "a text 1.5 s after the last one sounds again";

  // Three at once: one tone.
  int stored = 0;
  auto& centre = base::NotificationCenter::defaultCenter();
  auto watch = centre.addObserver("my_normalchatmsg", [&](const base::Notification&) { ++stored; });
  const auto me = test::OtherUser::user(app.user().userId);
  for (const char* text : {"一", "二", "三"}) ASSERT_NE(app.other().sendText(me, text), "");
  const bool arrived = app.waitUntil([&] { return stored == 3; });
  centre.removeObserver(watch);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(tones(), 3u) << "a burst sounds once, not once a text";
}

}  // namespace

}  // namespace new_message_signal_launched_test
