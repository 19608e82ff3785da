// A long press on a group member's head puts a mention of him into the chat's text field, in the
// program launched on the stand-ins; in voice mode it brings the hidden text field back first, so
// that what is typed after the mention is seen where it goes.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKChatController.h"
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
  ASSERT_TRUE(app.waitUntil([] {
    for (const auto& text : LaunchedApp::visibleTexts())
      if (text == "周末开黑群") return true;
    return false;
  }));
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

}  // namespace

}  // namespace chat_mention_launched_test
