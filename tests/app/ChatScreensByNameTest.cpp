// The screens the chat screen, the messages tab, the settings and the sign-in open by name: each
// name makes its screen with the fields its opener hands it, and the chat screen made by name is
// the one the messages tab keeps and points at one conversation after another.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ReusedChatScreen.h"
#include "app/ScreenRegistry.h"
#include "boards/MMoGirlViewH5Controller.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "characters/AgainstRecordController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "chat/screen/KKChatController.h"
#include "feed/CircleHeadViewController.h"
#include "groups/InviteJoinIntoGroupController.h"
#include "groups/MemberEditViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/NewInvitationViewController.h"
#include "profile/relations/BlackListViewController.h"
#include "settings/ShowTextViewController.h"
#include "teams/info/ItemInfoViewController.h"

namespace chat_screens_by_name_test {

namespace {

using base::Json;

// The screen made of the name and config; the check is handed its class, or fails when it is
// another (a check's own expectations run only on the right class).
template <class Screen>
std::function<void(ui::ViewController*)> is(std::function<void(Screen&)> fields = nullptr) {
  // The callback is captured by value because the returned function is stored in the table and
  // outlives the parameter.
  return [fields](ui::ViewController* made) {
    auto* screen = dynamic_cast<Screen*>(made);
    // The lambda returns nothing, so ASSERT is allowed here. It leaves only this lambda: the
    // fields of a wrong class are never read, and the loop goes on to the next row.
    ASSERT_NE(screen, nullptr);
    // Left out, the callback is an empty std::function, which tests as false; for such a row only
    // the class is checked.
    if (fields) fields(*screen);
  };
}

// One row: the registry name, the dictionary an opener would hand over, and a check usually built
// by is<Screen>(). A null dictionary stands for an opener that hands nothing.
struct Case {
  const char* name;
  Json config;
  std::function<void(ui::ViewController*)> check;
};

}  // namespace

// Each check takes its screen as auto&, which is<Screen>() binds to the concrete class, so the
// accessors can be called without another cast. Strings, numbers and booleans are each handed over
// in their own JSON type and read back as such.
TEST(ChatScreensByNameTest, EachNameMakesItsScreenWithTheFieldsItsOpenerHands) {
  const std::vector<Case> cases = {
      {"ItemInfoViewController", Json{{"itemId", "r3"}, {"gameid", "5"}},
       is<ItemInfoViewController>([](auto& s) {
         EXPECT_EQ(s.itemId(), "r3");
         EXPECT_EQ(s.gameid(), "5");
       })},
      {"MyGroupInfomationController", Json{{"groupId", "g1"}, {"isChatPage", true}},
       is<MyGroupInfomationController>([](auto& s) {
         EXPECT_EQ(s.groupId(), "g1");
         // A JSON true comes back as a bool, next to a string field from the same dictionary.
         EXPECT_TRUE(s.isChatPage());
       })},
      {"MemberEditViewController", Json{{"groupId", "g1"}, {"shiptype", 1}},
       is<MemberEditViewController>([](auto& s) {
         EXPECT_EQ(s.groupId(), "g1");
         // shiptype is handed as the number 1 and read back as a number, not as text.
         EXPECT_EQ(s.shiptype(), 1);
       })},
      {"NewInvitationViewController", Json{{"groupId", "g4"}, {"realmStr", "艾欧尼亚"}},
       is<NewInvitationViewController>([](auto& s) {
         EXPECT_EQ(s.groupId(), "g4");
         EXPECT_EQ(s.realmStr(), "艾欧尼亚");
       })},
      {"InviteJoinIntoGroupController", Json{{"groupId", "g2"}, {"shiptypeCount", 2}},
       is<InviteJoinIntoGroupController>([](auto& s) {
         EXPECT_EQ(s.groupId(), "g2");
         EXPECT_EQ(s.shiptypeCount(), 2);
       })},
      {"AgainstRecordController",
       Json{{"myURL", "https://example.org/r"}, {"characterId", "c1"}, {"characterName", "晨风剑客"},
            {"gameId", "1"}, {"realmName", "艾欧尼亚"}},
       is<AgainstRecordController>([](auto& s) {
         // Five strings go into five fields, all with different values, so a key wired to the
         // wrong field fails here.
         EXPECT_EQ(s.myURL(), "https://example.org/r");
         EXPECT_EQ(s.characterId(), "c1");
         EXPECT_EQ(s.characterName(), "晨风剑客");
         EXPECT_EQ(s.gameId(), "1");
         EXPECT_EQ(s.realmName(), "艾欧尼亚");
       })},
      {"CircleHeadViewController", Json{{"userId", "10001"}},
       is<CircleHeadViewController>([](auto& s) { EXPECT_EQ(s.userId(), "10001"); })},
      {"ShowTextViewController", Json{{"myViewTitle", "隐私政策"}, {"fileName", "privacy"}},
       is<ShowTextViewController>([](auto& s) {
         EXPECT_EQ(s.myViewTitle(), "隐私政策");
         EXPECT_EQ(s.fileName(), "privacy");
       })},
      // The chat's character cards: the switch and the button as the card says, booleans as such.
      {"ViewController",
       Json{{"characterName", "晨风剑客"}, {"isSwitch", false}, {"isbtn", true}, {"realm", "艾欧尼亚"},
            {"characterId", "c1"}, {"gameID", "2"}},
       is<::ViewController>([](auto& s) {
         // This is the global ViewController, a class of its own and not the ui::ViewController
         // that the registry's result is handled as. Its game key is spelled gameID, while the H5
         // details screen in the next row takes gameId.
         EXPECT_EQ(s.characterName(), "晨风剑客");
         // isSwitch is handed as false and isbtn as true, so a reader that only looked for the
         // presence of a key would fail on the first.
         EXPECT_FALSE(s.isSwitch());
         EXPECT_TRUE(s.isbtn());
         EXPECT_EQ(s.realm(), "艾欧尼亚");
         EXPECT_EQ(s.characterId(), "c1");
         EXPECT_EQ(s.gameID(), "2");
       })},
      {"H5CharacterDetailsViewController",
       Json{{"gameId", "1"}, {"characterName", "晨风剑客"}, {"characterId", "c1"}, {"realm", "艾欧尼亚"},
            {"myViewType", 1}},
       is<H5CharacterDetailsViewController>([](auto& s) {
         EXPECT_EQ(s.gameId(), "1");
         EXPECT_EQ(s.characterName(), "晨风剑客");
         EXPECT_EQ(s.characterId(), "c1");
         EXPECT_EQ(s.realm(), "艾欧尼亚");
         // The view type is a number among string fields and has to keep its value 1.
         EXPECT_EQ(s.myViewType(), 1);
       })},
      {"MMoGirlViewH5Controller", nullptr, is<MMoGirlViewH5Controller>()},
      {"ZVGagWallController", nullptr, is<ZVGagWallController>()},
      {"BlackListViewController", nullptr, is<BlackListViewController>()},
      {"BangdingRolesViewController", nullptr, is<BangdingRolesViewController>()},
      {"KKChatController", Json{{"chatWithUser", "t1"}, {"type", "group"}, {"isTeam", true}, {"roomId", "r3"},
                                {"gameId", "5"}, {"unreadMsgCount", 4}, {"isCreateTeam", true}},
       is<KKChatController>([](auto& s) {
         EXPECT_EQ(s.chatWithUser, "t1");
         EXPECT_EQ(s.type, "group");
         // isTeam and isCreateTeam are both handed as true in this row, so neither may cancel the
         // other.
         EXPECT_TRUE(s.isTeam);
         EXPECT_EQ(s.roomId, "r3");
         EXPECT_EQ(s.gameId, "5");
         EXPECT_EQ(s.unreadMsgCount, 4);
         EXPECT_TRUE(s.isCreateTeam);
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = ScreenRegistry::make(c.name, c.config);
    // Stops the test at a name that makes no screen, since the check would otherwise be handed a
    // null pointer.
    ASSERT_NE(screen, nullptr);
    c.check(screen.get());
  }
}

// Works on one chat screen from start to end: each step builds on the fields left by the one
// before, so the order of the setConversation calls matters.
TEST(ChatScreensByNameTest, AKeptChatIsPointedAtAnotherConversationAndKeepsWhatItIsNotTold) {
  auto made = ScreenRegistry::make("KKChatController", Json{{"chatWithUser", "t1"}, {"type", "group"},
                                                            {"isTeam", true}, {"roomId", "r3"}, {"gameId", "5"}});
  // chat and kept are two views of the one object that made owns. The test changes it through
  // ReusedChatScreen and reads the result through the concrete class, so made has to stay in
  // scope.
  auto* chat = dynamic_cast<KKChatController*>(made.get());
  ASSERT_NE(chat, nullptr);
  auto* kept = dynamic_cast<ReusedChatScreen*>(made.get());
  ASSERT_NE(kept, nullptr);

  // The group tab's row names the group and its unread count only: the team's fields stay.
  kept->setConversation(Json{{"chatWithUser", "g1"}, {"unreadMsgCount", "7"}});
  EXPECT_EQ(chat->chatWithUser, "g1");
  // The count was handed as the string "7" and is read as the integer 7.
  EXPECT_EQ(chat->unreadMsgCount, 7);
  // Type, team flag, room and game still hold the values given at creation, because the dictionary
  // had no keys for them.
  EXPECT_EQ(chat->type, "group");
  EXPECT_TRUE(chat->isTeam);
  EXPECT_EQ(chat->roomId, "r3");
  EXPECT_EQ(chat->gameId, "5");
  // A key that is present counts even when its value is false: isTeam is cleared here, whereas in
  // the step before its absence left it true.
  kept->setConversation(Json{{"isTeam", false}, {"type", "normal"}});
  EXPECT_FALSE(chat->isTeam);
  EXPECT_EQ(chat->type, "normal");
  // Not an object: nothing changes.
  kept->setConversation(Json("g2"));
  // The bare string "g2" could be mistaken for a new partner's id; the conversation stays at "g1".
  EXPECT_EQ(chat->chatWithUser, "g1");

  // No conversation is loaded in this test, so the mark is set by hand to give
  // forgetLoadedConversation something to clear. It must end as an empty optional, not as an empty
  // string.
  chat->lastObjectId = "g1";
  kept->forgetLoadedConversation();
  EXPECT_FALSE(chat->lastObjectId.has_value());
}

}  // namespace chat_screens_by_name_test
