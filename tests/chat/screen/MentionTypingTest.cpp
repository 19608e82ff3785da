// Mentions typed in the chat: an "@" typed at the end of a group text opens the member picker;
// its pick is written after the "@" and travels with the text when it is sent. Typing goes
// through the keyboard into the input, the picker is the real one over the fake servers.

#include <algorithm>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "base/Text.h"
#include "chat/screen/GroupAtSelectUserController.h"
#include "chat/transport/MessageAckService.h"
#include "store/DataStoreManager.h"
#include "ui/GrowingTextView.h"
#include "ui/Keyboard.h"
#include "ui/TextView.h"

namespace mention_typing_test {

namespace {

using base::Json;
using Answer = test::FakeAppServer::Answer;

class MentionTypingTest : public ChatScreenTest {
 protected:
  void TearDown() override {
    base::UserDefaults::standard().removeObjectForKey(GroupAtSelectUserController::versionKey(kGroup));
    test::clock().advance(MessageAckService::kReceiptTimeoutMs / 1000.0 + 2);
    base::drainAllLoops();
    ChatScreenTest::TearDown();
  }

  // The user owns the group (or leads the team room).
  std::shared_ptr<KKChatController> open(const std::string& type, bool team = false) {
    if (type != "normal" && !store::findFirst("DSGroupList", store::same("groupId", kGroup)))
      putGroupRecord("群", "0", "0");
    auto screen = makeScreen(type, type == "normal" ? kPeer : kGroup);
    screen->isTeam = team;
    screen->roomId = team ? "r1" : "";
    screen->gameId = "1";
    show(screen);
    screen->textView->setText("");
    EXPECT_TRUE(screen->textView->becomeFirstResponder());
    settle();
    return screen;
  }
  GroupAtSelectUserController* picker() const {
    return dynamic_cast<GroupAtSelectUserController*>(navigation_->topViewController());
  }
  // Picks the member of the section key in the open picker (a tap on its row).
  void pickRow(const std::string& key) {
    auto* open = picker();
    ASSERT_NE(open, nullptr);
    // The stored list, then the all-members count (the user owns the group), arrive after the
    // picker is shown. Each reloads the table, and a reload under the finger loses the tap: the
    // row is tapped once both are in.
    EXPECT_TRUE(waitUntil([&] {
      return open->sections().count(key) == 1 &&
             open->sections().count(GroupAtSelectUserController::kAllMembersKey) == 1;
    }));
    settle();
    const auto keys = open->sortedKeys();
    const auto found = std::find(keys.begin(), keys.end(), key);
    ASSERT_NE(found, keys.end());
    auto& table = *open->contactsTable();
    const auto path = ui::IndexPath::forRow(0, found - keys.begin());
    window_->layoutIfNeeded();
    table.scrollToRow(path, ui::TableViewScrollPosition::Top, false);
    window_->layoutIfNeeded();
    auto cell = table.cellForRow(path);
    ASSERT_TRUE(cell);
    driver_.tap(*cell);
    driver_.finishTransitions();
    settle();
  }
  // Types "@" and picks the member of the key.
  void mention(KKChatController& screen, const std::string& key) {
    ASSERT_TRUE(ui::Keyboard::shared().insertText("@"));
    driver_.finishTransitions();
    settle();
    pickRow(key);
    ASSERT_EQ(navigation_->topViewController(), &screen);
    screen.textView->becomeFirstResponder();
    screen.textView->setSelectedRange(ui::TextRange{base::utf16Length(screen.textView->text()), 0});
  }
  std::vector<ChatMsg> sendText(KKChatController& screen) {
    const size_t before = chatFrames().size();
    screen.sendButton(nullptr);
    settle();
    auto all = chatFrames();
    return std::vector<ChatMsg>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  std::vector<ChatMsg> chatFrames() {
    std::vector<ChatMsg> result;
    for (const auto& frame : framesOfType(3)) {
      auto msg = decodeChatMsg(frame.body);
      if (msg && msg->msgType == "groupchat") result.push_back(*msg);
    }
    return result;
  }
  static Json payloadOf(const ChatMsg& msg) {
    return base::parseJson(msg.payload.value_or(""), false).value_or(Json());
  }
};

TEST_F(MentionTypingTest, AnAtTypedAtTheEndOfAGroupTextOpensThePicker) {
  signIn();
  appServer_.answer("670", Answer::entity({{"groupUserMills", "v1"}, {"groupUserList", Json::array()}}));
  appServer_.answer("712", Answer::entity(0));
  struct Case {
    const char* name;
    std::string type;
    bool team;
    std::vector<std::string> typed;  // "<" deletes one character
    bool opens;
  };
  const std::vector<Case> cases = {
      {"group", "group", false, {"hi", "@"}, true},
      {"one-to-one", "normal", false, {"@"}, false},
      {"team room", "group", true, {"@"}, false},
      {"@ in pasted text", "group", false, {"a@b"}, false},
      {"deleting back to @", "group", false, {"@x", "<"}, false},
      {"@ inside the text", "group", false, {"ab", "@"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open(c.type, c.team);
    auto& keyboard = ui::Keyboard::shared();
    if (std::string(c.name) == "@ inside the text") {
      // The cursor moved to the front: the "@" is not last, nothing opens.
      ASSERT_TRUE(keyboard.insertText("ab"));
      screen->textView->setSelectedRange(ui::TextRange{0, 0});
      ASSERT_TRUE(keyboard.insertText("@"));
      driver_.finishTransitions();
      settle();
      EXPECT_EQ(screen->textView->text(), "@ab");
      EXPECT_EQ(picker(), nullptr);
      leave();
      continue;
    }
    for (const auto& step : c.typed) {
      if (step == "<") {
        ASSERT_TRUE(keyboard.deleteBackward());
      } else {
        ASSERT_TRUE(keyboard.insertText(step));
      }
    }
    driver_.finishTransitions();
    settle();
    auto* open = picker();
    EXPECT_EQ(open != nullptr, c.opens);
    if (open) {
      EXPECT_EQ(open->groupid, kGroup);
      EXPECT_EQ(open->grouptype, "0");
      EXPECT_EQ(open->delegate().get(), static_cast<GroupAtSelectUserControllerDelegate*>(screen.get()));
      // A second "@" while the picker is on top opens no second one.
      const size_t depth = navigation_->viewControllers().size();
      screen->aiDetailAction();
      driver_.finishTransitions();
      EXPECT_EQ(navigation_->viewControllers().size(), depth);
    }
    leave();
  }
}

TEST_F(MentionTypingTest, PickedMembersAreWrittenAfterTheAtAndSentOnceWhileTheirNameStays) {
  signIn();
  DataStoreManager::saveDSGroupUser(
      {{"userid", "201"}, {"nameSort", "A"}, {"nickname", "阿甲"}, {"type", "2"}}, kGroup, nullptr);
  DataStoreManager::saveDSGroupUser(
      {{"userid", "202"}, {"nameSort", "B"}, {"nickname", "乙"}, {"alias", "小乙"}, {"type", "2"}}, kGroup,
      nullptr);
  settle();
  base::UserDefaults::standard().setObject(GroupAtSelectUserController::versionKey(kGroup), "v1");
  appServer_.answer("670", Answer::entity({{"groupUserMills", "v1"}, {"groupUserList", Json::array()}}));
  appServer_.answer("712", Answer::entity(5));
  appServer_.answer("713", Answer::entity(Json::object()));
  struct Case {
    const char* name;
    std::vector<std::string> picks;  // section keys; "0A" is all members
    std::string deleteName;          // a written name taken out again before sending
    std::string atUser;
    std::string atAll;
    bool reported;
  };
  const std::vector<Case> cases = {
      {"A and all", {"A", "0A"}, "", "201", "1", true},
      {"A and B", {"A", "B"}, "", "201,202", "", false},
      {"A twice", {"A", "A"}, "", "201", "", false},
      {"B deleted", {"A", "B"}, "小乙 ", "201", "", false},
  };
  auto screen = open("group");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t reportsBefore = appServer_.requests("713").size();
    std::string expected;
    for (const auto& key : c.picks) {
      mention(*screen, key);
      expected += "@" + std::string(key == "0A" ? "全体成员" : key == "A" ? "阿甲" : "小乙") + " ";
    }
    EXPECT_EQ(screen->textView->text(), expected);
    if (!c.deleteName.empty()) {
      for (size_t i = 0; i < base::utf16Length(c.deleteName); ++i)
        ASSERT_TRUE(ui::Keyboard::shared().deleteBackward());
    }
    ASSERT_TRUE(ui::Keyboard::shared().insertText("来"));
    const auto sent = sendText(*screen);
    ASSERT_EQ(sent.size(), 1u);
    const Json payload = payloadOf(sent[0]);
    EXPECT_EQ(payload["groupAtUser"], c.atUser);
    EXPECT_EQ(payload["groupAtAll"], c.atAll);
    if (c.reported) {
      ASSERT_TRUE(appServer_.waitForRequests("713", reportsBefore + 1));
      EXPECT_EQ(appServer_.requests("713").back().envelope["params"], (Json{{"groupId", kGroup}}));
    } else {
      settle();
      EXPECT_EQ(appServer_.requests("713").size(), reportsBefore);
    }
  }
}

}  // namespace

}  // namespace mention_typing_test
