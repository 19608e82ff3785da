// Many lines written in one go, read back in the program launched on the stand-ins: the lines of
// a burst share their time, and still every one of them comes when the user pulls the chat down
// (or taps a group's unread title), once and in the order written.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/TableView.h"

namespace burst_history_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

constexpr int kLines = 40;

std::string line(int i) { return "连发第" + std::to_string(i) + "条"; }

// Who wrote the burst and how the user goes back past the newest page.
struct Way {
  const char* name;
  bool group;                // 夜雨 in 周末开黑群, else 夜雨 to the user
  bool whileAway;            // written while the user's program was in the background: handed over at once on its return
  bool tapUnreadTitle;       // the group's title that counts the unread lines, before pulling
};

class BurstHistoryLaunchedTest : public ::testing::TestWithParam<Way> {};

TEST_P(BurstHistoryLaunchedTest, EveryLineOfTheBurstShowsOnceInItsOrder) {
  const Way& way = GetParam();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  int stored = 0;
  auto& centre = base::NotificationCenter::defaultCenter();
  auto watch = centre.addObserver(way.group ? "my_groupchatmsg" : "my_normalchatmsg",
                                  [&](const base::Notification&) { ++stored; });
  if (way.whileAway) app.enterBackground();
  // Written in one go: the clock does not move between the lines, so they share their time.
  const OtherUser::Peer to = way.group ? OtherUser::group("500") : OtherUser::user(app.user().userId);
  for (int i = 1; i <= kLines; ++i) ASSERT_FALSE(app.other().sendText(to, line(i)).empty());
  if (way.whileAway) app.enterForeground();
  const bool arrived = app.waitUntil([&] { return stored == kLines; });
  centre.removeObserver(watch);
  ASSERT_TRUE(arrived) << "only " << stored << " lines of the burst were stored";

  const std::string conversation = way.group ? "周末开黑群" : test::demoUserB().name;
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(conversation));
  ASSERT_TRUE(app.tapText(conversation));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !chat->messages.empty(); }));

  if (way.tapUnreadTitle) {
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

  std::vector<std::string> texts;
  for (const auto& row : chat->messages) texts.push_back(GameCommon::fieldText(*row, "msg"));
  std::vector<size_t> rows;
  for (int i = 1; i <= kLines; ++i) {
    size_t seen = 0;
    for (size_t row = 0; row < texts.size(); ++row) {
      if (texts[row] != line(i)) continue;
      if (seen++ == 0) rows.push_back(row);
    }
    EXPECT_EQ(seen, 1u) << line(i) << " shows " << seen << " times: " << ::testing::PrintToString(texts);
  }
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LT(rows[i - 1], rows[i]) << "out of order: " << ::testing::PrintToString(texts);
  if (way.group) {
    size_t welcomes = 0;
    for (const auto& text : texts) welcomes += text == "欢迎来到周末开黑群！";
    EXPECT_EQ(welcomes, 1u) << ::testing::PrintToString(texts);
  }
}

INSTANTIATE_TEST_SUITE_P(Bursts, BurstHistoryLaunchedTest,
                         ::testing::Values(Way{"GroupPulledDown", true, false, false},
                                           Way{"GroupUnreadTitleThenPulled", true, false, true},
                                           Way{"OneToOneWhileAwayPulledDown", false, true, false}),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace burst_history_launched_test
