// Pulling a group chat down past what the program stored, in the program launched on the
// stand-ins: the older lines come from the chat server's history and show above the others.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "chat/screen/KKChatController.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/TableView.h"

namespace group_history_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;
using test::OtherUser;

constexpr const char* kGroup = "500";
// Lines of the group the program never received (they went to the user's other device).
constexpr int kEarlierLines = 30;

bool rowsHold(const KKChatController& chat, const std::string& text) {
  for (const auto& row : chat.messages)
    if (GameCommon::fieldText(*row, "msg") == text) return true;
  return false;
}

TEST(GroupHistoryLaunchedTest, PullingPastTheStoredLinesBringsTheGroupsEarlierLines) {
  LaunchedApp::Options options;
  options.beforeLaunch = [](serving::StandInServers& servers) {
    for (int i = 1; i <= kEarlierLines; ++i) {
      const int64_t serial = servers.keeper().nextGroupSerial(kGroup);
      serving::WireTexts line;
      line.set(serving::msg::kMsgId, serving::StandInChatServer::groupServerId(kGroup, serial));
      line.set(serving::msg::kFrom, "10003@" + servers.chat().domain());
      line.set(serving::msg::kToUser, std::string(kGroup) + "@group." + servers.chat().domain());
      line.set(serving::msg::kMsgType, "groupchat");
      line.set(serving::msg::kGroupId, kGroup);
      line.set(serving::msg::kSerialNum, std::to_string(serial));
      // Stamped with the time the server took it, as every line it relays: a minute apart, an hour ago.
      line.set(serving::msg::kMsgTime, std::to_string(base::nowMs() - (kEarlierLines + 60 - i) * 60 * 1000LL));
      line.set(serving::msg::kBody, base::toJsonText(Json{{"userNickName", "北辰"}, {"content", "早先的第" + std::to_string(i) + "条"}}));
      servers.keeper().keepGroupHistory(kGroup, serial, line);
    }
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  // A second between two lines, as people write them: each line is stored before the next is
  // written, so that each has its own time however slowly the chat thread runs.
  for (int i = 1; i <= 16; ++i) {
    const std::string text = "新的第" + std::to_string(i) + "条";
    ASSERT_FALSE(app.other().sendText(OtherUser::group(kGroup), text).empty());
    ASSERT_TRUE(app.waitUntil([&] {
      const base::Json newest = DataStoreManager::qThumbMessagesWithGroupId(kGroup);
      return GameCommon::fieldText(newest, "msg").find(text) != std::string::npos;
    })) << text << " never stored";
    app.wait(1);
  }

  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow("周末开黑群"));
  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return rowsHold(*chat, "新的第16条"); }));
  ASSERT_FALSE(rowsHold(*chat, "新的第1条"));

  // Pulled down to its top and past it.
  const ui::Rect table = chat->tView->convertRectToView(chat->tView->bounds(), nullptr);
  for (int pull = 0; pull < 3 && !rowsHold(*chat, "早先的第30条"); ++pull) {
    chat->tView->setContentOffset({0, 0});
    app.drag({table.midX(), table.y() + 20}, {table.midX(), table.y() + 220}, 10, 0.5);
    ASSERT_TRUE(app.waitUntil([&] { return chat->tView->contentInset().top == 0 || rowsHold(*chat, "早先的第30条"); }));
  }
  EXPECT_TRUE(rowsHold(*chat, "新的第1条"));
  EXPECT_TRUE(rowsHold(*chat, "早先的第30条")) << "the group's earlier lines never came";
  // In the order of the group: the earlier lines above the new ones.
  size_t earlier = 0, newer = 0;
  for (size_t row = 0; row < chat->messages.size(); ++row) {
    const std::string text = GameCommon::fieldText(*chat->messages[row], "msg");
    if (text == "早先的第30条") earlier = row;
    if (text == "新的第1条") newer = row;
  }
  EXPECT_LT(earlier, newer);
}

}  // namespace

}  // namespace group_history_launched_test
