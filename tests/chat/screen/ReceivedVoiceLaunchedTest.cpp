// A voice message the other user sends, in the program launched on the stand-ins: it shows as an
// unplayed voice bubble; tapped, it is fetched from cloud storage and played, the unplayed mark
// goes and the store keeps it played, so the chat opened again shows it played.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "chat/screen/PlayVoiceCell.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace received_voice_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

int64_t voiceRow(const KKChatController& chat) {
  for (size_t row = 0; row < chat.messages.size(); ++row)
    if (MessagetTypeFactory::msgType(*chat.messages[row]) == 7) return static_cast<int64_t>(row);
  return -1;
}

std::string storedAudioType() {
  for (const auto& message : DataStoreManager::qureyCommonMessagesWithUserID(test::demoUserB().userId, 0, 15))
    if (GameCommon::fieldText(message, "msg") == "[语音]") return GameCommon::fieldText(message, "audioType");
  return "";
}

TEST(ReceivedVoiceLaunchedTest, TheTappedVoiceBubbleIsFetchedAndStaysPlayed) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("听我说"));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  ASSERT_FALSE(app.other().sendVoice(OtherUser::user(test::demoUserA().userId), 2).empty());
  ASSERT_TRUE(app.waitUntil([&] { return voiceRow(*chat) >= 0; })) << "the voice message never showed";
  app.settle();
  const int64_t row = voiceRow(*chat);
  auto cell = std::dynamic_pointer_cast<PlayVoiceCell>(chat->tView->cellForRow(ui::IndexPath::forRow(row, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*cell->audioRedImg())) << "a new voice message shows no unplayed mark";

  ASSERT_TRUE(app.tap(*cell->bgImageView()));
  EXPECT_TRUE(app.waitUntil([] { return storedAudioType() == "2"; })) << "never marked played: " << storedAudioType();
  EXPECT_FALSE(LaunchedApp::showsText("语音下载失败"));
  cell = std::dynamic_pointer_cast<PlayVoiceCell>(chat->tView->cellForRow(ui::IndexPath::forRow(row, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(LaunchedApp::isVisible(*cell->audioRedImg())) << "the played message still shows unplayed";
  EXPECT_EQ(GameCommon::fieldText(*chat->messages[static_cast<size_t>(row)], "audioType"), "2");

  // Opened again, the chat reads it played from the store.
  for (int i = 0; i < 3 && app.frontmostAs<KKChatController>() != nullptr; ++i) ASSERT_TRUE(app.pressEscape());
  chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return voiceRow(*chat) >= 0; }));
  cell = std::dynamic_pointer_cast<PlayVoiceCell>(chat->tView->cellForRow(ui::IndexPath::forRow(voiceRow(*chat), 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(LaunchedApp::isVisible(*cell->audioRedImg()));
}

}  // namespace

}  // namespace received_voice_launched_test
