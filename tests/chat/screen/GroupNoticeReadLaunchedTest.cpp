// A group notice that 晨风 (the owner of 周末开黑群) sends 夜雨 comes as a card in their chat; once
// 夜雨's chat shows it, his program tells the server he read it, so that the notice's page of
// readers lists him. Driven in the program launched on the stand-ins as 夜雨, with the notice shown
// when he opens the chat and with the chat already open when it comes.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"

namespace group_notice_read_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kNotice = "周六晚上八点群战，准时上线";

class GroupNoticeReadLaunchedTest : public ::testing::Test {
 protected:
  GroupNoticeReadLaunchedTest() : app_(options()) {}
  static LaunchedApp::Options options() {
    LaunchedApp::Options options;
    options.user = test::demoUserB();
    return options;
  }

  // 晨风 publishes the notice in 周末开黑群 to 夜雨 alone, as the notice screen sends it.
  bool publish() {
    return app_.other()
        .call("716", {{"groupId", "500"}, {"content", kNotice}, {"toUserId", test::demoUserB().userId}})
        .ok;
  }

  // The chat with 晨风, opened from the messages tab.
  KKChatController* openChat() {
    if (!app_.selectTab(3)) return nullptr;
    const std::string name = test::demoUserA().name;
    if (!app_.waitUntil([&] {
          app_.wait(MessageView::kRefreshInterval);
          return LaunchedApp::showsText(name);
        }) ||
        !app_.tapText(name))
      return nullptr;
    return app_.frontmostAs<KKChatController>();
  }

  // The notice's id, from the card the chat shows.
  static std::string shownNoticeId(const KKChatController& chat) {
    for (const auto& row : chat.messages) {
      if (GameCommon::fieldText(*row, "msg") != kNotice) continue;
      const auto payload = base::parseJson(GameCommon::fieldText(*row, "payload"), false);
      return payload ? GameCommon::fieldText(*payload, "noticeId") : "";
    }
    return "";
  }

  // Whether the notice's page of readers, as 晨风 reads it, lists 夜雨 among those who read it.
  bool listedAsRead(const std::string& noticeId) {
    const auto detail = app_.other().call("718", {{"noticeId", noticeId}});
    if (!detail.ok) return false;
    for (const auto& reader : detail.entity.value("hasReadUser", base::Json::array()))
      if (GameCommon::fieldText(reader, "userid") == test::demoUserB().userId) return true;
    return false;
  }

  LaunchedApp app_;
};

TEST_F(GroupNoticeReadLaunchedTest, ANoticeShownWhenTheChatOpensIsReportedRead) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.otherWrites("你好，我是晨风"));
  ASSERT_TRUE(publish());
  ASSERT_TRUE(app_.selectTab(3));
  ASSERT_TRUE(app_.waitUntil([&] {
    app_.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText(kNotice);
  }));
  KKChatController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText(kNotice); }));
  const std::string noticeId = shownNoticeId(*chat);
  ASSERT_FALSE(noticeId.empty());
  EXPECT_TRUE(app_.waitUntil([&] { return listedAsRead(noticeId); }));
}

TEST_F(GroupNoticeReadLaunchedTest, ANoticeThatComesIntoTheOpenChatIsReportedRead) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.otherWrites("你好，我是晨风"));
  KKChatController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(publish());
  ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText(kNotice); })) << "the notice never showed";
  const std::string noticeId = shownNoticeId(*chat);
  ASSERT_FALSE(noticeId.empty());
  EXPECT_TRUE(app_.waitUntil([&] { return listedAsRead(noticeId); }, std::chrono::seconds(3)))
      << "the notice 夜雨 saw still counts as unread";

  // Nor does opening the chat again make up for it later.
  for (int i = 0; i < 3 && app_.frontmostAs<KKChatController>() != nullptr; ++i) ASSERT_TRUE(app_.pressEscape());
  ASSERT_NE(openChat(), nullptr);
  EXPECT_TRUE(app_.waitUntil([&] { return listedAsRead(noticeId); }, std::chrono::seconds(3)));
}

}  // namespace

}  // namespace group_notice_read_launched_test
