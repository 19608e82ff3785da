// Deleting the newest message of a group chat, in the program launched on the stand-ins: the
// group's row in the messages tab then shows the message before it, with its time, and takes
// that message's place among the other conversations.

#include <string>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Text.h"
#include "chat/transport/AutoPingModule.h"
#include "chat/transport/XMPPHelper.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKChatController.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace delete_newest_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// The conversation row (of the messages tab) whose name label shows the text.
MessageCell* conversationRow(const std::string& name) {
  ui::View* label = LaunchedApp::visibleViewWithText(name);
  for (ui::View* view = label; view; view = view->superview())
    if (auto* cell = dynamic_cast<MessageCell*>(view)) return cell;
  return nullptr;
}

double shownY(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr).y(); }

// Waits, through the messages tab's refreshes, until the group's row shows this message: the row
// itself shows as soon as the group has any message, the newest one only once it has come in.
bool groupRowShows(LaunchedApp& app, const std::string& name, const std::string& message) {
  return app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    MessageCell* row = conversationRow(name);
    return row != nullptr && row->contentLabel->text().find(message) != std::string::npos;
  });
}

// Two minutes on the clock, in steps the chat connection's heartbeat keeps up with: each ping is
// answered before the clock moves on.
void passTwoMinutes(LaunchedApp& app) {
  AutoPingModule* ping = app.delegate().xmppHelper->xmppAutoPing();
  ASSERT_NE(ping, nullptr);
  for (int passed = 0; passed < 120; passed += 5) {
    app.wait(5);
    ASSERT_TRUE(app.waitUntil([&] {
      const auto last = ping->lastReceiveTime();
      return last && base::now() - *last < ping->pingInterval();
    }));
  }
}

TEST(DeleteNewestLaunchedTest, TheGroupRowFollowsTheMessageBeforeTheDeletedNewestOne) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const OtherUser::Peer group = OtherUser::group("500");
  ASSERT_FALSE(app.other().sendText(group, "先到的一条").empty());
  passTwoMinutes(app);
  ASSERT_TRUE(app.otherWrites("私聊一句"));
  passTwoMinutes(app);
  ASSERT_FALSE(app.other().sendText(group, "最新的一条").empty());

  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(groupRowShows(app, "周末开黑群", "最新的一条"));
  {
    MessageCell* groupRow = conversationRow("周末开黑群");
    MessageCell* userRow = conversationRow(test::demoUserB().name);
    ASSERT_TRUE(groupRow && userRow);
    ASSERT_LT(shownY(*groupRow), shownY(*userRow)) << "the group's newest message should lead";
  }
  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] {
    return !chat->messages.empty() && GameCommon::fieldText(*chat->messages.back(), "msg") == "最新的一条";
  }));
  const size_t newest = chat->messages.size() - 1;
  const std::string earlierTime = GameCommon::fieldText(*chat->messages[newest - 1], "time");
  ASSERT_EQ(GameCommon::fieldText(*chat->messages[newest - 1], "msg"), "先到的一条");

  chat->tView->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<KKChatCell>(
      chat->tView->cellForRow(ui::IndexPath::forRow(static_cast<int64_t>(newest), 0)));
  ASSERT_NE(cell, nullptr);
  const ui::Rect bubble = cell->bgImageView()->convertRectToView(cell->bgImageView()->bounds(), nullptr);
  app.longPress({bubble.midX(), bubble.midY()});
  ASSERT_TRUE(app.tapText("删除"));
  ASSERT_EQ(chat->messages.size(), newest);
  ASSERT_TRUE(app.pressEscape());

  ASSERT_TRUE(groupRowShows(app, "周末开黑群", "先到的一条"))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  MessageCell* groupRow = conversationRow("周末开黑群");
  MessageCell* userRow = conversationRow(test::demoUserB().name);
  ASSERT_TRUE(groupRow && userRow);
  EXPECT_GT(shownY(*groupRow), shownY(*userRow)) << "the group's row kept the place of the deleted message";
  const std::string expected =
      DateTimeManager::singleton().compareMessageTime(base::utf16SubstringTo(earlierTime, 10), true);
  EXPECT_EQ(groupRow->timeLabel->text(), expected) << "the group's row kept the deleted message's time";
}

}  // namespace

}  // namespace delete_newest_launched_test
