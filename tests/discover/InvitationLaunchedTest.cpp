// Inviting a contact who has not joined, in the program launched on the stand-ins: 晨风's address
// book holds two such contacts; he invites one from her row of the contacts friend finder and the
// other from his contact screen. Each message goes to that contact's one number with the fixed
// invitation, and the finder tells how it went.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "device/MessageComposer.h"
#include "discover/friends/MessageAddressViewController.h"
#include "discover/friends/OutDodeAddressTableViewCell.h"
#include "discover/friends/PuthMessageViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace invitation_launched_test {

namespace {

using device::MessageComposeResult;
using test::LaunchedApp;

// The device's text messages, as the test scripts them: what was handed over, and the outcome.
struct Outbox {
  struct Sent {
    std::string body;
    std::vector<std::string> recipients;
  };
  std::vector<Sent> messages;
  MessageComposeResult outcome = MessageComposeResult::Sent;

  Outbox() {
    device::MessageComposer::setSender([this](const std::string& body, const std::vector<std::string>& recipients,
                                              device::MessageComposer::Answer answer) {
      messages.push_back({body, recipients});
      answer(outcome);
    });
  }
  ~Outbox() { device::MessageComposer::setSender(nullptr); }
};

}  // namespace

TEST(InvitationLaunchedTest, AContactIsInvitedFromHerRowAndFromHerScreenAtHerOwnNumber) {
  Outbox outbox;
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::filesystem::path file = base::Folders::home() / "contacts.json";
  {
    std::ofstream out(file);
    out << R"([{"lastName": "王", "firstName": "五", "phones": ["137-0000-0005"]},
               {"lastName": "赵", "firstName": "六", "phones": ["13700000006"]}])";
  }
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("通过手机通讯录查找"));
  auto* finder = app.frontmostAs<MessageAddressViewController>();
  ASSERT_NE(finder, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return finder->outAddressArray() && finder->outAddressArray()->size() == 2; }));
  const std::string invitation = PuthMessageViewController::invitationBody();
  ASSERT_EQ(invitation.rfind("游戏里找不到我的时候, 来Zorvi找我. 下载地址:", 0), 0u) << invitation;

  // 赵六's own invite button: a message that fails says so.
  OutDodeAddressTableViewCell* row = nullptr;
  for (int64_t section = 0; section < finder->tableView()->numberOfSections() && !row; ++section)
    for (int64_t index = 0; index < finder->tableView()->numberOfRows(section) && !row; ++index) {
      auto* cell = dynamic_cast<OutDodeAddressTableViewCell*>(finder->tableView()->cellForRow(ui::IndexPath{section, index}).get());
      if (cell && LaunchedApp::isVisible(*cell) && cell->nameL->text() == "赵六")
        row = cell;
    }
  ASSERT_NE(row, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  outbox.outcome = MessageComposeResult::Failed;
  ASSERT_TRUE(app.tap(*row->inviteV));
  ASSERT_EQ(outbox.messages.size(), 1u);
  EXPECT_EQ(outbox.messages[0].recipients, std::vector<std::string>{"13700000006"});
  EXPECT_EQ(outbox.messages[0].body, invitation);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("发送失败"); }));
  EXPECT_EQ(app.frontmostAs<MessageAddressViewController>(), finder);
  app.wait(3);

  // 王五's screen, from a tap on his row: a message that goes says so.
  ASSERT_TRUE(app.tapText("王五"));
  auto* contact = app.frontmostAs<PuthMessageViewController>();
  ASSERT_NE(contact, nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("通讯录好友"));
  EXPECT_TRUE(LaunchedApp::showsText("手机号:13700000005"));
  EXPECT_TRUE(LaunchedApp::showsText("王五还未开通Zorvi"));
  outbox.outcome = MessageComposeResult::Sent;
  ASSERT_TRUE(app.tapText("发送邀请"));
  ASSERT_EQ(outbox.messages.size(), 2u);
  EXPECT_EQ(outbox.messages[1].recipients, std::vector<std::string>{"13700000005"});
  EXPECT_EQ(outbox.messages[1].body, invitation);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("发送成功"); }));
  std::filesystem::remove(file);
}

}  // namespace invitation_launched_test
