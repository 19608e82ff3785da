// A group that wrote many lines in one go, read back in the program launched on the stand-ins:
// lines stamped within the same second as the oldest one shown still come when the user pulls
// the chat down or taps its unread title, each once and in the group's order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace group_burst_history_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

constexpr const char* kGroup = "500";
constexpr int kLines = 40;

std::string line(int i) { return "连发第" + std::to_string(i) + "条"; }

std::vector<std::string> shownTexts(const KKChatController& chat) {
  std::vector<std::string> texts;
  for (const auto& row : chat.messages) texts.push_back(GameCommon::fieldText(*row, "msg"));
  return texts;
}

// How the user goes back past the newest page: by pulling the chat down, or by first tapping
// the title that counts the unread lines (which loads them with the history marker).
struct Way {
  const char* name;
  bool tapUnreadTitle;
};

class GroupBurstHistoryLaunchedTest : public ::testing::TestWithParam<Way> {};

TEST_P(GroupBurstHistoryLaunchedTest, EveryLineOfTheBurstShowsOnceInItsOrder) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  // Written in one go: the clock does not move between the lines, so they share their second.
  int stored = 0;
  auto& centre = base::NotificationCenter::defaultCenter();
  auto watch = centre.addObserver("my_groupchatmsg", [&](const base::Notification&) { ++stored; });
  for (int i = 1; i <= kLines; ++i) ASSERT_FALSE(app.other().sendText(OtherUser::group(kGroup), line(i)).empty());
  const bool arrived = app.waitUntil([&] { return stored == kLines; });
  centre.removeObserver(watch);
  ASSERT_TRUE(arrived) << "only " << stored << " lines of the burst were stored";

  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("周末开黑群"); }));
  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !chat->messages.empty(); }));

  if (GetParam().tapUnreadTitle) {
    ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("(未读消息41条)"); }))
        << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(app.tapText("(未读消息41条)"));
    app.wait(1);
  }
  // Pulled down to its top until nothing more comes.
  const ui::Rect table = chat->tView->convertRectToView(chat->tView->bounds(), nullptr);
  for (int pull = 0; pull < 6; ++pull) {
    chat->tView->setContentOffset({0, 0});
    app.drag({table.midX(), table.y() + 20}, {table.midX(), table.y() + 220}, 10, 0.5);
    ASSERT_TRUE(app.waitUntil([&] { return chat->tView->contentInset().top == 0; }));
  }

  const std::vector<std::string> texts = shownTexts(*chat);
  std::vector<size_t> rows;
  for (int i = 1; i <= kLines; ++i) {
    size_t seen = 0;
    for (size_t row = 0; row < texts.size(); ++row) {
      if (texts[row] != line(i)) continue;
      if (seen++ == 0) rows.push_back(row);
    }
    EXPECT_EQ(seen, 1u) << line(i) << " shows " << seen << " times: " << ::testing::PrintToString(texts);
  }
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1], rows[i]) << ::testing::PrintToString(texts);
  size_t welcomes = 0;
  for (const auto& text : texts) welcomes += text == "欢迎来到周末开黑群！";
  EXPECT_EQ(welcomes, 1u) << ::testing::PrintToString(texts);
}

INSTANTIATE_TEST_SUITE_P(BothWaysBack, GroupBurstHistoryLaunchedTest,
                         ::testing::Values(Way{"PullingDown", false}, Way{"UnreadTitleThenPulling", true}),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace group_burst_history_launched_test
