// The group-message assistant reached as its sender reaches it, in the program launched on the
// stand-ins as 晨风: a notice he sends to 夜雨 from the management page of 周末开黑群 opens the
// assistant with its card, 夜雨 not having read it; once 夜雨 has read it, the assistant's row of
// the messages tab opens the card again as read, and its detail lists 夜雨 under 已读, active now.

#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "chat/screen/KKChatController.h"
#include "groups/GroupNoticeAndGroupMembersSelectController.h"
#include "groups/GroupNoticeController.h"
#include "groups/MyGroupInfomationController.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageView.h"
#include "messages/NoticeAsisstantDetailCell.h"
#include "messages/NoticeAsisstantDetailController.h"
#include "messages/NoticeAssistantCell.h"
#include "messages/NoticeAssistantController.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInServers.h"
#include "ui/Button.h"
#include "ui/ExpandableTableView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

namespace notice_assistant_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

// 周末开黑群: 晨风 owns it, 夜雨 is a member; its welcome line is the group's row in the messages tab.
constexpr const char* kWeekendWelcome = "欢迎来到周末开黑群！";
constexpr const char* kNotice = "今晚八点副本集合，不见不散！";

// The visible text that holds the part, or "".
std::string shownWith(const std::string& part) {
  for (const auto& text : LaunchedApp::visibleTexts())
    if (text.find(part) != std::string::npos) return text;
  return "";
}

// The assistant's first card, as the list shows it.
NoticeAssistantCell* firstCard(NoticeAssistantController& assistant) {
  auto& table = *assistant.m_myTableView();
  table.layoutIfNeeded();
  return dynamic_cast<NoticeAssistantCell*>(table.cellForRow(ui::IndexPath{0, 0}).get());
}

// 晨风 sends kNotice to 夜雨 from the management page of 周末开黑群, as a person does; the
// assistant it opens on, or nothing (with a failure).
NoticeAssistantController* sendNoticeToYeyu(LaunchedApp& app) {
  NoticeAssistantController* assistant = nullptr;
  [&] {
    ASSERT_TRUE(app.selectTab(3));

    // The group's chat, its page and the management page.
    const std::string row = shownWith(kWeekendWelcome);
    ASSERT_FALSE(row.empty()) << "no row of 周末开黑群";
    ASSERT_TRUE(app.tapText(row));
    auto* chat = app.frontmostAs<KKChatController>();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(app.tap(*chat->profileButton));
    auto* group = app.frontmostAs<MyGroupInfomationController>();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*group->manageButton()); }))
        << "the owner is offered no management";
    ASSERT_TRUE(app.tap(*group->manageButton()));
    ASSERT_TRUE(app.tapText("群发助手"));

    // 夜雨 picked, the notice written and sent.
    auto* picker = app.frontmostAs<GroupNoticeAndGroupMembersSelectController>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(app.waitUntil([] { return !shownWith("夜雨").empty(); })) << "夜雨 is not offered";
    ASSERT_TRUE(app.tapText(shownWith("夜雨")));
    ASSERT_TRUE(app.tap(*picker->footButton()));
    auto* composer = app.frontmostAs<GroupNoticeController>();
    ASSERT_NE(composer, nullptr);
    ASSERT_TRUE(app.tap(*composer->contentTextView()));
    ASSERT_TRUE(app.type(kNotice));
    ASSERT_TRUE(app.tap(*composer->okButton()));
    assistant = app.frontmostAs<NoticeAssistantController>();
    ASSERT_NE(assistant, nullptr) << "sending opened no assistant";
  }();
  return assistant;
}

// The messages tab's row of the assistant opens it again, its list loaded anew; or nothing.
NoticeAssistantController* openAssistantFromTheList(LaunchedApp& app) {
  NoticeAssistantController* assistant = nullptr;
  [&] {
    ASSERT_NE(app.frontmostAs<MainMessageListViewController>(), nullptr) << "not on the messages tab";
    ASSERT_TRUE(app.waitUntil([&] {
      app.wait(MessageView::kRefreshInterval);
      return LaunchedApp::showsText("群发助手");
    })) << "no assistant row in the messages tab";
    EXPECT_TRUE(LaunchedApp::showsText("查看群发信息到达情况"));
    ASSERT_TRUE(app.tapText("群发助手"));
    assistant = app.frontmostAs<NoticeAssistantController>();
    ASSERT_NE(assistant, nullptr) << "the row opened no assistant";
    ASSERT_TRUE(app.waitUntil([&] { return assistant->m_array().size() == 1; }));
  }();
  return assistant;
}

TEST(NoticeAssistantLaunchedTest, ASentNoticeShowsUnreadThenReadAndItsDetailListsTheReader) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* assistant = sendNoticeToYeyu(app);
  ASSERT_NE(assistant, nullptr);

  // The assistant opens on the notice: one receiver, who has not read it.
  ASSERT_TRUE(app.waitUntil([&] { return assistant->m_array().size() == 1; })) << "the notice is not listed";
  auto* card = firstCard(*assistant);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*card->describleLB));
  EXPECT_EQ(card->describleLB->text(), kNotice);
  EXPECT_EQ(card->titleLB->text(), "周末开黑群");
  EXPECT_EQ(card->allNoticeLB->text(), "共通知:1");
  EXPECT_EQ(card->readedLB->text(), "0");
  EXPECT_EQ(card->noReadLB->text(), "1");

  // 夜雨 reads it, as his program tells the server when he does.
  const auto got = app.other().receive([](const auto& message) {
    return message.body == kNotice && message.payload.has_value();
  });
  ASSERT_TRUE(got.has_value()) << "the notice did not reach 夜雨";
  const Json payload = base::parseJson(*got->payload).value_or(Json::object());
  ASSERT_TRUE(payload.contains("noticeId"));
  const auto read = app.other().call("719", {{"noticeId", payload["noticeId"]}});
  ASSERT_TRUE(read.ok) << read.error.dump();

  // Back leads to the messages tab, whose assistant row opens the notice again, now read.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_NE(app.frontmostAs<MainMessageListViewController>(), nullptr) << "back did not lead to the messages tab";
  assistant = openAssistantFromTheList(app);
  ASSERT_NE(assistant, nullptr);
  card = firstCard(*assistant);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->readedLB->text(), "1");
  EXPECT_EQ(card->noReadLB->text(), "0");

  // Its detail: 夜雨 under 已读, none under 未读.
  ASSERT_TRUE(app.tap(*card->describleLB));
  auto* detail = app.frontmostAs<NoticeAsisstantDetailController>();
  ASSERT_NE(detail, nullptr) << "the card opened no detail";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("已读 (1人)"); })) << "no readers' row";
  EXPECT_TRUE(LaunchedApp::showsText("未读 (0人)"));
  EXPECT_TRUE(LaunchedApp::showsText(kNotice));
  ASSERT_TRUE(app.tapText("已读 (1人)"));
  NoticeAsisstantDetailCell* reader = nullptr;
  for (const auto& cell : detail->m_myTableView()->visibleCells())
    if (auto* member = dynamic_cast<NoticeAsisstantDetailCell*>(cell.get())) reader = member;
  ASSERT_NE(reader, nullptr) << "the readers' row lists nobody";
  EXPECT_TRUE(LaunchedApp::isVisible(*reader->nameLB));
  EXPECT_EQ(reader->nameLB->text(), "夜雨");
  // She is signed in to chat this minute: active now, not a month ago.
  EXPECT_EQ(reader->timeLB->text(), "1分钟前");
}

// The notice's detail opened straight from the assistant: 夜雨 waits under 未读, and her row opens
// her page, which comes back to the detail.
TEST(NoticeAssistantLaunchedTest, AnUnreadMembersRowOpensHerPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* assistant = sendNoticeToYeyu(app);
  ASSERT_NE(assistant, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return assistant->m_array().size() == 1; })) << "the notice is not listed";
  auto* card = firstCard(*assistant);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(app.tap(*card->describleLB));
  auto* detail = app.frontmostAs<NoticeAsisstantDetailController>();
  ASSERT_NE(detail, nullptr) << "the card opened no detail";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("未读 (1人)"); })) << "no unread row";
  EXPECT_TRUE(LaunchedApp::showsText("已读 (0人)"));
  ASSERT_TRUE(app.tapText("未读 (1人)"));
  ASSERT_TRUE(app.tapText("夜雨")) << "the unread row lists nobody";
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr) << "her row opened no user page";
  EXPECT_EQ(page->userId(), test::demoUserB().userId);
  EXPECT_EQ(page->getClassName(), "NoticeAsisstantDetailController");
  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmostAs<NoticeAsisstantDetailController>(), detail);
}

// The assistant stays open while 夜雨 reads the notice: its card opens the detail, which lists her
// as a reader, and back from it the card counts her read too.
TEST(NoticeAssistantLaunchedTest, TheOpenListCountsAReadingOnceItShowsAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* assistant = sendNoticeToYeyu(app);
  ASSERT_NE(assistant, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return assistant->m_array().size() == 1; })) << "the notice is not listed";
  auto* card = firstCard(*assistant);
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->noReadLB->text(), "1");

  const auto got = app.other().receive([](const auto& message) {
    return message.body == kNotice && message.payload.has_value();
  });
  ASSERT_TRUE(got.has_value()) << "the notice did not reach 夜雨";
  const Json payload = base::parseJson(*got->payload).value_or(Json::object());
  const auto read = app.other().call("719", {{"noticeId", payload.value("noticeId", Json(""))}});
  ASSERT_TRUE(read.ok) << read.error.dump();

  ASSERT_TRUE(app.tap(*card->describleLB));
  ASSERT_NE(app.frontmostAs<NoticeAsisstantDetailController>(), nullptr) << "the card opened no detail";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("已读 (1人)"); })) << "no reader in the detail";
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<NoticeAssistantController>(), assistant);
  EXPECT_TRUE(app.waitUntil([&] {
    card = firstCard(*assistant);
    return card && card->readedLB->text() == "1" && card->noReadLB->text() == "0";
  })) << "the card still counts " << (card ? card->readedLB->text() + " read, " + card->noReadLB->text() + " unread" : "");
  ASSERT_EQ(assistant->m_array().size(), 1u);
  EXPECT_EQ(assistant->sizeArray().size(), 1u) << "one content height for each notice";
}

TEST(NoticeAssistantLaunchedTest, ANoticeHisProgramTookButHeNeverOpenedStaysUnread) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(sendNoticeToYeyu(app), nullptr);

  // 夜雨's program stores the notice and says so; he does not open the chat that shows it.
  const auto got = app.other().receive([](const auto& message) {
    return message.body == kNotice && message.payload.has_value();
  });
  ASSERT_TRUE(got.has_value()) << "the notice did not reach 夜雨";
  ASSERT_TRUE(app.other().sendReceipt(test::demoUserA().userId, got->msgId, "Delivered"));
  ASSERT_TRUE(app.waitUntil([&] {
    for (const auto& kept : app.servers().keeper().kept(test::demoUserB().userId))
      if (kept.text(serving::msg::kMsgId) == got->msgId) return false;
    return true;
  })) << "the server still keeps the notice for 夜雨";

  ASSERT_TRUE(app.pressEscape());
  auto* assistant = openAssistantFromTheList(app);
  ASSERT_NE(assistant, nullptr);
  auto* card = firstCard(*assistant);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->allNoticeLB->text(), "共通知:1");
  EXPECT_EQ(card->readedLB->text(), "0") << "a notice only delivered counts as read";
  EXPECT_EQ(card->noReadLB->text(), "1");
  ASSERT_TRUE(app.tap(*card->describleLB));
  ASSERT_NE(app.frontmostAs<NoticeAsisstantDetailController>(), nullptr) << "the card opened no detail";
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("未读 (1人)"); })) << "夜雨 is not listed as unread";
  EXPECT_TRUE(LaunchedApp::showsText("已读 (0人)"));
}

TEST(NoticeAssistantLaunchedTest, TheGroupChatTheAssistantWasOpenedFromShowsWhatCameMeanwhile) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // The notice is sent from the group's chat, which stays under the pages it opened.
  ASSERT_NE(sendNoticeToYeyu(app), nullptr);
  const std::string line = "收到，八点见";
  ASSERT_FALSE(app.other().sendText(test::OtherUser::group("500"), line).empty());

  // The assistant's back leads to the messages tab past the group's chat; the group's row opens
  // that chat again, with the line that came while it was covered.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_NE(app.frontmostAs<MainMessageListViewController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !shownWith(line).empty(); })) << "the group's row does not show the line";
  ASSERT_TRUE(app.tapText(shownWith(line)));
  ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr);
  // (The composer's "发布成功" passes first.)
  EXPECT_TRUE(app.waitUntil([&] {
    app.wait(1);
    return LaunchedApp::showsText(line);
  })) << "the chat shows the rows it had: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace notice_assistant_launched_test
