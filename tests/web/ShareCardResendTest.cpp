// A share card that got no receipt is resent from its bubble on the chat screen, through the chat
// screen's own resend steps, under its id and with its card. The chat connection runs on the
// fake chat server.

#include <string>
#include <vector>

#include "chat/screen/ChatScreenFixture.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/MessageAckService.h"
#include "ui/ActionSheet.h"
#include "web/ShareDynamicMsgService.h"

namespace share_card_resend_test {

namespace {

using base::Json;

class ShareCardResendTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    MessageAckService::singleton().resetForTesting();
  }
  void TearDown() override {
    // What still waits for a receipt gives up before the next test.
    test::clock().advance(MessageAckService::kReceiptTimeoutMs / 1000.0 + 2);
    base::drainAllLoops();
    MessageAckService::singleton().resetForTesting();
    ChatScreenTest::TearDown();
  }

  // The one-to-one chat messages the server got, in order.
  std::vector<ChatMsg> sentMessages() {
    std::vector<ChatMsg> result;
    for (const auto& frame : framesOfType(3)) {
      auto msg = decodeChatMsg(frame.body);
      if (msg && msg->msgType == "normalchat") result.push_back(*msg);
    }
    return result;
  }
  std::string storedStatus(const std::string& id) {
    auto record = stored("DSCommonMsgs", id);
    return record ? record->text("status") : std::string("(none)");
  }
};

TEST_F(ShareCardResendTest, ACardWithoutReceiptIsResentFromItsBubbleUnderItsIdWithItsCard) {
  signIn();
  const std::string card = Json{{"thumb", "k1"},
                                {"title", "周末双倍经验"},
                                {"shiptype", "1"},
                                {"messageid", ""},
                                {"msg", "一起来"},
                                {"type", "3"},
                                {"isDyn", "10"},
                                {"params", {{"title", "周末双倍经验"}, {"url", "/act/a.html"}}}}
                               .dump();
  int successes = 0;
  ShareDynamicMsgService::singleton().sendToFriend2(
      "周末双倍经验", kPeer, [&successes] { ++successes; },
      ShareDynamicMsgService::Failure([](const std::string&) {}), card);
  ASSERT_EQ(successes, 1);
  settle();
  auto sent = sentMessages();
  ASSERT_EQ(sent.size(), 1u);
  const std::string id = sent[0].msgId;

  // No receipt within the minute: the card is marked failed where it is kept.
  advance(MessageAckService::kReceiptTimeoutMs / 1000.0 + 1);
  ASSERT_TRUE(test::pumpMainUntil([&] { return storedStatus(id) == "0"; })) << storedStatus(id);

  auto screen = makeScreen("normal", kPeer);
  show(screen);
  ASSERT_EQ(rowIds(*screen), std::vector<std::string>{id});
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "status"), "0");

  // The bubble's resend button, then "重新发送" on the sheet.
  auto cell = std::dynamic_pointer_cast<KKChatCell>(screen->cellForRow(*screen->tView, ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  screen->onResendMessage(*cell);
  auto* sheet = ui::ActionSheet::visibleActionSheet();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->buttonTitleAtIndex(0), "重新发送");
  screen->clickedButtonAtIndex(*sheet, 0);
  settle();

  sent = sentMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].msgId, id);
  EXPECT_EQ(sent[1].body, "周末双倍经验");
  EXPECT_EQ(sent[1].toUser, std::string(kPeer) + kDomain);
  EXPECT_EQ(base::parseJson(sent[1].payload.value_or(""), false).value_or(Json()), base::parseJson(card, false).value());
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "status"), "2");
  EXPECT_EQ(storedStatus(id), "2");
  // Waiting for its receipt again, as one message.
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), 1u);
  EXPECT_EQ(rowIds(*screen), std::vector<std::string>{id});
}

}  // namespace

}  // namespace share_card_resend_test
