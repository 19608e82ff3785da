// Sending again from a failed bubble, in the program launched on the stand-ins: a text written
// with no network fails after the receipt's time; once the network is back, the bubble's failed
// mark opens the resend sheet, and "重新发送" takes the text to the other user under its first id,
// in a one-to-one chat and in a group chat. Then the bubbles in view after an older page came in.

#include <string>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/XMPPHelper.h"
#include "support/RawChatClient.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/TableView.h"

namespace resend_from_bubble_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

struct Conversation {
  const char* name;
  bool group;
};

// The first message the user wrote whose text is this, and its row.
int64_t rowOf(const KKChatController& chat, const std::string& text) {
  for (size_t row = 0; row < chat.messages.size(); ++row)
    if (GameCommon::fieldText(*chat.messages[row], "msg") == text &&
        GameCommon::fieldText(*chat.messages[row], "sender") == "you")
      return static_cast<int64_t>(row);
  return -1;
}

std::string statusOf(const KKChatController& chat, const std::string& text) {
  const int64_t row = rowOf(chat, text);
  return row < 0 ? "" : GameCommon::fieldText(*chat.messages[static_cast<size_t>(row)], "status");
}

class ResendFromBubbleLaunchedTest : public ::testing::TestWithParam<Conversation> {};

TEST_P(ResendFromBubbleLaunchedTest, TheFailedMarkSendsTheTextAgainUnderItsId) {
  const Conversation& conversation = GetParam();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string text = "没网时写的";
  KKChatController* chat = nullptr;
  if (conversation.group) {
    ASSERT_FALSE(app.other().sendText(OtherUser::group("500"), "谁来").empty());
    app.closeActivityPopUp();
    ASSERT_TRUE(app.selectTab(3));
    ASSERT_TRUE(app.waitForRow("周末开黑群"));
    ASSERT_TRUE(app.tapText("周末开黑群"));
    chat = app.frontmostAs<KKChatController>();
  } else {
    ASSERT_TRUE(app.otherWrites("在吗"));
    chat = app.openChatFromMessagesTab(test::demoUserB().name);
  }
  ASSERT_NE(chat, nullptr);

  app.networkGoes();
  ASSERT_TRUE(app.tap(*chat->textView) && app.type(text) && app.pressReturn());
  ASSERT_GE(rowOf(*chat, text), 0);
  const std::string firstId = GameCommon::fieldText(*chat->messages[static_cast<size_t>(rowOf(*chat, text))], "messageuuid");
  app.wait(62);
  ASSERT_EQ(statusOf(*chat, text), "0");

  app.networkReturns();
  ASSERT_TRUE(app.waitUntil([&] { return app.delegate().xmppHelper->isConnected(); }));
  const int64_t row = rowOf(*chat, text);
  auto cell = std::dynamic_pointer_cast<KKChatCell>(chat->tView->cellForRow(ui::IndexPath::forRow(row, 0)));
  ASSERT_NE(cell, nullptr) << "the failed bubble is not on screen";
  ASSERT_TRUE(LaunchedApp::isVisible(*cell->failImage())) << "no failed mark on the bubble";
  ASSERT_TRUE(app.tap(*cell->failImage()));
  ASSERT_NE(LaunchedApp::actionSheet(), nullptr) << "the failed mark opened no sheet";
  ASSERT_TRUE(app.tapText("重新发送"));

  const auto got = app.other().receive([&](const ChatMsg& message) { return message.body.find(text) != std::string::npos; });
  ASSERT_TRUE(got) << "the text sent again never reached the other user";
  // One message for the other user, however often it is sent: the id it was first sent under
  // (a group's server gives its own id to what it passes on).
  if (!conversation.group) {
    EXPECT_EQ(got->msgId, firstId);
  }
  EXPECT_TRUE(app.waitUntil([&] { return statusOf(*chat, text) == "3" || statusOf(*chat, text) == "4"; }))
      << statusOf(*chat, text);
  EXPECT_FALSE(LaunchedApp::isVisible(*cell->failImage()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResendFromBubbleLaunchedTest,
                         ::testing::Values(Conversation{"OneToOne", false}, Conversation{"Group", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows in view stay in view when an older page comes in above them, and each bubble then
// stands for its own message: the text pressed and deleted is the one that goes, not the one
// that took its former row.
TEST(BubblesAfterPagingLaunchedTest, TheBubblePressedAfterAnOlderPageActsOnItsOwnMessage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(app.otherWrites("第" + std::to_string(i) + "句"));
  KKChatController* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  auto shows = [&](const std::string& text) {
    for (const auto& message : chat->messages)
      if (GameCommon::fieldText(*message, "msg") == text) return true;
    return false;
  };
  ASSERT_TRUE(app.waitUntil([&] { return shows("第20句"); }));
  const std::string firstShown = GameCommon::fieldText(*chat->messages.front(), "msg");
  ASSERT_NE(firstShown, "第1句");

  // Up to the top, and the older page pulled in with the wheel.
  const size_t before = chat->messages.size();
  const ui::Rect table = chat->tView->convertRectToView(chat->tView->bounds(), nullptr);
  for (int notch = 0; notch < 60 && chat->messages.size() == before; ++notch)
    app.wheel({table.midX(), table.midY()}, 0, -120);
  ASSERT_TRUE(app.waitUntil([&] { return chat->messages.size() > before; })) << "no older page";

  // A bubble of a text that was in view before the page came, and still is.
  const auto added = static_cast<int64_t>(chat->messages.size() - before);
  std::shared_ptr<KKChatCell> cell;
  std::string pressed;
  for (const auto& path : chat->tView->indexPathsForVisibleRows()) {
    if (path.row < added) continue;
    cell = std::dynamic_pointer_cast<KKChatCell>(chat->tView->cellForRow(path));
    pressed = GameCommon::fieldText(*chat->messages[static_cast<size_t>(path.row)], "msg");
    if (cell && LaunchedApp::isVisible(*cell->bgImageView())) break;
    cell.reset();
  }
  ASSERT_NE(cell, nullptr) << "no bubble of the former rows in view";
  const ui::Rect bubble = cell->bgImageView()->convertRectToView(cell->bgImageView()->bounds(), nullptr);
  app.longPress({bubble.midX(), bubble.midY()});
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("删除"); })) << "no menu on the pressed bubble";
  ASSERT_TRUE(app.tapText("删除"));

  EXPECT_FALSE(shows(pressed)) << "the pressed text " << pressed << " is still there";
  for (int i = 1; i <= 20; ++i) {
    const std::string text = "第" + std::to_string(i) + "句";
    if (text != pressed && rowOf(*chat, text) < 0) {
      EXPECT_TRUE(shows(text)) << text << " went in its place";
    }
  }
}

}  // namespace

}  // namespace resend_from_bubble_launched_test
