// While the hold-to-talk button is held the chat shows the recording indicator over its table: the
// microphone with its level and the hint to slide up; with the finger moved up off the button the
// cancel sign and the hint that letting go cancels; letting go there sends nothing and the
// indicator goes. Driven in the program launched on the stand-ins, the chat opened from the
// messages tab and the button held with the window's touches, the microphone a sound server of the
// test's own.

#include <string>

#include <gtest/gtest.h>

#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/ShowRecordView.h"
#include "groups/views/BgallView.h"
#include "messages/MainMessageListViewController.h"
#include "messages/voice/RecorderManager.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/SoundServer.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace recording_indicator_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kSlideUpHint = "手指上滑，取消发送";
constexpr const char* kLetGoHint = "松开手指，取消发送";

ui::Rect onScreen(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// What the indicator shows, read as a person sees it: the pictures that are there (a name without
// a picture in the resources draws nothing) and the hint line only when visible.
struct Shown {
  bool visible = false;
  std::string picture;  // the big picture's name, when it has one
  bool pictureDrawn = false;
  bool levelDrawn = false;
  std::string hint;
};

Shown shownBy(ShowRecordView& indicator) {
  Shown shown;
  shown.visible = LaunchedApp::isVisible(indicator) && LaunchedApp::isVisible(*indicator.imageView);
  shown.picture = indicator.imageName();
  auto drawn = [](const ui::ImageView& view) { return view.image() != nullptr && !view.image()->isEmpty(); };
  shown.pictureDrawn = drawn(*indicator.imageView);
  shown.levelDrawn = LaunchedApp::isVisible(*indicator.m_bodongImg) && drawn(*indicator.m_bodongImg);
  for (const char* hint : {kSlideUpHint, kLetGoHint}) {
    if (ui::View* view = LaunchedApp::visibleViewWithText(hint); view != nullptr && view->isDescendantOfView(&indicator))
      shown.hint = hint;
  }
  return shown;
}

TEST(RecordingIndicatorLaunchedTest, HeldItShowsTheMicrophoneAndLevelAndOffTheButtonTheCancelHint) {
  test::SoundServer sound;
  ASSERT_TRUE(sound.running()) << sound.failure();
  sound.feedTone(440);
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  int voicesSent = 0;
  app.servers().chat().setRelayedHandler([&](const serving::StandInChatServer::Relayed& relayed) {
    if (relayed.payload.find("\"audio\"") != std::string::npos) ++voicesSent;
  });

  // The chat with 夜雨, opened from the messages tab; the other writes first so that one is there.
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_NE(app.frontmostAs<MainMessageListViewController>(), nullptr);
  const std::string other = test::demoUserB().name;
  ASSERT_TRUE(app.otherWrites("在吗"));
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(other); }));
  ASSERT_TRUE(app.tapText(other));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->audioBtn));
  ASSERT_TRUE(LaunchedApp::showsText("按住 说话"));
  ShowRecordView& indicator = *chat->showRecordView;
  EXPECT_FALSE(shownBy(indicator).visible) << "the indicator shows before the button is held";

  // Held: the microphone, a level step and the slide-up hint, over the chat.
  const ui::Rect button = onScreen(*chat->custview->RecordImageView);
  const ui::Point press{button.midX(), button.midY()};
  app.touchDown(press);
  app.settle();
  ASSERT_TRUE(RecorderManager::sharedManager().isRecording()) << "the press did not start a recording";
  app.wait(0.5);
  Shown shown = shownBy(indicator);
  EXPECT_TRUE(shown.visible);
  EXPECT_EQ(shown.picture, "third_xiemessage_record_icon");
  EXPECT_TRUE(shown.pictureDrawn) << "no microphone picture";
  EXPECT_TRUE(shown.levelDrawn) << "no level picture";
  EXPECT_EQ(shown.hint, kSlideUpHint);
  // The indicator lies between the title bar and the input bar, the middle of the screen its own.
  EXPECT_LT(onScreen(*indicator.imageView).maxY(), button.minY());

  // Up off the button: the cancel sign and the let-go hint, without the level.
  const ui::Point above{press.x, button.minY() - 120};
  app.touchMove({press.x, button.minY() - 40});
  app.touchMove(above);
  app.settle();
  shown = shownBy(indicator);
  EXPECT_TRUE(shown.visible);
  EXPECT_EQ(shown.picture, "cancleRecord_1");
  EXPECT_TRUE(shown.pictureDrawn) << "no cancel picture";
  EXPECT_FALSE(shown.levelDrawn);
  EXPECT_EQ(shown.hint, kLetGoHint);

  // Back on the button: the microphone again.
  app.touchMove(press);
  app.settle();
  shown = shownBy(indicator);
  EXPECT_EQ(shown.picture, "third_xiemessage_record_icon");
  EXPECT_TRUE(shown.levelDrawn);
  EXPECT_EQ(shown.hint, kSlideUpHint);

  // Up again and let go there: nothing is sent and the indicator goes.
  app.touchMove(above);
  app.touchUp(above);
  app.settle();
  app.wait(1.5);
  EXPECT_FALSE(RecorderManager::sharedManager().isRecording());
  EXPECT_FALSE(shownBy(indicator).visible);
  EXPECT_TRUE(LaunchedApp::showsText("按住 说话"));
  EXPECT_EQ(voicesSent, 0);
  app.servers().chat().setRelayedHandler(nullptr);
  sound.stopFeeding();
}

// In a group chat the indicator, held, lies over the group's activity ball too, as over the rest
// of the chat between its bars.
TEST(RecordingIndicatorLaunchedTest, HeldInAGroupChatItCoversTheActivityBall) {
  test::SoundServer sound;
  ASSERT_TRUE(sound.running()) << sound.failure();
  sound.feedTone(440);
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  auto* chat = app.openChatFromMessagesTab("周末开黑群");
  ASSERT_NE(chat, nullptr);
  auto& ball = *chat->groupballView();
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(ball); })) << "the group chat shows no ball";
  ASSERT_TRUE(app.tap(*chat->audioBtn));
  const ui::Rect button = onScreen(*chat->custview->RecordImageView);
  const ui::Point press{button.midX(), button.midY()};
  app.touchDown(press);
  app.settle();
  ASSERT_TRUE(RecorderManager::sharedManager().isRecording()) << "the press did not start a recording";
  app.wait(0.5);
  EXPECT_TRUE(shownBy(*chat->showRecordView).visible);
  EXPECT_FALSE(LaunchedApp::isVisible(ball)) << "the ball lies over the recording indicator";

  const ui::Point above{press.x, button.minY() - 120};
  app.touchMove(above);
  app.touchUp(above);
  app.settle();
  app.wait(1.5);
  EXPECT_FALSE(RecorderManager::sharedManager().isRecording());
  EXPECT_TRUE(LaunchedApp::isVisible(ball)) << "the ball did not show again after the recording";
  sound.stopFeeding();
}

}  // namespace

}  // namespace recording_indicator_launched_test
