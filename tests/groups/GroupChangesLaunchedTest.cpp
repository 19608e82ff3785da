// A group's changes as its members meet them in the program launched on the stand-ins: a name the
// owner saves reaches a member's messages tab and the title of his open chat without his opening
// the group's page; a nickname a member gives himself in the group names his lines on the other
// members' chats; the friends offered for an invitation into the group are those not in it,
// also on a device where the friends page was never opened.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/MyGroupManageZController.h"
#include "groups/NewInvitationViewController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "widgets/ImgCollCell.h"

namespace group_changes_launched_test {

namespace {

using test::LaunchedApp;

// 周末开黑群: 晨风 owns it, 夜雨 is a member.
constexpr const char* kWeekendGroup = "500";
constexpr const char* kWeekendName = "周末开黑群";

// The group's row in the messages tab, once the group's name is known.
bool showsGroupRow(LaunchedApp& app) {
  return app.waitUntil([&] {
    if (LaunchedApp::showsText(kWeekendName)) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  });
}

TEST(GroupRenameLaunchedTest, ANameTheOwnerSavesReachesAMembersChatTitleAndMessagesRow) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(showsGroupRow(app));
  ASSERT_TRUE(app.tapText(kWeekendName));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(chat->titleLabel()->text().find(kWeekendName), std::string::npos);

  // 晨风 renames his group on his own program: the server keeps the new name.
  const std::string renamed = "周末上分群";
  const auto reply = app.other().call("239", {{"groupId", kWeekendGroup}, {"groupName", renamed}});
  ASSERT_TRUE(reply.ok) << reply.error.dump();

  EXPECT_TRUE(app.waitUntil([&] { return chat->titleLabel()->text().find(renamed) != std::string::npos; }))
      << "the open chat keeps the old name in its title: " << chat->titleLabel()->text();
  EXPECT_EQ(chat->titleLabel()->text().find(kWeekendName), std::string::npos);

  // Back in the messages tab, the group's row carries the new name.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<KKChatController>(), nullptr);
  EXPECT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText(renamed);
  })) << "the messages row keeps the old name";
  EXPECT_FALSE(LaunchedApp::showsText(kWeekendName));
}

// 夜雨 has the group's chat open, with a line of 晨风's under his nickname; he gives himself the
// nickname 风哥 in the group and writes again: his lines there are named 风哥, as on his own device.
TEST(GroupNickNameLaunchedTest, ANicknameAMemberGivesHimselfNamesHisLinesOnAnothersChat) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  const auto group = test::OtherUser::group(kWeekendGroup);
  ASSERT_FALSE(app.other().sendText(group, "今晚九点开黑").empty());
  auto* chat = app.openChatFromMessagesTab(kWeekendName);
  ASSERT_NE(chat, nullptr);
  const auto shows = [&](const char* text) {
    return app.waitUntil([&] {
      app.wait(0.5);
      return LaunchedApp::showsText(text);
    });
  };
  ASSERT_TRUE(shows("今晚九点开黑")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(shows(test::demoUserA().name.c_str())) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  const std::string nickName = "风哥";
  const auto reply = app.other().call(
      "714", {{"groupId", kWeekendGroup}, {"nickName", nickName}, {"memberUserId", test::demoUserA().userId}});
  ASSERT_TRUE(reply.ok) << reply.error.dump();
  app.other().setNameInGroups(nickName);
  ASSERT_FALSE(app.other().sendText(group, "八点半先热身").empty());
  ASSERT_TRUE(shows("八点半先热身")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(shows(nickName.c_str())) << "his lines keep his nickname: "
                                        << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(test::demoUserA().name));
}

TEST(GroupInvitationLaunchedTest, TheOwnersInvitationOffersOnlyFriendsOutsideTheGroup) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // His friends, as the friends page of his own tab fetches and keeps them.
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("好友"));
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(showsGroupRow(app));
  ASSERT_TRUE(app.tapText(kWeekendName));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->profileButton));
  auto* page = app.frontmostAs<MyGroupInfomationController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->manageButton()));
  ASSERT_NE(app.frontmostAs<MyGroupManageZController>(), nullptr);
  ASSERT_TRUE(app.tapText("邀请加入群"));
  auto* invitation = app.frontmostAs<NewInvitationViewController>();
  ASSERT_NE(invitation, nullptr);

  // 夜雨 and 北辰 are friends of 晨风 and members of his group: neither is offered.
  std::vector<std::string> offered;
  for (const auto& contact : invitation->m_rArray())
    offered.push_back(GameCommon::fieldText(*contact, "userid"));
  EXPECT_FALSE(offered.empty()) << "no friend outside the group is offered";
  for (const char* member : {"10002", "10003"})
    EXPECT_EQ(std::count(offered.begin(), offered.end(), member), 0) << member << " is offered";
  EXPECT_FALSE(LaunchedApp::showsText(test::demoUserB().name));
  EXPECT_FALSE(LaunchedApp::showsText("北辰"));

  // Choosing every one offered invites none of the members; the strip shows their heads.
  ASSERT_TRUE(app.tap(*invitation->chooseAllButton()));
  EXPECT_EQ(invitation->addMemArray().size(), offered.size() + 1);
  const auto heads = invitation->headsView()->visibleCells();
  ASSERT_FALSE(heads.empty());
  for (const auto& cell : heads) {
    auto* head = dynamic_cast<ImgCollCell*>(cell.get());
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(LaunchedApp::isVisible(*head->imageView())) << "a chosen head is not drawn";
  }
}

// The first thing 晨风 does on a fresh device is to invite friends into his group: the friends the
// server knows are offered, though the friends page never stored them here.
TEST(GroupInvitationLaunchedTest, AFirstInvitationOffersTheFriendsTheDeviceNeverStored) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(showsGroupRow(app));
  ASSERT_TRUE(app.tapText(kWeekendName));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->profileButton));
  auto* page = app.frontmostAs<MyGroupInfomationController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->manageButton()));
  ASSERT_TRUE(app.tapText("邀请加入群"));
  auto* invitation = app.frontmostAs<NewInvitationViewController>();
  ASSERT_NE(invitation, nullptr);
  app.settle();

  // 阿杰 is his friend outside the group; 夜雨 and 北辰 are in it.
  EXPECT_TRUE(LaunchedApp::showsText("阿杰")) << "no friend is offered: "
                                            << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(test::demoUserB().name));
  EXPECT_FALSE(LaunchedApp::showsText("北辰"));
  ASSERT_TRUE(app.tapText("阿杰"));
  EXPECT_EQ(invitation->addMemArray().size(), 2u) << "the friend offered cannot be chosen";
}

}  // namespace

}  // namespace group_changes_launched_test
