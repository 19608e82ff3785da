// The screens the personal tab, a user's page and the discover screens open by name: each name
// makes its screen with the fields its opener handed over, and without a configuration still makes
// it with the screen's own defaults.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/ChannelSortedController.h"
#include "accounts/FindPageSetHobbyViewController.h"
#include "app/ScreenRegistry.h"
#include "channels/MyChannelListController.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/TitleObjDetailViewController.h"
#include "characters/ViewController.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BinRoleViewController.h"
#include "chat/screen/KKChatController.h"
#include "feed/CircleHeadViewController.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/MyCircleViewController.h"
#include "feed/PersonCircleViewController.h"
#include "groups/GroupListViewController.h"
#include "groups/LookForGroupViewController.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/MyGroupListController.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "settings/FeedBackViewController.h"
#include "settings/ReportViewController.h"
#include "settings/RuleViewController.h"
#include "settings/SetViewController.h"

namespace profile_and_discover_screens_by_name_test {

namespace {

using base::Json;

// One row of the table: the name to open, what the opener hands over, and the check to run on the
// result.
struct Case {
  const char* name;
  // Null for screens that are opened without any fields.
  Json config;
  // Checks the made screen, given as the class the name stands for (null when it is another).
  std::function<void(ui::ViewController*)> check;
};

// A check that the screen is of class T and that `fields` finds what was handed over.
template <typename T>
std::function<void(ui::ViewController*)> is(std::function<void(T&)> fields = {}) {
  // The field checks are captured by value, because the returned function is called long after the
  // argument is gone.
  return [fields](ui::ViewController* screen) {
    auto* typed = dynamic_cast<T*>(screen);
    // A failed assertion returns from this lambda, so a screen of another class is reported and
    // never dereferenced below.
    ASSERT_NE(typed, nullptr);
    // An empty function means that the class alone is checked; calling it would throw.
    if (fields) fields(*typed);
  };
}

// Builds the table afresh for its caller. Checks that compare against the local values below
// capture them by copy, since they run after this function has returned.
std::vector<Case> configuredCases() {
  const Json character{{"characterImg", "c.png"}, {"characterid", "c1001"}, {"name", "晨风剑客"}};
  const Json nearbyUser{{"userid", "2002"}, {"nickname", "夜雨"}, {"gender", "1"}};
  // The title's text sits one level down, so comparing the whole list later also shows that nested
  // values come through unchanged.
  const Json title{{"id", "t1"}, {"titleObj", {{"title", "峡谷之巅"}}}};
  // The keys are the exact spellings the makers read, odd ones such as nickNmaeStr included;
  // correcting one here alone would leave its field at the default. The last five rows hand over
  // null and check the class only.
  return {
      {"NewUserInfoController",
       Json{{"userId", "2002"}, {"className", "NearPersonViewController"}, {"tempUserInfo", nearbyUser}},
       is<NewUserInfoController>([=](NewUserInfoController& page) {
         EXPECT_EQ(page.userId(), "2002");
         // The className handed over is plain data that the page gives back; it does not choose
         // which screen is made, which is the row's name.
         EXPECT_EQ(page.getClassName(), "NearPersonViewController");
         EXPECT_EQ(page.tempUserInfo(), nearbyUser);
       })},
      {"ViewController",
       Json{{"characterName", "晨风剑客"}, {"isSwitch", true}, {"isAdd", true}, {"isbtn", true},
            {"gameID", "2"}, {"characterId", "c1001"}, {"realm", "艾欧尼亚"}},
       is<::ViewController>([](::ViewController& page) {
         // The leading colons in this row pick the global ViewController, a different class from
         // the ui::ViewController that the checks receive.
         EXPECT_EQ(page.characterName(), "晨风剑客");
         EXPECT_TRUE(page.isSwitch());
         EXPECT_TRUE(page.isAdd());
         EXPECT_TRUE(page.isbtn());
         EXPECT_EQ(page.gameID(), "2");
         EXPECT_EQ(page.characterId(), "c1001");
         EXPECT_EQ(page.realm(), "艾欧尼亚");
       })},
      {"H5CharacterDetailsViewController",
       Json{{"characterId", "c1001"}, {"gameId", "1"}, {"characterName", "晨风剑客"}, {"realm", "艾欧尼亚"},
            {"canBandCharacter", true}},
       is<H5CharacterDetailsViewController>([](H5CharacterDetailsViewController& page) {
         // Of the five fields handed over, this is the one compared. The view type is not among
         // them and has to stay 0.
         EXPECT_TRUE(page.canBandCharacter());
         EXPECT_EQ(page.myViewType(), 0);
       })},
      {"CircleHeadViewController", Json{{"userId", "1001"}},
       is<CircleHeadViewController>([](CircleHeadViewController& screen) { EXPECT_EQ(screen.userId(), "1001"); })},
      {"MyCircleViewController", Json{{"userId", "1001"}, {"nickNmaeStr", "晨风"}, {"imageStr", "head.png"}},
       is<MyCircleViewController>([](MyCircleViewController& screen) {
         EXPECT_EQ(screen.userId(), "1001");
         EXPECT_EQ(screen.nickNmaeStr(), "晨风");
         EXPECT_EQ(screen.imageStr(), "head.png");
       })},
      {"PersonCircleViewController", Json{{"userId", "2002"}, {"shipType", "3"}},
       is<PersonCircleViewController>([](PersonCircleViewController& screen) {
         // This screen exposes its fields as plain members, unlike the rows above that go through
         // getters.
         EXPECT_EQ(screen.userId, "2002");
         EXPECT_EQ(screen.shipType, "3");
       })},
      {"CircleWithMeViewController", Json{{"userId", "1001"}},
       is<CircleWithMeViewController>([](CircleWithMeViewController& screen) { EXPECT_EQ(screen.userId(), "1001"); })},
      {"ReportViewController", Json{{"userId", "2002"}, {"repoType", "1"}},
       is<ReportViewController>([](ReportViewController& screen) {
         EXPECT_EQ(screen.userId(), "2002");
         EXPECT_EQ(screen.repoType(), "1");
         // No group is handed over when a user is reported, so the group id has to stay empty and
         // not take the user's id.
         EXPECT_EQ(screen.groupId(), "");
       })},
      {"RuleViewController", Json{{"myUrl", "content.html?10"}},
       is<RuleViewController>([](RuleViewController& screen) { EXPECT_EQ(screen.myUrl, "content.html?10"); })},
      {"KKChatController", Json{{"chatWithUser", "2002"}, {"type", "normal"}},
       is<KKChatController>([](KKChatController& chat) {
         EXPECT_EQ(chat.chatWithUser, "2002");
         EXPECT_EQ(chat.type, "normal");
         // The configuration says nothing about a team, so this checks the default beside the two
         // values taken over.
         EXPECT_FALSE(chat.isTeam);
       })},
      {"TitleObjDetailViewController", Json{{"titleObjArray", Json::array({title})}, {"showIndex", 2}, {"isFriendTitle", true}},
       is<TitleObjDetailViewController>([=](TitleObjDetailViewController& cards) {
         EXPECT_EQ(cards.titleObjArray, Json::array({title}));
         // The index is kept as given: 2 stays 2 although the list holds a single title, so the
         // maker does not clamp it to the list.
         EXPECT_EQ(cards.showIndex, 2);
         EXPECT_TRUE(cards.isFriendTitle);
       })},
      {"MyChannelListController", Json{{"userId", "2002"}},
       is<MyChannelListController>([](MyChannelListController& list) { EXPECT_EQ(list.userId, "2002"); })},
      {"MyGroupListController", Json{{"userId", "2002"}},
       is<MyGroupListController>([](MyGroupListController& list) { EXPECT_EQ(list.userId, "2002"); })},
      {"MyGroupInfomationController2", Json{{"groupId", "g77"}},
       is<MyGroupInfomationController2>([](MyGroupInfomationController2& group) { EXPECT_EQ(group.groupId(), "g77"); })},
      {"ChannelSortedController", Json{{"gameId", "1"}},
       is<ChannelSortedController>([](ChannelSortedController& ranking) { EXPECT_EQ(ranking.gameId(), "1"); })},
      {"AuthViewController",
       Json{{"gameId", "1"}, {"isComeFromFirstOpen", false}, {"paramsString", "gameid=1&characterid=&charactername=%E6%99%A8"}},
       is<AuthViewController>([](AuthViewController& page) {
         EXPECT_EQ(page.gameId, "1");
         EXPECT_FALSE(page.isComeFromFirstOpen);
         // The text stays percent-encoded: %E6%99%A8 must not be turned into its character, and
         // the empty characterid must not be dropped.
         EXPECT_EQ(page.paramsString, "gameid=1&characterid=&charactername=%E6%99%A8");
         // Type with a capital letter is not in the configuration and stays empty.
         EXPECT_EQ(page.Type, "");
       })},
      {"BinRoleViewController", Json{{"dataDic", character}, {"type", "1"}, {"gameId", "1"}},
       is<BinRoleViewController>([=](BinRoleViewController& page) {
         // The whole dictionary is compared, so a maker that copied just some of its entries would
         // fail here.
         EXPECT_EQ(page.dataDic, character);
         EXPECT_EQ(page.type, "1");
         EXPECT_EQ(page.gameId, "1");
       })},
      // A name keeps the spaces the user typed: the search sends it as it stands.
      {"OthersPigInfoViewController", Json{{"ptmId", ""}, {"characterName", " 晨风 "}, {"realm", "艾欧尼亚"}, {"isMe", false}},
       is<OthersPigInfoViewController>([](OthersPigInfoViewController& page) {
         // An empty ptmId is handed over together with a name and a realm; all of them have to
         // arrive side by side, without one replacing another.
         EXPECT_EQ(page.ptmId(), "");
         EXPECT_EQ(page.characterName(), " 晨风 ");
         EXPECT_EQ(page.realm(), "艾欧尼亚");
         EXPECT_FALSE(page.isMe());
       })},
      {"GroupListViewController", nullptr, is<GroupListViewController>()},
      {"LookForGroupViewController", nullptr, is<LookForGroupViewController>()},
      {"FindPageSetHobbyViewController", nullptr, is<FindPageSetHobbyViewController>()},
      {"FeedBackViewController", nullptr, is<FeedBackViewController>()},
      {"SetViewController", nullptr, is<SetViewController>()},
  };
}

}  // namespace

// Runs every row of the table through the registry. The trace adds the screen's name to a failure,
// which would otherwise point at a check without saying which row it belongs to.
TEST(ProfileAndDiscoverScreensByNameTest, EachNameMakesItsScreenWithTheFieldsItsOpenerHandedOver) {
  for (const Case& named : configuredCases()) {
    SCOPED_TRACE(named.name);
    auto screen = ScreenRegistry::make(named.name, named.config);
    // Stops the whole test at the first name that makes no screen, whereas a failed class check
    // inside a row ends that row alone and the loop goes on.
    ASSERT_NE(screen, nullptr);
    // The check gets a bare pointer; the shared pointer above keeps the screen alive until the end
    // of the turn.
    named.check(screen.get());
  }
}

// Opens screens by name alone, and once with a value of the wrong kind, to see which defaults
// remain.
TEST(ProfileAndDiscoverScreensByNameTest, WithoutAConfigurationTheScreensKeepTheirOwnDefaults) {
  // Whole values the maker takes over only when they are of the screen's kind: a null in their
  // place would leave a screen that reads the dictionary or the list as nothing.
  auto invite = std::dynamic_pointer_cast<BinRoleViewController>(ScreenRegistry::make("BinRoleViewController"));
  // Null here means either that no screen was made or that it is of another class, because the
  // cast gives null for both.
  ASSERT_NE(invite, nullptr);
  EXPECT_TRUE(invite->dataDic.is_object());
  auto wrongKind = std::dynamic_pointer_cast<BinRoleViewController>(
      ScreenRegistry::make("BinRoleViewController", Json{{"dataDic", "c1001"}}));
  ASSERT_NE(wrongKind, nullptr);
  // The text "c1001" is not a dictionary, so the maker leaves the default object alone instead of
  // storing the text.
  EXPECT_TRUE(wrongKind->dataDic.is_object());
  auto cards = std::dynamic_pointer_cast<TitleObjDetailViewController>(ScreenRegistry::make("TitleObjDetailViewController"));
  ASSERT_NE(cards, nullptr);
  // The list counterpart of the dictionary above: the default is an array, which can be walked
  // even when nothing was handed over.
  EXPECT_TRUE(cards->titleObjArray.is_array());
  auto page = std::dynamic_pointer_cast<NewUserInfoController>(ScreenRegistry::make("NewUserInfoController"));
  ASSERT_NE(page, nullptr);
  // Here null is the proper default, in contrast to the two screens above, so code that reads this
  // user has to allow for it.
  EXPECT_TRUE(page->tempUserInfo().is_null());
  EXPECT_EQ(page->userId(), "");
  auto chat = std::dynamic_pointer_cast<KKChatController>(ScreenRegistry::make("KKChatController"));
  ASSERT_NE(chat, nullptr);
  // The count has to start at zero and the chat as no team chat when the opener says nothing about
  // either.
  EXPECT_EQ(chat->unreadMsgCount, 0);
  EXPECT_FALSE(chat->isTeam);
}

}  // namespace profile_and_discover_screens_by_name_test
