// Words typed in a chat and left unsent outlive the program, in the program launched on the
// stand-ins: after the program is stopped (as by a kill) and started again on the same home, the
// conversation's row still shows the draft and the chat's input holds it again.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "store/CacheDraftManager.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "ui/GrowingTextView.h"
#include "ui/TextLayout.h"

namespace draft_after_restart_launched_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

constexpr const char* kDraft = "晚上打吗";

// The group's row under its name. The name comes with the group's information, and the list
// takes a change that follows another closely on its refresh timer: time passes as it would for a
// person looking at the list.
bool showsGroupRow(LaunchedApp& app) {
  for (int look = 0; look < 20; ++look) {
    if (app.waitUntil([] { return LaunchedApp::showsText("周末开黑群"); }, std::chrono::milliseconds(500))) return true;
    app.wait(0.5);
  }
  return false;
}

TEST(DraftAfterRestartLaunchedTest, AGroupDraftIsStillThereAfterTheProgramStartsAgain) {
  const fs::path state = test::temporaryHome() / "stand-ins";
  // The stand-ins' world starts new: a folder an earlier run left has handed its first messages over.
  std::error_code ignored;
  fs::remove_all(state, ignored);
  LaunchedApp::Options options;
  options.stateFolder = state;
  {
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    app.closeActivityPopUp();
    ASSERT_TRUE(app.selectTab(3));
    ASSERT_TRUE(showsGroupRow(app));
    ASSERT_TRUE(app.tapText("周末开黑群"));
    auto* chat = app.frontmostAs<KKChatController>();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(app.tap(*chat->textView));
    ASSERT_TRUE(app.type(kDraft));
    // The first back key ends the typing, the second leaves the chat.
    ASSERT_TRUE(app.pressEscape());
    ASSERT_TRUE(app.pressEscape());
    ASSERT_TRUE(LaunchedApp::showsText(std::string("[草稿]") + kDraft));
  }
  // What the process kept in memory is gone with it.
  CacheDraftManager::singleton().clearForUserChange();

  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(showsGroupRow(app));
  EXPECT_TRUE(LaunchedApp::showsText(std::string("[草稿]") + kDraft)) << "the draft is gone from the row";
  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->textView->text(), kDraft);

  // Sending it ends the draft, also for the next start.
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  EXPECT_FALSE(LaunchedApp::showsText(std::string("[草稿]") + kDraft));
  fs::remove_all(state, ignored);
}

// Words typed for one person and left unsent stay his: the next chat the messages tab opens (the
// tab shows every one-to-one chat on one screen it keeps) starts with its own input, and going
// back to the first person brings his words back.
TEST(DraftAfterRestartLaunchedTest, WordsLeftForOnePersonAreNotInTheNextPersonsInput) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  app.closeActivityPopUp();
  auto* first = app.openChatFromMessagesTab("夜雨");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(app.tap(*first->textView));
  ASSERT_TRUE(app.type("给夜雨的话"));
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(LaunchedApp::showsText("[草稿]给夜雨的话"));

  ASSERT_TRUE(app.tapText("Zorvi小助手"));
  auto* second = app.frontmostAs<KKChatController>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->textView->text(), "") << "another person's words wait to be sent here";
  ASSERT_TRUE(app.pressEscape());
  const auto texts = LaunchedApp::visibleTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("[草稿]给夜雨的话")), 1)
      << "the words became the other row's draft too: " << ::testing::PrintToString(texts);

  ASSERT_TRUE(app.tapText("夜雨"));
  auto* again = app.frontmostAs<KKChatController>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->textView->text(), "给夜雨的话");
}

// A long draft (the words of a long game plan, typed and never sent) does not slow the chat it
// waits in more than it must: coming back to that person puts the words back and lays them out
// once, shared by the field's height, its scrolling and its caret, not once for each thing the
// screen sets on the way in (emptying the field, the draft, the limits, the bar's frame).
TEST(DraftAfterRestartLaunchedTest, ALongDraftIsLaidOutOnceWhenItsChatOpensAgain) {
  std::string piece;
  for (int i = 0; i < 400; ++i) piece += "很长的一段话🎮";
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("在吗"));
  app.closeActivityPopUp();
  auto* chat = app.openChatFromMessagesTab("夜雨");
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->textView));
  std::string draft;
  for (int typing = 0; typing < 10; ++typing) {
    ASSERT_TRUE(app.type(piece));
    draft += piece;
  }
  // The first back key ends the typing, the second leaves the chat.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  // Another person's chat in between: the kept chat screen empties its field for him.
  ASSERT_TRUE(app.tapText("Zorvi小助手"));
  ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("夜雨"); }));

  const uint64_t before = ui::TextLayout::bytesLaidOut();
  ASSERT_TRUE(app.tapText("夜雨"));
  auto* again = app.frontmostAs<KKChatController>();
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->textView->text(), draft);
  const uint64_t laidOut = ui::TextLayout::bytesLaidOut() - before;
  // Once for the draft, plus the screen's own short texts.
  EXPECT_LT(laidOut, 2 * draft.size()) << "the draft was laid out " << laidOut / draft.size() << " times";
}

}  // namespace

}  // namespace draft_after_restart_launched_test
