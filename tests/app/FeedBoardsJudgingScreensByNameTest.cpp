// The screens the friend circle, the boards and the teammate judging open in other folders are made
// by name with the settings their openers hand them; each setting reaches the screen's own field.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ScreenRegistry.h"
#include "base/Json.h"
#include "channels/SearchTeamViewController.h"
#include "characters/AgainstRecordController.h"
#include "discover/nearby/NearPersonViewController.h"
#include "discover/samerealm/ZVSameRealmController.h"
#include "discover/search/SearchWithCharacterController.h"
#include "feed/CircleHeadViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ReplyViewController.h"
#include "judging/matches/RecordController.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "settings/ReportViewController.h"
#include "ui/ViewController.h"

namespace feed_boards_judging_screens_by_name_test {

namespace {

using base::Json;

// One screen to make: the name it is registered under, the settings its opener passes, and the
// check of what came out.
struct Case {
  const char* name;
  Json config;
  // Checks the screen's class and fields; false when the screen is not of the expected class.
  std::function<bool(ui::ViewController&)> check;
};

// Turns a check of one screen class into one that accepts any screen, so that all cases fit in one
// list. Screen has to be written out at the call, because it cannot be deduced from a lambda.
template <typename Screen>
std::function<bool(ui::ViewController&)> as(std::function<void(Screen&)> fields) {
  // The check is captured by copy, since the returned function is called long after the argument
  // is gone.
  return [fields](ui::ViewController& made) {
    auto* screen = dynamic_cast<Screen*>(&made);
    // Leaves before the field checks run, so a screen of the wrong class is reported as such and
    // its fields are never touched.
    if (!screen) return false;
    fields(*screen);
    return true;
  };
}

void expectEachMade(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The settings are part of the trace because some names come up twice with different settings,
    // and the name alone would not tell which case failed.
    SCOPED_TRACE(std::string(c.name) + " " + c.config.dump());
    auto screen = ScreenRegistry::make(c.name, c.config);
    // A name that makes no screen ends the whole loop here, as the next line needs a screen to
    // look at; the cases after it are then not tried.
    ASSERT_NE(screen, nullptr);
    // The result speaks for the class alone. A wrong field is reported by the expectations inside
    // the check, which still returns true.
    EXPECT_TRUE(c.check(*screen)) << "a screen of another class";
  }
}

}  // namespace

// The settings travel as Json keys and are matched by spelling, so a key renamed on one side alone
// shows up here as a field left at its starting value.
TEST(FeedBoardsJudgingScreensByNameTest, EachNameMakesItsScreenWithTheFieldsItsOpenerGave) {
  // Used both as the setting and as the expected value further down, where the check keeps its own
  // copy.
  const Json user{{"userid", "1001"}, {"nickname", "阿狸"}};
  expectEachMade({
      {"ReplyViewController",
       Json{{"isPushByMyself", true}, {"messageid", "m7"}, {"isHaveArticle", true}, {"isPigPage", true},
            {"isMoGirl", true}, {"pageMark", "朋友圈"}, {"indexRow", 3}, {"pigId", "p9"}},
       as<ReplyViewController>([](ReplyViewController& s) {
         // The values differ from those of a new screen, as the next case shows for five of them,
         // so a setting that is lost on the way cannot pass unnoticed.
         EXPECT_TRUE(s.isPushByMyself());
         EXPECT_EQ(s.messageid(), "m7");
         EXPECT_TRUE(s.isHaveArticle());
         EXPECT_TRUE(s.isPigPage());
         EXPECT_TRUE(s.isMoGirl());
         EXPECT_EQ(s.pageMark(), "朋友圈");
         EXPECT_EQ(s.indexRow(), 3);
         EXPECT_EQ(s.pigId(), "p9");
       })},
      // What an opener leaves out stays as a new screen has it.
      {"ReplyViewController", Json{{"messageid", "m8"}},
       as<ReplyViewController>([](ReplyViewController& s) {
         // With the message's id as the sole setting, flags stay false, the text empty and the row
         // 0; a missing key must not be treated as an error.
         EXPECT_FALSE(s.isPushByMyself());
         EXPECT_FALSE(s.isHaveArticle());
         EXPECT_FALSE(s.isPigPage());
         EXPECT_EQ(s.pageMark(), "");
         EXPECT_EQ(s.indexRow(), 0);
       })},
      {"CircleHeadViewController", Json{{"userId", "1001"}},
       as<CircleHeadViewController>([](CircleHeadViewController& s) { EXPECT_EQ(s.userId(), "1001"); })},
      // An address is handed on as it is, spaces and all.
      {"AgainstRecordController",
       Json{{"myURL", "https://zorvi.test/rolesdetailx/x.html?realm=a b "},
            {"characterId", "c1"},
            {"characterName", "小明"},
            {"gameId", "2"},
            {"realmName", "艾欧尼亚"}},
       as<AgainstRecordController>([](AgainstRecordController& s) {
         // The blank inside and the one at the end both count in this comparison: the address is
         // neither trimmed nor escaped on its way to the screen.
         EXPECT_EQ(s.myURL(), "https://zorvi.test/rolesdetailx/x.html?realm=a b ");
         EXPECT_EQ(s.characterId(), "c1");
         EXPECT_EQ(s.characterName(), "小明");
         EXPECT_EQ(s.gameId(), "2");
         EXPECT_EQ(s.realmName(), "艾欧尼亚");
       })},
      {"ReportViewController", Json{{"dynamiId", "m7"}, {"repoType", "3"}},
       as<ReportViewController>([](ReportViewController& s) {
         EXPECT_EQ(s.dynamiId(), "m7");
         EXPECT_EQ(s.repoType(), "3");
         // This opener reports a post, so the ids for the other subjects must come out empty and
         // not carry over anything from the post.
         EXPECT_EQ(s.userId(), "");
         EXPECT_EQ(s.channelContentId(), "");
       })},
      {"NearPersonViewController", Json{{"type", 4}, {"channelId", "-1"}},
       as<NearPersonViewController>([](NearPersonViewController& s) {
         // The type stays a number while the channel's id stays text, even though "-1" could be
         // read as a number.
         EXPECT_EQ(s.type, 4);
         EXPECT_EQ(s.channelId, "-1");
       })},
      {"ZVSameRealmController", nullptr, as<ZVSameRealmController>([](ZVSameRealmController&) {})},
      {"SearchTeamViewController", nullptr, as<SearchTeamViewController>([](SearchTeamViewController&) {})},
      {"SearchWithCharacterController", nullptr,
       as<SearchWithCharacterController>([](SearchWithCharacterController&) {})},
      {"OthersPigInfoViewController",
       Json{{"ptmId", ""}, {"characterName", "小明"}, {"realm", "艾欧尼亚"}, {"isMe", true}},
       as<OthersPigInfoViewController>([](OthersPigInfoViewController& s) {
         EXPECT_EQ(s.ptmId(), "");
         EXPECT_EQ(s.characterName(), "小明");
         EXPECT_EQ(s.realm(), "艾欧尼亚");
         EXPECT_TRUE(s.isMe());
       })},
      {"RecordController", Json{{"pigId", "p9"}, {"isLookCurrentMatch", true}},
       as<RecordController>([](RecordController& s) {
         // The key "pigId" is also used for ReplyViewController above; each screen class takes it
         // into a field of its own.
         EXPECT_EQ(s.pigId(), "p9");
         EXPECT_TRUE(s.isLookCurrentMatch());
       })},
      // The shared screens take the settings these openers add.
      {"NewUserInfoController", Json{{"userId", "1001"}, {"tempUserInfo", user}, {"className", "ZVGagwallView"}},
       as<NewUserInfoController>([user](NewUserInfoController& s) {
         EXPECT_EQ(s.userId(), "1001");
         // The whole user object arrives, nickname included, since Json values are compared by
         // content.
         EXPECT_EQ(s.tempUserInfo(), user);
         // The opener's class name is handed over as plain text under "className" and read back
         // through getClassName().
         EXPECT_EQ(s.getClassName(), "ZVGagwallView");
       })},
      {"NewUserInfoController", Json{{"userId", "1001"}, {"className", "ReplyViewController"}},
       as<NewUserInfoController>([](NewUserInfoController& s) { EXPECT_TRUE(s.tempUserInfo().is_null()); })},
      {"OnceDynamicViewController", Json{{"messageid", "m7"}, {"isMoGirl", true}},
       as<OnceDynamicViewController>([](OnceDynamicViewController& s) {
         // The first of two cases for this screen: here the flag is given, in the second it is
         // left out and must be false.
         EXPECT_EQ(s.messageid(), "m7");
         EXPECT_TRUE(s.isMoGirl);
       })},
      {"OnceDynamicViewController", Json{{"messageid", "m8"}},
       as<OnceDynamicViewController>([](OnceDynamicViewController& s) { EXPECT_FALSE(s.isMoGirl); })},
  });
}

}  // namespace feed_boards_judging_screens_by_name_test
