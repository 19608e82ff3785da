// What two kinds of chat bubble show, as a person sees them in the program launched on the
// stand-ins: a shared card without a picture shows none and keeps its text where a card with one
// has it, a text whose send failed carries the red resend marker "fail_bg" next to its bubble,
// the only delivery mark it shows, and a web address in a text opens its page.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chat/bubbles/KKMessageCell.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKNewsCell.h"
#include "chat/transport/MessageAckService.h"
#include "messages/MessageView.h"
#include "serving/ChatFaults.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/RawChatClient.h"
#include "support/app/LaunchedApp.h"
#include "support/app/LinkPoint.h"
#include "support/app/OtherUser.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LinkTextLabel.h"
#include "ui/TableView.h"
#include "ui/Application.h"
#include "web/OtherWebViewController.h"

namespace chat_bubble_marks_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

template <class Cell>
Cell* visibleCellShowing(KKChatController& chat, const std::string& text,
                         const std::function<const ui::Label*(Cell&)>& label) {
  for (const auto& cell : chat.tView->visibleCells()) {
    auto* typed = dynamic_cast<Cell*>(cell.get());
    if (typed && label(*typed) && label(*typed)->text() == text) return typed;
  }
  return nullptr;
}

TEST(ChatBubbleMarksLaunchedTest, ASharedCardWithoutAPictureShowsNoneAndKeepsItsTextWhereItStands) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const auto card = [](const char* title, const char* text, const char* thumb) {
    return base::Json{{"type", "3"}, {"title", title}, {"msg", text}, {"thumb", thumb},
                      {"shiptype", ""}, {"messageid", ""}, {"isDyn", "1"}};
  };
  const OtherUser::Peer me = OtherUser::user(test::demoUserA().userId);
  ASSERT_FALSE(app.other().sendCard(me, "[分享]", card("今日开黑", "一起来排位冲分", "levelup.jpg")).empty());
  ASSERT_FALSE(app.other().sendCard(me, "[分享]", card("团本攻略", "十分钟看懂团队配合", "")).empty());
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);

  struct Case {
    const char* text;
    bool picture;
  };
  double pictureCardTextX = -1;
  for (const Case& c : {Case{"一起来排位冲分", true}, Case{"十分钟看懂团队配合", false}}) {
    SCOPED_TRACE(c.text);
    KKNewsCell* cell = nullptr;
    ASSERT_TRUE(app.waitUntil([&] {
      cell = visibleCellShowing<KKNewsCell>(*chat, c.text, [](KKNewsCell& news) { return news.contentLabel().get(); });
      return cell != nullptr && (!c.picture || cell->thumbImgV()->image() != nullptr);
    })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(LaunchedApp::isVisible(*cell->contentLabel()));
    const ui::Rect title = cell->titleLabel()->frame();
    const ui::Rect text = cell->contentLabel()->frame();
    if (c.picture) {
      ASSERT_TRUE(LaunchedApp::isVisible(*cell->thumbImgV()));
      EXPECT_GE(text.x(), cell->thumbImgV()->frame().maxX() + 10);
      pictureCardTextX = text.x();
    } else {
      // No picture, and the text where a card with one has it.
      EXPECT_EQ(cell->thumbImgV()->image(), nullptr) << "a card without a picture shows one";
      EXPECT_EQ(text.x(), pictureCardTextX);
      EXPECT_LE(text.maxX(), cell->bgImageView()->bounds().width() - 10);
    }
    EXPECT_GT(text.minY(), title.maxY());
  }
}

TEST(ChatBubbleMarksLaunchedTest, ATextWithoutAReceiptShowsTheResendMarkerAndNothingElse) {
  serving::ChatFaults faults(1);
  LaunchedApp::Options options;
  options.beforeLaunch = [&faults](serving::StandInServers& servers) { servers.chat().setFaults(&faults); };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.otherWrites("你好，我是夜雨"));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);

  constexpr const char* kText = "这条没有回执";
  faults.arm(app.user().userId, serving::ChatFault::DropServerReceipt);
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.type(kText));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.other().receive([&](const ChatMsg& message) { return message.body == kText; }));
  ASSERT_EQ(faults.struck(), 1) << "the server's receipt went out after all";
  // The receipt stays lost: the server, which keeps what it could not send for the user's next
  // sign-in, forgets it too, so that a sign-in within the minute waited below (a heartbeat
  // answered late on a busy machine) brings no receipt either.
  auto& keeper = app.servers().keeper();
  for (const auto& receipt : keeper.keptReceipts(app.user().userId))
    keeper.acknowledgeReceipt(app.user().userId, receipt.text(serving::msg::kMsgId));
  ASSERT_EQ(keeper.keptReceiptCount(app.user().userId), 0);

  const auto bubble = [&] {
    return visibleCellShowing<KKMessageCell>(*chat, kText, [](KKMessageCell& cell) { return static_cast<const ui::Label*>(cell.messageContentView().get()); });
  };
  ASSERT_TRUE(app.waitUntil([&] { return bubble() != nullptr; }));
  EXPECT_FALSE(LaunchedApp::isVisible(*bubble()->failImage())) << "marked failed before its time";

  app.wait(MessageAckService::kReceiptTimeoutMs / 1000.0 + 2);
  KKMessageCell* cell = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    cell = bubble();
    return cell && LaunchedApp::isVisible(*cell->failImage());
  })) << "the failed text shows no resend marker";
  const auto marker = cell->failImage()->currentBackgroundImage();
  ASSERT_NE(marker, nullptr) << "the resend marker shows no picture";
  EXPECT_EQ(marker, ui::Image::named("fail_bg"));
  EXPECT_EQ(cell->failImage()->frame().size, (ui::Size{24, 24}));
  EXPECT_TRUE(cell->statusLabel()->isHidden());
  EXPECT_FALSE(cell->activityView()->isAnimating()) << "the spinner still turns beside a failed text";
  EXPECT_FALSE(LaunchedApp::showsText("送达"));

  // The marker is the way to send it again: its tap offers the resend.
  ASSERT_TRUE(app.tap(*cell->failImage()));
  ASSERT_NE(LaunchedApp::actionSheet(), nullptr);
}

// A desktop with no browser to hand the address to: the program's own page shows it, and back
// leads to the chat. Where the browser takes it, the program opens nothing of its own.
TEST(ChatBubbleMarksLaunchedTest, AWebAddressInATextOpensItsPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string text = "攻略在这 http://127.0.0.1:18830/act/talents.html 看看";
  ASSERT_TRUE(app.otherWrites(text));
  auto* chat = app.openChatFromMessagesTab(test::demoUserB().name);
  ASSERT_NE(chat, nullptr);
  KKMessageCell* cell = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    cell = visibleCellShowing<KKMessageCell>(*chat, text, [](KKMessageCell& bubble) {
      return static_cast<const ui::Label*>(bubble.messageContentView().get());
    });
    return cell != nullptr;
  })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(LaunchedApp::isVisible(*cell->messageContentView()));
  ui::Point link;
  ASSERT_TRUE(test::pointOfLink(*cell->messageContentView(), &link)) << "the address reads as no link";

  struct Case {
    const char* what;
    bool browserTakesIt;
  };
  for (const Case& c : {Case{"no browser", false}, Case{"a browser", true}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> handed;
    ui::Application::shared().setOpenURLHandler([&handed, &c](const std::string& url) {
      handed.push_back(url);
      return c.browserTakesIt;
    });
    app.tap(link);
    ui::Application::shared().setOpenURLHandler(nullptr);
    EXPECT_EQ(handed, (std::vector<std::string>{"http://127.0.0.1:18830/act/talents.html"}));
    if (c.browserTakesIt) {
      EXPECT_EQ(app.frontmost(), chat);
      continue;
    }
    auto* page = app.frontmostAs<OtherWebViewController>();
    ASSERT_NE(page, nullptr) << "the tap opened nothing";
    EXPECT_EQ(page->urlLink(), "http://127.0.0.1:18830/act/talents.html");
    EXPECT_TRUE(LaunchedApp::isVisible(*page->m_myWebView()));
    ASSERT_TRUE(app.pressEscape());
    ASSERT_EQ(app.frontmost(), chat);
  }
}

}  // namespace

}  // namespace chat_bubble_marks_launched_test
