// A message delivered twice (its first receipt was lost on the way back) is acknowledged both
// times, and stored, counted, signalled and posted once.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"

namespace redelivered_message_handlers_test {

class RedeliveredMessageHandlersTest : public MessageHandlersTest {};

TEST_F(RedeliveredMessageHandlersTest, AcknowledgedTwiceEverythingElseOnce) {
  struct Case {
    const char* name;
    ChatMsg msg;
    const char* notification;
    std::function<size_t()> stored;      // records of the message
    std::function<std::string()> count;  // the unread count it raised
    bool signalled;
  };
  ChatMsg chat = message("normalchat", "n1", "20002");
  chat.body = "在吗";
  ChatMsg news = message("dailynews", "news-1", "sys00000011");
  news.payload = R"({"gameid":"2"})";
  ChatMsg notice = message("pveScore", "c1", "sys00000001");
  notice.payload = R"({"title":"黄金段位"})";
  ChatMsg article = message("channelMsg", "art-1", "chl9");
  article.payload = R"({"chlName":"官方","chlImg":"img9"})";
  const auto rowOf = [](const char* sender) {
    return [sender] {
      auto row = store::findFirst("DSThumbMsgs", store::same("sender", sender));
      return row ? row->text("unRead") : std::string("(none)");
    };
  };
  const auto countOf = [](const char* entity) {
    return [entity] { return store::findAll(entity).size(); };
  };
  const std::vector<Case> cases = {
      {"one-to-one message", chat, "my_normalchatmsg", countOf("DSCommonMsgs"), rowOf("20002"),
       true},
      {"daily news", news, "newsMessage", countOf("DSNewsMsgs"),
       [] {
         auto game = store::findFirst("DSNewsGameList", store::same("gameid", "2"));
         return game ? game->text("msgnum") : std::string("(none)");
       },
       true},
      {"character notice", notice, "otherMessage", countOf("DSOtherMsgs"), rowOf("1"), true},
      {"channel article", article, "channelInfos", countOf("DSChannelDetails"),
       rowOf("sys00000200"), false},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) names.push_back(c.notification);
  watch(names);
  signIn();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sounds_->clear();
    deliver({c.msg});
    // Long enough for the alert to be ready again: a second signal would be heard.
    advance(1.0);
    deliver({c.msg});
    advance(1.0);

    EXPECT_EQ(receiptsFor(c.msg.msgId).size(), 2u);
    EXPECT_EQ(c.stored(), 1u);
    EXPECT_EQ(c.count(), "1");
    EXPECT_EQ(posts(c.notification).size(), 1u);
    EXPECT_EQ(tones(), c.signalled ? 1u : 0u);
    EXPECT_EQ(vibrations(), c.signalled ? 1u : 0u);
  }
}

}  // namespace redelivered_message_handlers_test
