// The screens the channels, the public accounts and the teams open in other rooms, made by name
// through the registry as every test program registers it at start: each name gives its screen's
// class with the fields the opener handed over.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/KRVideoViewController.h"
#include "accounts/MoviewWebViewController.h"
#include "app/ScreenRegistry.h"
#include "channels/ChannelCommentListViewController.h"
#include "channels/ChannelInfoController.h"
#include "chat/screen/KKChatController.h"
#include "settings/ReportViewController.h"
#include "teams/create/ATeamCreateTeamController.h"

namespace channels_accounts_teams_screens_by_name_test {

namespace {

using base::Json;

// One row of the table: the name asked of the registry, the dictionary handed with it and the
// check of the result. Names may repeat with different dictionaries, as
// ChannelRssContentController and KKChatController do.
struct Case {
  std::string name;
  Json config;
  // Fails the case unless the screen is of the expected class with the handed fields.
  std::function<void(ui::ViewController*)> check;
};

// Casts the screen to the expected class and records a failure when it is another. EXPECT is used
// because ASSERT cannot stand in a function that returns a value; the test therefore goes on, and
// a caller must test the pointer for null before reading fields. The pointer is borrowed from the
// loop that owns the screen.
template <class Screen>
Screen* as(ui::ViewController* screen) {
  auto* typed = dynamic_cast<Screen*>(screen);
  EXPECT_NE(typed, nullptr) << "the screen is of another class";
  return typed;
}

// Runs each row through the same path: make the screen by name, then let the row's own check read
// the fields back. Values within a row differ where fields could be confused, so a swapped pair
// shows up.
TEST(ChannelsAccountsTeamsScreensByNameTest, EachNameMakesItsScreenWithTheFieldsHandedOver) {
  const std::vector<Case> cases = {
      {"ChannelInfoController", Json{{"channelId", "ch7"}},
       [](ui::ViewController* made) {
         if (auto* screen = as<ChannelInfoController>(made)) {
           EXPECT_EQ(screen->channelId, "ch7");
         }
       }},
      {"ChannelCommentListViewController", Json{{"contentId", "ct3"}, {"contentUserId", "u9"}},
       [](ui::ViewController* made) {
         auto* screen = as<ChannelCommentListViewController>(made);
         if (!screen) return;
         EXPECT_EQ(screen->contentId, "ct3");
         EXPECT_EQ(screen->contentUserId, "u9");
       }},
      // An item's page is made from the item's own dictionary: a video, or any other item.
      {"ChannelRssContentController",
       Json{{"isVideo", "1"}, {"linkUrl", "https://v/1"}, {"contentId", "ct1"}, {"ownUserId", "u2"}},
       [](ui::ViewController* made) {
         // The name alone does not settle the class here: isVideo "1" leads to the video screen.
         // The item's keys also differ from the screen's accessors, with linkUrl read back as
         // URL_LINK and ownUserId as ownerId.
         auto* screen = as<KRVideoViewController>(made);
         if (!screen) return;
         EXPECT_EQ(screen->URL_LINK(), "https://v/1");
         EXPECT_EQ(screen->contentId(), "ct1");
         EXPECT_EQ(screen->ownerId(), "u2");
       }},
      {"ChannelRssContentController", Json{{"isVideo", "0"}, {"linkUrl", "https://a/2"}, {"infoId", "i2"}},
       [](ui::ViewController* made) {
         // The same name with isVideo "0" gives the web page screen instead, and infoId is carried
         // over as well.
         auto* screen = as<MoviewWebViewController>(made);
         if (!screen) return;
         EXPECT_EQ(screen->URL_LINK(), "https://a/2");
         EXPECT_EQ(screen->infoId(), "i2");
       }},
      {"MoviewWebViewController",
       Json{{"uRL_LINK", "https://a/3"},
            {"contentId", "ct4"},
            {"commentCount", "5"},
            {"zanCount", "6"},
            {"isZan", "1"},
            {"ownerId", "u4"},
            {"infoId", "i4"}},
       [](ui::ViewController* made) {
         // Made by its own name, this screen takes its link under uRL_LINK rather than linkUrl.
         // The counts and the isZan flag stay strings all the way.
         auto* screen = as<MoviewWebViewController>(made);
         if (!screen) return;
         EXPECT_EQ(screen->URL_LINK(), "https://a/3");
         EXPECT_EQ(screen->contentId(), "ct4");
         EXPECT_EQ(screen->commentCount(), "5");
         EXPECT_EQ(screen->zanCount(), "6");
         EXPECT_EQ(screen->isZan(), "1");
         EXPECT_EQ(screen->ownerId(), "u4");
         EXPECT_EQ(screen->infoId(), "i4");
       }},
      {"ReportViewController",
       Json{{"repoType", "5"},
            {"userId", "u5"},
            {"groupId", "g5"},
            {"dynamiId", "d5"},
            {"chilId", "c5"},
            {"channelContentId", "ct5"}},
       [](ui::ViewController* made) {
         // Six ids and types of the same string kind are told apart by their prefixes, so "g5"
         // turning up in userId would be caught.
         auto* screen = as<ReportViewController>(made);
         if (!screen) return;
         EXPECT_EQ(screen->repoType(), "5");
         EXPECT_EQ(screen->userId(), "u5");
         EXPECT_EQ(screen->groupId(), "g5");
         EXPECT_EQ(screen->dynamiId(), "d5");
         EXPECT_EQ(screen->chilId(), "c5");
         EXPECT_EQ(screen->channelContentId(), "ct5");
       }},
      // A team's room as the team pages open it, and the room of a team just created.
      {"KKChatController",
       Json{{"unreadMsgCount", 0},
            {"chatWithUser", "g8"},
            {"type", "group"},
            {"roomId", "r8"},
            {"gameId", "2"},
            {"isTeam", true}},
       [](ui::ViewController* made) {
         auto* screen = as<KKChatController>(made);
         if (!screen) return;
         EXPECT_EQ(screen->chatWithUser, "g8");
         EXPECT_EQ(screen->type, "group");
         EXPECT_EQ(screen->roomId, "r8");
         EXPECT_EQ(screen->gameId, "2");
         EXPECT_TRUE(screen->isTeam);
         // isCreateTeam was not in the dictionary, so it has to stay false even though isTeam was
         // set.
         EXPECT_FALSE(screen->isCreateTeam);
         EXPECT_EQ(screen->unreadMsgCount, 0);
       }},
      {"KKChatController", Json{{"chatWithUser", "g9"}, {"unreadMsgCount", "3"}, {"isCreateTeam", true}},
       [](ui::ViewController* made) {
         auto* screen = as<KKChatController>(made);
         if (!screen) return;
         EXPECT_EQ(screen->chatWithUser, "g9");
         // The unread count arrives as the string "3" here and as the number 0 in the row above;
         // the field is an integer either way.
         EXPECT_EQ(screen->unreadMsgCount, 3);
         EXPECT_TRUE(screen->isCreateTeam);
         // The mirror of the row above: isCreateTeam alone must not turn isTeam on.
         EXPECT_FALSE(screen->isTeam);
       }},
      {"ATeamCreateTeamController", nullptr,
       [](ui::ViewController* made) { as<ATeamCreateTeamController>(made); }},
  };
  for (const Case& c : cases) {
    // The dictionary is part of the trace because the name alone would not tell repeated rows
    // apart.
    SCOPED_TRACE(c.name + " " + c.config.dump());
    auto screen = ScreenRegistry::make(c.name, c.config);
    // A null screen ends the whole test, so the rows after it are not run; a failed check inside a
    // row lets the loop go on.
    ASSERT_NE(screen, nullptr);
    c.check(screen.get());
  }
}

}  // namespace

}  // namespace channels_accounts_teams_screens_by_name_test
