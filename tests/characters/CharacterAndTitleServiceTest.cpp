// The characters and titles service against the fake application server and user 42's store:
// the selected character, the saved lists, deletions and their order, the titles.

#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "store/LocalStoreFixture.h"
#include "support/FakeAppServer.h"

namespace character_and_title_service_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// The raw defaults key of the selection, with user 42 written into it to fit the MyUserId that
// SetUp stores. Tests remove it to start with nothing selected, and TearDown removes it so that a
// selection cannot reach the next test.
constexpr const char* kSelectionKey = "selectCharacterInfosssMM_42_42";

Json character(const std::string& id, const std::string& gameId, const std::string& sort = "1") {
  return Json{{"id", id}, {"gameid", gameId}, {"name", "n" + id}, {"realm", "r" + id},
              {"simpleRealm", "r" + id}, {"sort", sort}};
}

Json title(const std::string& id, const std::string& hide, const std::string& characterId = "c1") {
  return Json{{"id", id}, {"userid", "42"}, {"hide", hide}, {"characterid", characterId},
              {"titleObj", Json{{"id", "t" + id}}}};
}

std::vector<std::string> idsOf(const Json& list) {
  std::vector<std::string> ids;
  for (const auto& item : list) ids.push_back(GameCommon::fieldText(item, "id"));
  return ids;
}

// Runs the service singleton as user 42 against a server and a store that the test controls. The
// singleton and the user defaults outlive a test, so SetUp clears the three entities and TearDown
// takes back the observers and the selection. Saves and answers finish on run loops, so tests pump
// or drain them before they look at results.
class CharacterAndTitleServiceTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", "42");
    defaults.setString("MyToken", "tok-42");
    for (const char* entity : {"DSCharacters", "DSTitle", "DSPreferenceInfo"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  }
  void TearDown() override {
    // The notification center outlives the fixture and the observers write into seen_, so they are
    // removed before seen_ is destroyed.
    auto& center = base::NotificationCenter::defaultCenter();
    for (auto token : tokens_) center.removeObserver(token);
    base::UserDefaults::standard().removeObjectForKey(kSelectionKey);
    LocalStoreTest::TearDown();
  }

  CharacterAndTitleService& service() { return CharacterAndTitleService::singleton(); }
  static Json selection() { return CharacterAndTitleService::selectedCharacter(); }
  static void select(const Json& record) {
    GameCommon::saveDefaultsInfo(record, CharacterAndTitleService::selectionName());
  }

  // Every notification of the name, in order, with what it carried.
  struct Seen {
    // Both vectors get one entry per notification, so equal indexes belong to the same one; a
    // notification without an object leaves a null Json here.
    std::vector<Json> objects;
    std::vector<Json> userInfos;
  };
  Seen& watch(const std::string& name) {
    // A list keeps its elements in place as it grows, so the reference captured by the observer
    // and the one returned stay valid when a test watches further names.
    auto& seen = seen_.emplace_back();
    tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        name, [&seen](const base::Notification& note) {
          // The object arrives as an untyped pointer and is taken for a Json, so watch suits only
          // names that post a Json or nothing. The value is copied, since the pointer need not
          // outlive the notification.
          seen.objects.push_back(note.object ? *static_cast<const Json*>(note.object) : Json());
          seen.userInfos.push_back(note.userInfo);
        }));
    return seen;
  }

  // Fetches "202" answered with the list and waits until it is stored.
  void fetchCharacters(const Json& list) {
    // Answer and observer are in place before the request goes out, or the notification could be
    // missed. A call adds another observer, so the wait looks at the fresh list, which starts
    // empty, and not at one filled by an earlier fetch.
    server_.answerOnce("202", Answer::entity(list));
    Seen& saved = watch("characterInfo");
    service().getCharacterInfo("42");
    ASSERT_TRUE(test::pumpMainUntil([&] { return !saved.objects.empty(); }));
    EXPECT_EQ(saved.objects.back(), list);
  }

  test::FakeAppServer server_;
  std::vector<base::NotificationCenter::Token> tokens_;
  std::list<Seen> seen_;
};

// A list of one replaces even a selection it does not hold: "old" gives way to "a". With [b, a]
// the selected "a" stays although "b" comes first, and with [b, c] the selection becomes null
// instead of moving on to "b".
TEST_F(CharacterAndTitleServiceTest, AFetchedListOfOneCharacterBecomesTheSelectionALongerOneKeepsItWhileItHoldsIt) {
  select(character("old", "1"));
  fetchCharacters(Json::array({character("a", "1")}));
  const auto requests = server_.requests("202");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].params(), (Json{{"userid", "42"}}));
  EXPECT_EQ(selection()["id"], "a");
  EXPECT_TRUE(base::UserDefaults::standard().dataForKey(kSelectionKey).has_value())
      << "kept under the per-user storage's own key";

  fetchCharacters(Json::array({character("b", "2", "1"), character("a", "1", "2")}));
  EXPECT_EQ(selection()["id"], "a");
  EXPECT_EQ(idsOf(service().characters("42")), (std::vector<std::string>{"b", "a"}))
      << "the list replaced what was stored";

  // A longer list without the selected character (another player took it): he holds it no more,
  // and the selection goes.
  fetchCharacters(Json::array({character("b", "2", "1"), character("c", "2", "2")}));
  EXPECT_TRUE(CharacterAndTitleService::selectedCharacter().is_null());
  EXPECT_EQ(idsOf(service().characters("42")), (std::vector<std::string>{"b", "c"}));
}

// Unlike a longer list that lacks the selected character, an empty list leaves the selection
// alone. User 7's record shows that the deletion is limited to the user who was asked for.
TEST_F(CharacterAndTitleServiceTest, AnEmptyListDeletesTheUsersCharactersButKeepsTheSelection) {
  CharacterAndTitleService::saveCharacterArray(Json::array({character("a", "1")}), "42");
  CharacterAndTitleService::saveCharacterArray(Json::array({character("x", "1")}), "7");
  base::drainAllLoops();
  ASSERT_EQ(selection()["id"], "a");

  fetchCharacters(Json::array());
  EXPECT_EQ(service().characters("42"), Json::array());
  EXPECT_EQ(idsOf(service().characters("7")), (std::vector<std::string>{"x"}));
  EXPECT_EQ(selection()["id"], "a");
}

TEST_F(CharacterAndTitleServiceTest, AFailedOrWrongShapedAnswerChangesNothing) {
  CharacterAndTitleService::saveCharacterArray(Json::array({character("a", "1")}), "42");
  base::drainAllLoops();
  for (auto answer : {Answer::entity(Json{{"id", "b"}}), Answer::entity("", "200001"),
                      Answer::httpError(500)}) {
    server_.answerOnce("202", answer);
    // These answers are not awaited through a notification. The test counts requests before the
    // call, waits for one more, then drains the loops so that the answer has had its effect before
    // the checks.
    const size_t before = server_.requests("202").size();
    service().getCharacterInfo("42");
    ASSERT_TRUE(server_.waitForRequests("202", before + 1));
    base::drainAllLoops();
  }
  EXPECT_EQ(idsOf(service().characters("42")), (std::vector<std::string>{"a"}));
  EXPECT_EQ(selection()["id"], "a");
}

TEST_F(CharacterAndTitleServiceTest, AUserRecordSelectsItsFirstCharacterOfGameTwoOnlyWhenNoneIsSelected) {
  // g1 comes first but belongs to game 1, so picking g2a shows that the game outranks the
  // position, and g2b shows that the first of game 2 wins.
  const Json list = Json::array({character("g1", "1", "1"), character("g2a", "2", "2"),
                                 character("g2b", "2", "3")});
  struct Case {
    const char* what;
    Json stored;
    std::string userId;
    Json expected;
  };
  const Case cases[] = {
      {"nothing selected", nullptr, "42", "g2a"},
      {"an empty dictionary counts as none", Json::object(), "42", "g2a"},
      {"a selection stays", character("kept", "1"), "42", "kept"},
      {"another user's record", nullptr, "7", nullptr},
      {"no user id", nullptr, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the defaults, so the selection left by the one before is removed first. A
    // null stored value then means no entry, while the empty object is written and must count as
    // no selection too.
    base::UserDefaults::standard().removeObjectForKey(kSelectionKey);
    if (!c.stored.is_null()) select(c.stored);
    CharacterAndTitleService::saveCharacterArray(list, c.userId);
    base::drainAllLoops();
    EXPECT_EQ(GameCommon::fieldText(selection(), "id"),
              c.expected.is_null() ? "" : c.expected.get<std::string>());
  }
  base::UserDefaults::standard().removeObjectForKey(kSelectionKey);
  CharacterAndTitleService::saveCharacterArray(Json::array({character("only1", "1")}), "42");
  base::drainAllLoops();
  EXPECT_EQ(selection()["id"], "only1") << "no game 2: the first";
}

TEST_F(CharacterAndTitleServiceTest, DeletingTheSelectedCharacterDropsTitlesSelectionAndPreferencesOfEveryOwner) {
  // Both belong to game 1, so saving falls back to the first and selects c9. User 7 holds the same
  // id as "C9": its removal below shows that ids are matched without regard to case.
  CharacterAndTitleService::saveCharacterArray(Json::array({character("c9", "1"), character("k", "1")}), "42");
  CharacterAndTitleService::saveCharacterArray(Json::array({character("C9", "1")}), "7");
  CharacterAndTitleService::saveTitleArray(Json::array({title("1", "0", "c9"), title("2", "0", "k")}), "42");
  put("DSPreferenceInfo", {{"characterId", "c9"}, {"gameId", "1"}, {"preferenceId", "p1"}});
  put("DSPreferenceInfo", {{"characterId", "k"}, {"gameId", "1"}, {"preferenceId", "p2"}});
  base::drainAllLoops();
  ASSERT_EQ(selection()["id"], "c9");

  // When the removal is announced, the titles and the selection are already gone.
  Seen& removed = watch("roleRemoveNotify");
  // The starting values, an empty list and true, are ones the checks below reject, so an observer
  // that was not called fails the test.
  std::vector<std::string> titlesAtNotice;
  bool selectedAtNotice = true;
  tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      "roleRemoveNotify", [&](const base::Notification&) {
        titlesAtNotice = idsOf(service().titles("42"));
        selectedAtNotice = !selection().is_null();
      }));
  service().deleteCharacher("c9");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !removed.userInfos.empty(); }));
  base::drainAllLoops();

  EXPECT_EQ(removed.userInfos, (std::vector<Json>{Json{{"characterId", "c9"}}}));
  EXPECT_EQ(titlesAtNotice, (std::vector<std::string>{"2"}));
  EXPECT_FALSE(selectedAtNotice);
  EXPECT_EQ(idsOf(service().characters("42")), (std::vector<std::string>{"k"}));
  EXPECT_EQ(service().characters("7"), Json::array()) << "no owner keeps a record of the id";
  const auto preferences = all("DSPreferenceInfo");
  ASSERT_EQ(preferences.size(), 1u);
  EXPECT_EQ(preferences[0]->text("characterId"), "k");

  // Another character's deletion leaves the selection.
  select(character("k", "1"));
  // Nothing stored has this id, yet the removal is still announced, which the second notification
  // proves.
  service().deleteCharacher("other");
  ASSERT_TRUE(test::pumpMainUntil([&] { return removed.userInfos.size() == 2; }));
  EXPECT_EQ(selection()["id"], "k");
}

TEST_F(CharacterAndTitleServiceTest, FetchedTitlesReplaceOnlyTheStatesTheAnswerHolds) {
  CharacterAndTitleService::saveTitleInfo("42", Json::array({title("1", "0"), title("2", "1")}), "");
  base::drainAllLoops();

  struct Case {
    const char* what;
    Json answer;
    std::vector<std::string> expected;
  };
  // The cases build on each other, so their order matters. Titles 1 (shown) and 2 (hidden) are
  // stored first; the answer [3] under "0" replaces 1, [4] replaces 3, and the empty list under
  // "1" finally removes 2 and leaves 4, since "0" is missing there.
  const Case cases[] = {
      {"no hidden list keeps the hidden titles", Json{{"0", Json::array({title("3", "0")})}},
       {"2", "3"}},
      {"a null list keeps them too", Json{{"0", Json::array({title("4", "0")})}, {"1", nullptr}},
       {"2", "4"}},
      {"an empty list clears its state", Json{{"1", Json::array()}}, {"4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_.answerOnce("129", Answer::entity(c.answer));
    const size_t before = server_.requests("129").size();
    service().getTitleInfo("42", before == 0 ? "any" : "");
    ASSERT_TRUE(server_.waitForRequests("129", before + 1));
    ASSERT_TRUE(test::pumpMainUntil([&] { return idsOf(service().titles("42")) == c.expected; }));
  }
  const auto requests = server_.requests("129");
  EXPECT_EQ(requests[0].params(), (Json{{"userid", "42"}, {"hide", "0"}})) << "a type adds hide 0";
  EXPECT_EQ(requests[1].params(), (Json{{"userid", "42"}}));

  const size_t before = server_.requests().size();
  service().getTitleInfo("", "x");
  base::drainAllLoops();
  EXPECT_EQ(server_.requests().size(), before) << "no user id, no request";
}

TEST_F(CharacterAndTitleServiceTest, ShownTitlesAreThoseNotHidden) {
  struct Case {
    Json title;
    bool shown;
  };
  // Hide is read as a number, even with a space before it, and these values other than zero hide
  // the title. "x", an empty text, null and a missing field count as zero and show it.
  const Case cases[] = {
      {Json{{"hide", "1"}}, false}, {Json{{"hide", 1}}, false},   {Json{{"hide", " 2"}}, false},
      {Json{{"hide", "0"}}, true},  {Json{{"hide", ""}}, true},   {Json{{"hide", nullptr}}, true},
      {Json::object(), true},       {Json{{"hide", "x"}}, true},  {Json("text"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title.dump());
    EXPECT_EQ(CharacterAndTitleService::isShowTitleByDict(c.title), c.shown);
  }
  const Json third = Json::array({title("a", "1"), title("b", "1"), title("c", "0"), title("d", "0")});
  EXPECT_EQ(CharacterAndTitleService::getShowTitle(third)["id"], "c");
  // The row is the index of the first title that is shown, here 2. With none shown, the list of
  // two below gives 2 as well, but as its length, one past the last row.
  EXPECT_EQ(CharacterAndTitleService::getLightRowFromTitles(third), 2);
  const Json hidden = Json::array({title("a", "1"), title("b", "1")});
  EXPECT_TRUE(CharacterAndTitleService::getShowTitle(hidden).is_null());
  EXPECT_EQ(CharacterAndTitleService::getLightRowFromTitles(hidden), 2);
  EXPECT_TRUE(CharacterAndTitleService::getShowTitle(Json::array()).is_null());
}

TEST_F(CharacterAndTitleServiceTest, OrderedTitlesReplaceAllAndReadBackByNumericId) {
  CharacterAndTitleService::saveTitleInfo("42", Json::array({title("5", "1")}), "1");
  base::drainAllLoops();
  Seen& posted = watch("ritleInfo");
  const Json list = Json::array({title("9", "0"), title("10", "1"), title("2", "0")});
  service().saveTitlesOrdered(list, "42");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !posted.objects.empty(); }));
  EXPECT_EQ(posted.objects[0], list);
  // Reading back sorts by id as a number; text order would put "10" before "2". The notification
  // above carried the list in the order it was given.
  EXPECT_EQ(idsOf(service().getTitlesOrderdFromDBWithUserId("42")),
            (std::vector<std::string>{"2", "9", "10"}));

  bool done = false;
  // done takes the saved flag, so a save that fails leaves the wait unfulfilled. Title 9 stands at
  // index 1 of the numeric order.
  service().changTitleHideState("9", "1", [&](bool saved, const std::string&) { done = saved; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  EXPECT_EQ(service().getTitlesOrderdFromDBWithUserId("42")[1]["hide"], "1");
}

}  // namespace

}  // namespace character_and_title_service_test
