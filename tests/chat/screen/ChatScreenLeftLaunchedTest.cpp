// Chat screens opened as a person opens them, in the program launched on the stand-ins, used and
// left: once the program has settled, a chat screen that has left its stack is gone, unless it
// is one the messages tab keeps for its kind of conversation (those live as long as the list and
// are pointed at the next conversation tapped).

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"

namespace chat_screen_left_launched_test {

namespace {

using test::LaunchedApp;

class ChatScreenLeftLaunchedTest : public ::testing::Test {
 protected:
  // The messages tab's list, shown.
  MainMessageListViewController* messages() {
    if (!app_.selectTab(3)) return nullptr;
    return app_.frontmostAs<MainMessageListViewController>();
  }

  // Whether the messages tab keeps this chat screen for a kind of conversation.
  bool keptByTheList(const ui::ViewController* chat) {
    auto* list = messages();
    if (list == nullptr || !list->messageView()) return false;
    for (const auto& [kind, kept] : list->messageView()->kkChatControllerDic())
      if (kept.get() == chat) return true;
    return false;
  }

  // 夜雨's conversation from the messages tab.
  KKChatController* openFromTheList() {
    if (messages() == nullptr) return nullptr;
    if (!app_.waitUntil([] { return LaunchedApp::showsText(test::demoUserB().name); })) return nullptr;
    if (!app_.tapText(test::demoUserB().name)) return nullptr;
    return app_.frontmostAs<KKChatController>();
  }

  // 夜雨's conversation from her page, reached from the top-right button of her chat.
  KKChatController* openFromHerPage() {
    KKChatController* listed = openFromTheList();
    if (listed == nullptr || !app_.tap(*listed->profileButton)) return nullptr;
    if (!app_.tapText("聊天")) return nullptr;
    auto* chat = app_.frontmostAs<KKChatController>();
    return chat == listed ? nullptr : chat;
  }

  LaunchedApp app_;
};

struct Way {
  const char* what;
  bool fromHerPage;
  std::function<void(LaunchedApp&, KKChatController&)> use;
  // How the chat is left: the top bar's back arrow, or the back key.
  bool byEscape = false;
};

TEST_F(ChatScreenLeftLaunchedTest, AChatScreenThatWasLeftGoesUnlessTheMessagesTabKeepsIt) {
  const auto send = [](LaunchedApp& app, KKChatController& chat) {
    ASSERT_TRUE(app.tap(*chat.textView));
    ASSERT_TRUE(app.type("晚上一起吗"));
    ASSERT_TRUE(app.pressReturn());
  };
  const Way ways[] = {
      {"from the list, looked at", false, [](LaunchedApp&, KKChatController&) {}},
      {"from the list, a text sent", false, send},
      {"from her page, looked at", true, [](LaunchedApp&, KKChatController&) {}},
      {"from her page, a text sent", true, send},
      {"from her page, typed into and left with the back key", true,
       [](LaunchedApp& app, KKChatController& chat) {
         ASSERT_TRUE(app.tap(*chat.textView));
         ASSERT_TRUE(app.type("等等"));
       },
       true},
      {"from her page, the emoji panel open", true,
       [](LaunchedApp& app, KKChatController& chat) { ASSERT_TRUE(app.tap(*chat.emojiBtn)); }},
      {"from her page, the add panel open", true,
       [](LaunchedApp& app, KKChatController& chat) { ASSERT_TRUE(app.tap(*chat.kkChatAddButton)); }},
  };
  ASSERT_TRUE(app_.launched());
  app_.closeActivityPopUp();
  ASSERT_TRUE(app_.otherWrites("在吗"));
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    KKChatController* chat = way.fromHerPage ? openFromHerPage() : openFromTheList();
    ASSERT_NE(chat, nullptr) << "the chat did not open; on screen: "
                             << ::testing::PrintToString(LaunchedApp::visibleTexts());
    const std::weak_ptr<ui::ViewController> left = chat->shared_from_this();
    way.use(app_, *chat);
    if (HasFatalFailure()) return;
    for (int steps = 0; steps < 4 && app_.frontmost() == chat; ++steps) {
      if (way.byEscape) {
        app_.pressEscape();
      } else {
        app_.tap(ui::Point{20, 42});
      }
    }
    ASSERT_NE(app_.frontmostAs<MainMessageListViewController>(), nullptr)
        << "the chat did not go back to the messages tab";
    app_.wait(2);
    const auto held = left.lock();
    if (way.fromHerPage) {
      EXPECT_FALSE(held) << "the chat screen outlived its leaving";
    } else {
      EXPECT_TRUE(held && keptByTheList(held.get())) << "the messages tab does not keep its chat screen";
    }
  }
}

}  // namespace

}  // namespace chat_screen_left_launched_test
