// The activity ball of a group chat shows the group's own figures, in the program launched on
// the stand-ins: a group made after the program started, whose activity the program has not
// fetched yet, shows its own (none yet), never those of the group opened before it; a one-to-one
// chat, which has no ball, asks for no group at all.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "groups/views/BgallView.h"
#include "messages/MessageView.h"
#include "serving/AppRequest.h"
#include "serving/GroupBook.h"
#include "serving/RequestTable.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Label.h"
#include "widgets/CCProgressView.h"

namespace chat_ball_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

constexpr const char* kNewGroup = "690";

std::string ballText(KKChatController& chat) { return chat.groupballView()->aView()->textLabel()->text(); }

TEST(ChatBallLaunchedTest, AGroupWithoutFetchedActivityShowsItsOwnFiguresNotThoseOfTheLastGroup) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // A group of the two demo users, made once the program has fetched the activity of its groups.
  auto& groups = app.servers().groups();
  ASSERT_TRUE(groups.save(kNewGroup, "新建小群", app.user().userId,
                          base::Json{{"groupType", "0"}, {"gameid", "1"}, {"activePoint", "0"}, {"maxMemberNum", "50"}}));
  ASSERT_TRUE(groups.setMembers(kNewGroup, {app.user().userId, test::demoUserB().userId}));
  ASSERT_FALSE(app.other().sendText(OtherUser::group(kNewGroup), "新群第一条").empty());
  ASSERT_FALSE(app.other().sendText(OtherUser::group("500"), "周末见").empty());

  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  // Both messages are in the list before a row is tapped: a row that comes in later moves the others.
  const auto listed = [](const std::string& part) {
    for (const std::string& text : LaunchedApp::visibleTexts())
      if (text.find(part) != std::string::npos) return true;
    return false;
  };
  // The second of two messages that come close together shows by the list's next refresh.
  const auto bothListed = [&] { return LaunchedApp::showsText("周末开黑群") && listed("周末见") && listed("新群第一条"); };
  ASSERT_TRUE(app.waitUntil([&] {
    if (bothListed()) return true;
    app.wait(MessageView::kRefreshInterval);
    return bothListed();
  })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("周末开黑群"));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*chat->groupballView()));
  ASSERT_EQ(ballText(*chat), "128\n活跃");
  ASSERT_TRUE(app.pressEscape());

  ASSERT_TRUE(app.waitUntil([] {
    for (const auto& text : LaunchedApp::visibleTexts())
      if (text.find("新群第一条") != std::string::npos) return true;
    return false;
  }));
  std::string row;
  for (const auto& text : LaunchedApp::visibleTexts())
    if (text.find("新群第一条") != std::string::npos) row = text;
  ASSERT_TRUE(app.tapText(row));
  chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_EQ(chat->chatWithUser, kNewGroup);
  ASSERT_TRUE(LaunchedApp::isVisible(*chat->groupballView()));
  EXPECT_EQ(ballText(*chat), "0\n活跃") << "the ball shows figures that are not this group's";
}

// A one-to-one chat has no ball: opening one asks the server for no group of the partner's id.
TEST(ChatBallLaunchedTest, AOneToOneChatAsksForNoGroupOfThePartnersId) {
  auto asked = std::make_shared<std::vector<std::string>>();
  auto lock = std::make_shared<std::mutex>();
  LaunchedApp::Options options;
  options.beforeLaunch = [asked, lock](serving::StandInServers& servers) {
    auto& table = servers.app().table();
    table.add("231", serving::RequestTable::Access::Session,
              [asked, lock, answer = table.handler("231")](const serving::AppRequest& request,
                                                          const std::string& userId) {
                {
                  std::lock_guard guard(*lock);
                  asked->push_back(request.param("groupId"));
                }
                return answer(request, userId);
              });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  // 北辰 has written to him.
  auto* chat = app.openChatFromMessagesTab("北辰");
  ASSERT_NE(chat, nullptr);
  ASSERT_EQ(chat->type, "normal");
  const std::string partner = chat->chatWithUser;
  ASSERT_FALSE(partner.empty());
  app.settle();
  std::lock_guard guard(*lock);
  EXPECT_EQ(std::count(asked->begin(), asked->end(), partner), 0)
      << "the chat asked for a group named by the partner's id";
}

}  // namespace

}  // namespace chat_ball_launched_test
