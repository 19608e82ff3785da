// Changes to the open group, team or partner announced while the chat screen exists: the group
// state that decides whether sending is allowed, the table, the title and local system lines.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "base/NotificationCenter.h"
#include "chat/transport/MessageService.h"
#include "net/UserManager.h"
#include "ui/AlertView.h"
#include "ui/GrowingTextView.h"
#include "ui/Label.h"

namespace chat_group_changes_test {

namespace {

using base::Json;

class ChatGroupChangesTest : public ChatScreenTest {
 protected:
  void TearDown() override {
    TeamManager::singleton().clearTeamCache("2", "r1");
    UserManager::singleton().clearCache();
    ChatScreenTest::TearDown();
  }
  static void post(const std::string& name, const Json& userInfo) {
    base::NotificationCenter::defaultCenter().post(name, nullptr, userInfo);
  }
  std::shared_ptr<KKChatController> groupChat() {
    putGroupRecord("开黑群");
    putGroup("g1", kPeer, 1);
    putGroup("g2", kPeer, 2);
    auto screen = makeScreen("group", kGroup);
    show(screen);
    return screen;
  }
  void type(KKChatController& screen, const std::string& text) {
    if (!screen.textView) FAIL() << "no text field";
    screen.textView->setText(text);
    screen.sendButton(nullptr);
    settle();
  }
};

TEST_F(ChatGroupChangesTest, DissolvedRemovedAndJoinedAgainDecideWhetherSendingWorks) {
  auto screen = groupChat();
  ASSERT_EQ(screen->messages.size(), 2u);

  // Removed with another state: only the state changes.
  post("kickOffGroupGroup", {{"groupId", kGroup}, {"state", "1"}});
  EXPECT_EQ(screen->available, "1");
  EXPECT_EQ(screen->groupUsershipType, "2");
  EXPECT_EQ(screen->messages.size(), 2u);

  // Leaving the team of this chat: the table empties at once.
  post("kickOffMyTeam", {{"groupId", kGroup}, {"state", "2"}});
  EXPECT_EQ(screen->available, "2");
  EXPECT_EQ(screen->groupUsershipType, "3");
  EXPECT_TRUE(screen->messages.empty());
  EXPECT_TRUE(screen->showImages.empty());
  EXPECT_EQ(screen->tView->numberOfRows(0), 0);
  type(*screen, "还在吗");
  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "对不起，您已经不在该群组里");
  alert->dismissWithClickedButtonIndex(-1, false);
  driver_.finishTransitions();

  // Joined again: sending works.
  post("joinGroupSuccessMessage", {{"groupId", kGroup}, {"state", "0"}});
  EXPECT_EQ(screen->available, "0");
  type(*screen, "我回来了");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  ASSERT_EQ(screen->messages.size(), 1u);
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[0], "msg"), "我回来了");

  // Dissolved: the next send shows the dissolved dialog.
  post("disbandGroup", {{"groupId", kGroup}});
  EXPECT_EQ(screen->available, "1");
  EXPECT_EQ(screen->groupUsershipType, "3");
  type(*screen, "喂");
  alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "对不起，该群组已经解散");
  EXPECT_EQ(screen->messages.size(), 1u);
}

TEST_F(ChatGroupChangesTest, ChangesOfAnotherGroupOrOfTheWrongKindChangeNothing) {
  auto screen = groupChat();
  const Json payloadElsewhere =
      base::toJsonText(Json{{"groupId", "77"}, {"groupUsershipType", "0"}});
  const std::pair<std::string, Json> notes[] = {
      {"disbandGroup", {{"groupId", "77"}}},
      {"disbandGroup", Json()},
      {"kickOffGroupGroup", {{"groupId", "77"}, {"state", "2"}}},
      {"kickOffMyTeam", {{"groupId", nullptr}, {"state", "2"}}},
      {"joinGroupSuccessMessage", {{"groupId", "77"}, {"state", "0"}}},
      {"joinGroupMessage", {{"msgType", "groupUsershipTypeChange"}, {"payload", payloadElsewhere}}},
      {"joinGroupMessage", {{"msgType", "groupUsershipTypeChange"}, {"payload", "不是JSON"}}},
      {"joinGroupMessage",
       {{"msgType", "joinGroup"},
        {"payload", base::toJsonText(Json{{"groupId", kGroup}, {"groupUsershipType", "0"}})}}},
  };
  for (const auto& [name, info] : notes) {
    post(name, info);
    EXPECT_EQ(screen->available, "0") << name << info.dump();
    EXPECT_EQ(screen->groupUsershipType, "2") << name << info.dump();
    EXPECT_EQ(screen->messages.size(), 2u) << name << info.dump();
  }

  // A one-to-one chat whose partner id equals the group id: only the dissolve applies to any
  // kind of chat.
  leave();
  auto chat = makeScreen("normal", kGroup);
  show(chat);
  chat->available = "0";
  post("kickOffGroupGroup", {{"groupId", kGroup}, {"state", "2"}});
  post("joinGroupSuccessMessage", {{"groupId", kGroup}, {"state", "5"}});
  EXPECT_EQ(chat->available, "0");
  post("disbandGroup", {{"groupId", kGroup}});
  EXPECT_EQ(chat->available, "1");
}

TEST_F(ChatGroupChangesTest, MemberSavesInABurstReloadTheTableAtOnceAndAfterTheLast) {
  auto screen = groupChat();
  ui::TableView& table = *screen->tView;
  ASSERT_EQ(table.numberOfRows(0), 2);
  // Rows the table has not been told about show with the next reload.
  auto addUntoldRow = [&](const std::string& id) {
    screen->messages.push_back(base::makeJsonRef(Json{{"messageuuid", id}, {"msg", id}, {"sender", kPeer}}));
  };
  addUntoldRow("x1");
  post("uploadFinishGroupMemberInfo", Json());
  EXPECT_EQ(table.numberOfRows(0), 3);  // the first after a quiet time: at once
  for (int i = 2; i <= 5; ++i) {
    driver_.wait(0.2);
    addUntoldRow("x" + std::to_string(i));
    post("uploadFinishGroupMemberInfo", Json());
    EXPECT_EQ(table.numberOfRows(0), 3) << i;
  }
  driver_.wait(0.45);
  EXPECT_EQ(table.numberOfRows(0), 3);
  driver_.wait(0.1);
  EXPECT_EQ(table.numberOfRows(0), 7);  // 0.5 s after the last
  driver_.wait(2);
  addUntoldRow("x6");
  driver_.wait(2);
  EXPECT_EQ(table.numberOfRows(0), 7);  // nothing more came

  // A one-to-one chat does not listen to member saves.
  leave();
  putNormal("a", kPeer, 1);
  auto chat = makeScreen("normal", kPeer);
  show(chat);
  chat->messages.push_back(base::makeJsonRef(Json{{"messageuuid", "y"}, {"msg", "y"}}));
  post("uploadFinishGroupMemberInfo", Json());
  driver_.wait(1);
  EXPECT_EQ(chat->tView->numberOfRows(0), 1);
}

TEST_F(ChatGroupChangesTest, TheTitleFollowsTheGroupThePartnerAndTheTeam) {
  auto screen = groupChat();
  EXPECT_EQ(screen->titleLabel()->text(), "开黑群");
  store::saveNow([](db::Context& context) {
    for (const auto& group : context.findAll(db::FetchRequest{"DSGroupList", store::same("groupId", kGroup)}))
      group->set("groupName", "新名字");
  });
  GroupManager::singleton().setGroupCache(Json::object());
  post("groupInfoUpdatedSuccess", {{"groupId", "77"}});
  EXPECT_EQ(screen->titleLabel()->text(), "开黑群");
  post("groupInfoUpdatedSuccess", {{"groupId", kGroup}});
  EXPECT_EQ(screen->titleLabel()->text(), "新名字");
  leave();

  // A team room shows its member count; only "gameId" with "roomId" is heard.
  put("DSTeamList", {{"gameId", "2"}, {"roomId", "r1"}, {"groupId", kGroup},
                     {"memberCount", "2"}, {"maxVol", "5"}, {"teamUsershipType", "1"}});
  TeamManager::singleton().clearTeamCache("2", "r1");
  auto team = makeScreen("group", kGroup);
  team->isTeam = true;
  team->gameId = "2";
  team->roomId = "r1";
  show(team);
  EXPECT_EQ(team->titleLabel()->text(), "[2/5]新名字");
  store::saveNow([](db::Context& context) {
    for (const auto& row : context.findAll(db::FetchRequest{"DSTeamList", store::same("roomId", "r1")}))
      row->set("memberCount", "3");
  });
  TeamManager::singleton().clearTeamCache("2", "r1");
  const Json misses[] = {Json{{"gameid", "2"}, {"roomId", "r1"}}, Json{{"gameId", "2"}, {"roomId", "r2"}},
                         Json{{"gameId", "3"}, {"roomId", "r1"}}};
  for (const Json& info : misses) {
    post("updateTeamMemberCount", info);
    EXPECT_EQ(team->titleLabel()->text(), "[2/5]新名字") << info.dump();
  }
  // The team manager's own count update names the game as every other post does: the chat
  // takes it and shows the new count.
  Json announced;
  const auto token = base::NotificationCenter::defaultCenter().addObserver(
      "updateTeamMemberCount", [&](const base::Notification& note) { announced = note.userInfo; });
  TeamManager::singleton().upDateTeamMemBerCount("2", "r1", "3");
  // Posted once the store has saved the count.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !announced.is_null(); }));
  base::NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(announced, (Json{{"gameId", "2"}, {"roomId", "r1"}}));
  EXPECT_EQ(team->titleLabel()->text(), "[3/5]新名字");
  // The team record fetched again.
  store::saveNow([](db::Context& context) {
    for (const auto& row : context.findAll(db::FetchRequest{"DSTeamList", store::same("roomId", "r1")}))
      row->set("memberCount", "4");
  });
  TeamManager::singleton().clearTeamCache("2", "r1");
  post("teamInfoUpdatedSuccess", {{"groupId", "77"}, {"roomId", "r1"}});
  EXPECT_EQ(team->titleLabel()->text(), "[3/5]新名字");
  post("teamInfoUpdatedSuccess", {{"groupId", kGroup}, {"roomId", "r1"}});
  EXPECT_EQ(team->titleLabel()->text(), "[4/5]新名字");
  leave();

  // A one-to-one chat hears its partner's record.
  auto chat = makeScreen("normal", kPeer);
  show(chat);
  UserManager::singleton().saveUserInfo(Json{{"user", {{"userid", kPeer}, {"nickname", "阿狸"}}}});
  settle();
  EXPECT_EQ(chat->titleLabel()->text(), "阿狸");
  chat->titleLabel()->setText("");
  UserManager::singleton().saveUserInfo(Json{{"user", {{"userid", "30003"}, {"nickname", "别人"}}}});
  settle();
  EXPECT_EQ(chat->titleLabel()->text(), "");
}

TEST_F(ChatGroupChangesTest, ALocalSystemLineOfTheOpenGroupShowsOnceOthersWaitInTheStore) {
  auto screen = groupChat();
  MessageService::groupNotAvailable("inTeamSystemMsg", "队伍人数已满", kGroup, "2", "r1",
                                    "teamchat", kUser);
  MessageService::groupNotAvailable("inTeamSystemMsg", "别的队伍", "77", "2", "r9", "teamchat",
                                    kUser);
  settle();
  ASSERT_EQ(screen->messages.size(), 3u);
  const Json& line = *screen->messages.back();
  EXPECT_EQ(GameCommon::fieldText(line, "msg"), "队伍人数已满");
  EXPECT_EQ(screen->tView->numberOfRows(0), 3);

  // The same line announced again is not shown twice.
  const Json again = line;
  post("sendSystemMessage", again);
  driver_.wait(1);
  EXPECT_EQ(screen->messages.size(), 3u);

  // Not while the chat is left: the line comes with the page read when it is opened again.
  leave();
  MessageService::groupNotAvailable("inTeamSystemMsg", "又一条", kGroup, "2", "r1", "teamchat",
                                    kUser);
  settle();
  show(screen);
  std::vector<std::string> texts;
  for (const auto& row : screen->messages) texts.push_back(GameCommon::fieldText(*row, "msg"));
  // (The page orders lines without a serial number by the store's rule.)
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> expected{"群消息g1", "群消息g2", "队伍人数已满", "又一条"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
}

}  // namespace

}  // namespace chat_group_changes_test
