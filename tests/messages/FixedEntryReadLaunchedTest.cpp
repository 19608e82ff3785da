// A fixed entry of the messages tab (the character news, the subscribed accounts, the team
// assistant, the greetings) that the user opened stays read: its badge is gone when he comes back
// to the list, and still gone after the program is stopped and started again on the same home,
// while the entries he did not open keep their counts.

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "messages/MessageCell.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "ui/Label.h"
#include "widgets/MsgNotifityView.h"

namespace fixed_entry_read_launched_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

constexpr const char* kCharacterNews = "角色战绩更新";
constexpr const char* kSubscribed = "订阅游戏公众号";
constexpr const char* kHelper = "Zorvi小助手";
constexpr const char* kTeamAssistant = "组队助手";
constexpr const char* kGreetings = "有新的打招呼信息";

// The list's row under this name, as it shows.
MessageCell* shownRow(const std::string& name) {
  MessageCell* found = nullptr;
  ui::View* named = LaunchedApp::visibleViewWithText(name);
  for (ui::View* view = named; view != nullptr && found == nullptr; view = view->superview())
    found = dynamic_cast<MessageCell*>(view);
  return found;
}

// What the row's badge shows: "" when it is hidden, the count or "" for a dot otherwise.
std::string badgeOf(const std::string& name, bool* shown = nullptr) {
  MessageCell* row = shownRow(name);
  if (row == nullptr || !row->dotV) return "<no row>";
  const bool visible = LaunchedApp::isVisible(*row->dotV);
  if (shown != nullptr) *shown = visible;
  if (!visible) return "";
  return row->dotV->unreadCountLabel() ? row->dotV->unreadCountLabel()->text() : "";
}

bool showsList(LaunchedApp& app) {
  if (!app.selectTab(3)) return false;
  return app.waitUntil([] { return LaunchedApp::showsText(kCharacterNews) && LaunchedApp::showsText(kHelper); });
}

// Scrolls the list down to the entries under the first screen.
bool showsLowerEntries(LaunchedApp& app) {
  app.wheel({160, 300}, 0, 600);
  return app.waitUntil([] { return LaunchedApp::showsText(kTeamAssistant) && LaunchedApp::showsText(kGreetings); });
}

// Opens the entry, looks at what it opened, and comes back to the list.
bool openAndComeBack(LaunchedApp& app, const char* name) {
  if (!app.tapText(name)) return false;
  app.wait(1);
  app.pressEscape();
  app.pressEscape();
  return app.waitUntil([] { return LaunchedApp::showsText(kHelper); });
}

TEST(FixedEntryReadLaunchedTest, AnOpenedEntryStaysReadAfterTheProgramStartsAgain) {
  const fs::path state = test::temporaryHome() / "stand-ins";
  std::error_code ignored;
  fs::remove_all(state, ignored);
  LaunchedApp::Options options;
  options.stateFolder = state;
  {
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    app.closeActivityPopUp();
    ASSERT_TRUE(showsList(app));
    bool subscribedDot = false;
    badgeOf(kSubscribed, &subscribedDot);
    ASSERT_EQ(badgeOf(kCharacterNews), "1");
    ASSERT_TRUE(subscribedDot) << "the subscribed accounts' entry has no dot to begin with";
    ASSERT_EQ(badgeOf(kHelper), "1");

    ASSERT_TRUE(openAndComeBack(app, kCharacterNews));
    ASSERT_TRUE(openAndComeBack(app, kSubscribed));
    EXPECT_EQ(badgeOf(kCharacterNews), "");
    EXPECT_EQ(badgeOf(kSubscribed), "");
    EXPECT_EQ(badgeOf(kHelper), "1");

    ASSERT_TRUE(showsLowerEntries(app));
    ASSERT_EQ(badgeOf(kTeamAssistant), "1");
    ASSERT_EQ(badgeOf(kGreetings), "1");
    ASSERT_TRUE(openAndComeBack(app, kTeamAssistant));
    ASSERT_TRUE(showsLowerEntries(app));
    ASSERT_TRUE(openAndComeBack(app, kGreetings));
    ASSERT_TRUE(showsLowerEntries(app));
    EXPECT_EQ(badgeOf(kTeamAssistant), "");
    EXPECT_EQ(badgeOf(kGreetings), "");
  }

  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(showsList(app));
  EXPECT_EQ(badgeOf(kCharacterNews), "") << "the opened news entry counts again after the start";
  EXPECT_EQ(badgeOf(kSubscribed), "") << "the opened accounts' entry has its dot again after the start";
  EXPECT_EQ(badgeOf(kHelper), "1");
  ASSERT_TRUE(showsLowerEntries(app));
  EXPECT_EQ(badgeOf(kTeamAssistant), "") << "the team assistant counts again after the start";
  EXPECT_EQ(badgeOf(kGreetings), "") << "the greetings count again after the start";
  EXPECT_EQ(badgeOf(kHelper), "1");
}

}  // namespace

}  // namespace fixed_entry_read_launched_test
