// The screens of other features that the group and character pages open by name are made from
// what their openers hand them, with every field in place; the post composer gets the very picture
// its opener attached.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ScreenRegistry.h"
#include "characters/SharedPictureComposer.h"
#include "chat/screen/KKChatController.h"
#include "discover/GuildMembersViewController.h"
#include "discover/PeopleArePlayingController.h"
#include "feed/compose/SendNewsViewController.h"
#include "app/MImageCache.h"
#include "messages/NoticeAssistantController.h"
#include "settings/ReportViewController.h"
#include "ui/Image.h"

namespace groups_and_characters_screens_by_name_test {

namespace {

using base::Json;

// One opener's call: the registry name, the fields handed over, and the check run on the screen
// that comes back.
struct Case {
  const char* name;
  Json config;
  // Checks the made screen's class and fields.
  std::function<void(ui::ViewController*)> check;
};

// Casts to the expected class and records a failure when the screen is of another one. It uses
// EXPECT because ASSERT cannot be used in a function that returns a value, so the null comes back
// and each caller that reads fields has to test for it.
template <typename Screen>
Screen* as(ui::ViewController* screen) {
  auto* typed = dynamic_cast<Screen*>(screen);
  EXPECT_NE(typed, nullptr) << "a screen of another class";
  return typed;
}

TEST(GroupsAndCharactersScreensByNameTest, EachNameMakesItsScreenWithTheFieldsItWasHanded) {
  const std::vector<Case> cases = {
      {"KKChatController", Json{{"chatWithUser", "20001"}, {"type", "group"}},
       [](ui::ViewController* screen) {
         auto* chat = as<KKChatController>(screen);
         // The failure is already recorded in the helper; returning here keeps the field checks
         // from reading through null.
         if (!chat) return;
         EXPECT_EQ(chat->chatWithUser, "20001");
         EXPECT_EQ(chat->type, "group");
         // The fields from here on were not in the config, so these checks pin what the screen
         // holds when its opener leaves them out: no team, an empty room id and no unread
         // messages.
         EXPECT_FALSE(chat->isTeam);
         EXPECT_EQ(chat->roomId, "");
         EXPECT_EQ(chat->unreadMsgCount, 0);
       }},
      // A team's room, as the team pages open it.
      {"KKChatController",
       Json{{"unreadMsgCount", 0}, {"chatWithUser", "20002"}, {"type", "group"}, {"roomId", "r7"},
            {"gameId", "3"}, {"isTeam", true}},
       [](ui::ViewController* screen) {
         auto* chat = as<KKChatController>(screen);
         if (!chat) return;
         EXPECT_EQ(chat->chatWithUser, "20002");
         // The same name makes a team's chat once the room, game and team flag are handed over as
         // well; chatWithUser still carries the group's id.
         EXPECT_EQ(chat->roomId, "r7");
         EXPECT_EQ(chat->gameId, "3");
         EXPECT_TRUE(chat->isTeam);
       }},
      {"ReportViewController", Json{{"groupId", "20001"}, {"repoType", "2"}},
       [](ui::ViewController* screen) {
         auto* report = as<ReportViewController>(screen);
         if (!report) return;
         EXPECT_EQ(report->groupId(), "20001");
         EXPECT_EQ(report->repoType(), "2");
         // A report is about either a group or a channel's content, and the id that was not handed
         // over stays an empty text. The next case checks the opposite pair.
         EXPECT_EQ(report->userId(), "");
         EXPECT_EQ(report->channelContentId(), "");
       }},
      {"ReportViewController", Json{{"channelContentId", "c9"}, {"repoType", "4"}},
       [](ui::ViewController* screen) {
         auto* report = as<ReportViewController>(screen);
         if (!report) return;
         EXPECT_EQ(report->channelContentId(), "c9");
         EXPECT_EQ(report->repoType(), "4");
         EXPECT_EQ(report->groupId(), "");
       }},
      {"NoticeAssistantController", nullptr,
       [](ui::ViewController* screen) { as<NoticeAssistantController>(screen); }},
      {"GuildMembersViewController", Json{{"guildStr", "晨风公会"}, {"realmStr", "一区"}, {"gameidStr", "1"}},
       [](ui::ViewController* screen) {
         auto* guild = as<GuildMembersViewController>(screen);
         if (!guild) return;
         EXPECT_EQ(guild->guildStr(), "晨风公会");
         EXPECT_EQ(guild->realmStr(), "一区");
         EXPECT_EQ(guild->gameidStr(), "1");
       }},
      {"PeopleArePlayingController", Json{{"groupId", "20001"}},
       [](ui::ViewController* screen) {
         auto* playing = as<PeopleArePlayingController>(screen);
         if (playing) {
           EXPECT_EQ(playing->groupId(), "20001");
         }
       }},
      {"SendNewsViewController", Json{{"titleImageName", "a.jpg"}, {"isComeFromMe", false}, {"defaultContent", "分享"}},
       [](ui::ViewController* screen) {
         auto* composer = as<SendNewsViewController>(screen);
         if (!composer) return;
         EXPECT_EQ(composer->titleImageName(), "a.jpg");
         // Only the picture's name was handed over and nothing was put in the image cache under
         // it, so the composer keeps the name and has no picture.
         EXPECT_EQ(composer->titleImage(), nullptr) << "no picture was kept for it";
         EXPECT_FALSE(composer->isComeFromMe());
         EXPECT_EQ(composer->defaultContent(), "分享");
       }},
  };
  for (const Case& c : cases) {
    // Some names appear twice in the table, so the config is added to tell their failures apart.
    SCOPED_TRACE(std::string(c.name) + " " + c.config.dump());
    auto screen = ScreenRegistry::make(c.name, c.config);
    // A name the registry does not make ends the whole test here, since the check needs a screen
    // to look at.
    ASSERT_NE(screen, nullptr);
    // The check only borrows the screen; the local pointer keeps it alive until the end of this
    // round.
    c.check(screen.get());
  }
}

// The composer a character page opens holds the page's own picture, which the image cache no
// longer keeps once the composer is made.
TEST(GroupsAndCharactersScreensByNameTest, TheSharedPictureComposerHoldsTheAttachedPictureAndTheCacheForgetsIt) {
  const auto picture = ui::Image::named("save");
  // Without this, a picture that failed to load would be null and could match a composer that
  // holds no picture at all.
  ASSERT_NE(picture, nullptr);
  auto screen = SharedPictureComposer::make(picture, "shot.jpg", "分享了晨风的数据");
  auto* composer = dynamic_cast<SendNewsViewController*>(screen.get());
  ASSERT_NE(composer, nullptr);
  // This compares the pointers, so an equal copy of the picture would not do.
  EXPECT_EQ(composer->titleImage(), picture);
  EXPECT_EQ(composer->titleImageName(), "shot.jpg");
  EXPECT_EQ(composer->defaultContent(), "分享了晨风的数据");
  EXPECT_FALSE(composer->isComeFromMe());
  // The key is "composer-picture:" followed by the file name, here shot.jpg. An entry left under
  // it would keep the picture in memory and could reach a later composer that uses the same name.
  EXPECT_EQ(MImageCache::sharedImageCache().cachedImage("composer-picture:shot.jpg"), nullptr);

  // A second composer of another picture under the same name never shows the first.
  const auto other = ui::Image::named("watermarkImage");
  // The text is left out here, and the composer is expected to start with an empty one.
  auto second = SharedPictureComposer::make(other, "shot.jpg");
  auto* secondComposer = dynamic_cast<SendNewsViewController*>(second.get());
  ASSERT_NE(secondComposer, nullptr);
  EXPECT_EQ(secondComposer->titleImage(), other);
  EXPECT_EQ(secondComposer->defaultContent(), "");
}

}  // namespace

}  // namespace groups_and_characters_screens_by_name_test
