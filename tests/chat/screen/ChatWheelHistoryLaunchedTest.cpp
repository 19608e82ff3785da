// Paging back through a chat with the desktop window's wheel, in the program launched on the
// stand-ins: a wheel turned up at the top of the rows brings the older page above them.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/TableView.h"

namespace chat_wheel_history_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

bool rowsHold(const KKChatController& chat, const std::string& text) {
  for (const auto& row : chat.messages)
    if (GameCommon::fieldText(*row, "msg") == text) return true;
  return false;
}

TEST(ChatWheelHistoryLaunchedTest, TheWheelAtTheTopOfAOneToOneChatBringsTheOlderPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string me = test::demoUserA().userId;
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(app.otherWrites("第" + std::to_string(i) + "句"));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return rowsHold(*chat, "第20句"); }));
  ASSERT_FALSE(rowsHold(*chat, "第1句"));

  const ui::Rect table = chat->tView->convertRectToView(chat->tView->bounds(), nullptr);
  const ui::Point middle{table.midX(), table.midY()};
  // Up to the top, notch by notch, and on past it.
  for (int notch = 0; notch < 60 && !rowsHold(*chat, "第1句"); ++notch) app.wheel(middle, 0, -120);
  EXPECT_TRUE(app.waitUntil([&] { return rowsHold(*chat, "第1句"); }))
      << "the wheel never brought the older page";
}

}  // namespace

}  // namespace chat_wheel_history_launched_test
