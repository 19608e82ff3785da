// Mentions in a group chat, in the program launched on the stand-ins. A long press on a group
// member's head puts a mention of him into the chat's text field; in voice mode it brings the
// hidden text field back first, so that what is typed after the mention is seen where it goes.
// A member's mention of the user, older than what the chat first shows, is marked in the messages
// tab and announced by the banner over the chat, whose tap brings the message into view.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKChatController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"

namespace chat_mention_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

constexpr const char* kDemoGroup = "500";

// The visible head of another member's message in the chat (on the left), or nothing.
ui::Button* othersHead(ui::View& root) {
  ui::Button* found = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (found) return;
    if (auto* cell = dynamic_cast<KKChatCell*>(&view); cell && cell->headImgV() &&
        LaunchedApp::isVisible(*cell->headImgV())) {
      const ui::Rect shown = cell->headImgV()->convertRectToView(cell->headImgV()->bounds(), nullptr);
      if (shown.midX() < 160) found = cell->headImgV().get();
    }
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  walk(root);
  return found;
}

TEST(ChatMentionLaunchedTest, AHeadLongPressInVoiceModeBringsTheTextFieldBackWithTheMention) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_FALSE(app.other().sendText(OtherUser::group(kDemoGroup), "今晚开黑吗？").empty());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow("周末开黑群"));
  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ui::Button* head = nullptr;
  ASSERT_TRUE(app.waitUntil([&] { return (head = othersHead(*chat->view())) != nullptr; }))
      << "no head of another member shows";

  ASSERT_TRUE(app.tap(*chat->audioBtn));
  ASSERT_TRUE(LaunchedApp::isVisible(*chat->custview));
  ASSERT_FALSE(LaunchedApp::isVisible(*chat->textView));

  const ui::Rect shown = head->convertRectToView(head->bounds(), nullptr);
  app.longPress({shown.midX(), shown.midY()});
  EXPECT_FALSE(LaunchedApp::isVisible(*chat->custview));
  ASSERT_TRUE(LaunchedApp::isVisible(*chat->textView)) << "the mention went into a hidden field";
  EXPECT_TRUE(chat->textView->isFirstResponder());
  EXPECT_EQ(chat->textView->text().rfind("@", 0), 0u) << chat->textView->text();
}

TEST(ChatMentionLaunchedTest, AMentionAboveTheShownRowsIsAnnouncedAndTheBannerLeadsToIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string mention = "@晨风 今晚来打排位吗？";
  // As 夜雨's program sends a group text that mentions 晨风, then twenty more lines.
  ASSERT_FALSE(app.other()
                   .sendCard(OtherUser::group(kDemoGroup), mention,
                             {{"groupAtUser", test::demoUserA().userId}, {"groupAtAll", ""}, {"bubble", ""},
                              {"groupUserShipType", "2"}})
                   .empty());
  for (int i = 1; i <= 20; ++i)
    ASSERT_FALSE(app.other().sendText(OtherUser::group(kDemoGroup), "第" + std::to_string(i) + "条").empty());
  ASSERT_TRUE(app.selectTab(3));
  std::string row;
  ASSERT_TRUE(app.waitUntil([&] {
    // The list redraws a burst of messages once it has ended.
    app.wait(MessageView::kRefreshInterval);
    for (const auto& text : LaunchedApp::visibleTexts())
      if (text.rfind("[有人@我]", 0) == 0 && text.find("第20条") != std::string::npos) row = text;
    return !row.empty();
  })) << "the group's row shows no mark: " << ::testing::PrintToString(LaunchedApp::visibleTexts());

  ASSERT_TRUE(app.tapText(row));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  const std::string banner = "[有人@你]" + mention;
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(banner); }))
      << "no banner: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(mention)) << "the mention was on screen already";

  ASSERT_TRUE(app.tapText(banner));
  EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(mention); }))
      << "the banner did not lead to the mention: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(app.waitUntil([&] { return !LaunchedApp::showsText(banner); })) << "the banner stayed";

  // The mark is gone with the banner: the group's row no longer shows it.
  for (int i = 0; i < 3 && app.frontmostAs<KKChatController>() != nullptr; ++i) ASSERT_TRUE(app.pressEscape());
  EXPECT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    if (!LaunchedApp::showsText("周末开黑群")) return false;
    for (const auto& text : LaunchedApp::visibleTexts())
      if (text.rfind("[有人@我]", 0) == 0) return false;
    return true;
  })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace chat_mention_launched_test
