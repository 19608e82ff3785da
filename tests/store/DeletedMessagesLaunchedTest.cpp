// Deleting one-to-one messages in the chat, in the program launched on the stand-ins: the
// partner's row in the messages tab follows the message left last, goes with the last one, and
// comes back with her next text.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKChatController.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace deleted_messages_launched_test {

namespace {

using test::LaunchedApp;

// Her conversation row as stored, or null.
base::Json partnersRow() {
  // The stored list is searched by both partner and kind, so a row of another kind from the same
  // sender is passed over. The null at the end is what the last deletion is checked against.
  for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1"))
    if (GameCommon::fieldText(row, "senderId") == test::demoUserB().userId &&
        GameCommon::fieldText(row, "msgType") == "normalchat")
      return row;
  return nullptr;
}

// Long-presses the newest bubble of the chat and deletes it.
bool deleteNewest(LaunchedApp& app, KKChatController& chat) {
  if (chat.messages.empty()) return false;
  // The index of the last message is also the size expected after the delete: with two messages it
  // is 1, and one must remain.
  const size_t newest = chat.messages.size() - 1;
  chat.tView->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<KKChatCell>(
      chat.tView->cellForRow(ui::IndexPath::forRow(static_cast<int64_t>(newest), 0)));
  if (!cell) return false;
  // The bubble's own bounds are converted out of its view, because the press is given as a point
  // on the whole screen and not inside the cell.
  const ui::Rect bubble = cell->bgImageView()->convertRectToView(cell->bgImageView()->bounds(), nullptr);
  app.longPress({bubble.midX(), bubble.midY()});
  return app.tapText("删除") && chat.messages.size() == newest;
}

// Presses Escape until the chat is no longer in front, three times at most. If the chat is not in
// front to begin with, it succeeds without a press.
bool leaveChat(LaunchedApp& app) {
  for (int i = 0; i < 3 && app.frontmostAs<KKChatController>() != nullptr; ++i)
    if (!app.pressEscape()) return false;
  return app.frontmostAs<KKChatController>() == nullptr;
}

// Each try first waits one refresh interval, so that the list can pick up a change in the store
// before its text is looked for.
bool listShows(LaunchedApp& app, const std::string& text) {
  return app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText(text);
  });
}

}  // namespace

TEST(DeletedMessagesLaunchedTest, HerRowFollowsTheMessagesLeftAndComesBackWithHerNextText) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("第一句"));
  ASSERT_TRUE(app.otherWrites("第二句"));
  ASSERT_TRUE(app.selectTab(3));
  const std::string partner = test::demoUserB().name;
  ASSERT_TRUE(listShows(app, "第二句"));

  ASSERT_TRUE(app.tapText(partner));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  // Both messages must be loaded first, since deleteNewest takes whichever is last in the array at
  // that moment.
  ASSERT_TRUE(app.waitUntil([&] { return chat->messages.size() == 2; }));
  ASSERT_TRUE(deleteNewest(app, *chat));
  ASSERT_TRUE(leaveChat(app));
  EXPECT_TRUE(listShows(app, "第一句")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("第二句"));
  EXPECT_EQ(GameCommon::fieldText(partnersRow(), "msgContent"), "第一句");

  ASSERT_TRUE(app.tapText(partner));
  // The pointer is fetched again because the earlier chat was left, and this tap opens the chat
  // anew.
  chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return chat->messages.size() == 1; }));
  ASSERT_TRUE(deleteNewest(app, *chat));
  ASSERT_TRUE(leaveChat(app));
  // A text that should be gone cannot be polled for, so one refresh interval is waited out before
  // looking.
  app.wait(MessageView::kRefreshInterval);
  EXPECT_FALSE(LaunchedApp::showsText("第一句"));
  EXPECT_TRUE(partnersRow().is_null()) << "her row stayed with no message left";

  ASSERT_TRUE(app.otherWrites("第三句"));
  EXPECT_TRUE(listShows(app, "第三句"));
  // Only the third text counts as unread on the row that came back.
  EXPECT_EQ(GameCommon::fieldText(partnersRow(), "unRead"), "1");
}

}  // namespace deleted_messages_launched_test
