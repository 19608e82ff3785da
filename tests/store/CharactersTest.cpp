// Game characters and titles of users in the local store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace characters_test {

namespace {

using base::Json;

// Saves game characters, titles and title definitions for several users and checks the order, the
// id matching and the shape of what queries return. The builders fill in a record with plain
// values, a test changes the fields it cares about, and character() leaves sort out altogether
// when it gets null. Saves are queued and seen only after the loops are drained; deleting by
// character id without a completion takes effect before it returns. A title points to its
// definition by title id, and definitions stay when titles are deleted.
Json character(const std::string& id, const std::string& gameid, Json sort = nullptr) {
  Json c = {{"id", id},        {"gameid", gameid}, {"name", "角色" + id},       {"realm", "艾欧"},
            {"img", "i" + id}, {"auth", 1},        {"failedmsg", ""},           {"value1", "v1"},
            {"value2", "v2"},  {"value3", "v3"},   {"gameUsershipId", "s" + id}};
  if (!sort.is_null()) c["sort"] = sort;
  return c;
}

// An entry without the key yields "?" instead of being skipped, so a missing id shows up as a
// mismatch at its position.
std::vector<std::string> ids(const Json& list, const char* key = "id") {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry.value(key, "?"));
  return out;
}

class CharactersTest : public LocalStoreTest {
 protected:
  // Makes 42 the signed-in id and empties the three tables, since tests count their rows with
  // all().
  void SetUp() override {
    LocalStoreTest::SetUp();
    base::UserDefaults::standard().setString("MyUserId", "42");
    for (const char* entity : {"DSCharacters", "DSTitle", "DSTitleObject"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  }
};

TEST_F(CharactersTest, TheSetSaveOrdersBySortAndTheGameQueryKeepsStoreOrder) {
  SaveReport report;
  // The sorts are a text, a padded text, a non-number, none at all and a negative number. They
  // count as 10, 2, 0, 0 and -5, so c5 is first, c2 fourth and c10 last. cx and cn tie at 0, which
  // is why positions 1 and 2 are not checked.
  DataStoreManager::saveDSCharacters2(
      Json::array({character("c10", "1", "10"), character("c2", "1", " 2"),
                   character("cx", "2", "abc"), character("cn", "1"), character("c5", "1", -5)}),
      "42", report.recorder());
  base::drainAllLoops();
  ASSERT_TRUE(report.saved);

  // Integer order: "2" before "10"; unset and non-numeric count 0, after -5.
  const Json list = DataStoreManager::queryCharacters("42");
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0]["id"], "c5");
  EXPECT_EQ(list[3]["id"], "c2");
  EXPECT_EQ(list[4]["id"], "c10");
  EXPECT_EQ(list[4]["sort"], "10");
  EXPECT_EQ(list[3]["sort"], "2") << "trimmed";

  // With a game id the result drops cx of game 2 and follows the order of saving, not the sort:
  // c10 comes before c2 and c5 is last.
  EXPECT_EQ(ids(DataStoreManager::queryCharacters("42", "1")),
            (std::vector<std::string>{"c10", "c2", "cn", "c5"}));
  EXPECT_EQ(DataStoreManager::queryCharacters("nobody"), Json::array());
}

TEST_F(CharactersTest, ASetReplaceKeepsOneRecordPerIdRegardlessOfCase) {
  // Saved under game 3, while the set below holds only game 1, to show that a set replaces the
  // user's characters of every game.
  DataStoreManager::saveDSCharacters(character("old", "3"), "42");
  DataStoreManager::saveDSCharacters(character("other", "3"), "7");
  // "AB" follows "ab" in the same array. The later entry wins entirely: its name, its spelling of
  // the id and its sort of 4.
  Json later = character("AB", "1", "4");
  later["name"] = "后来";
  DataStoreManager::saveDSCharacters2(Json::array({character("ab", "1", "1"), later}), "42",
                                      nullptr);
  base::drainAllLoops();

  const Json list = DataStoreManager::queryCharacters("42");
  ASSERT_EQ(list.size(), 1u) << "the old set went in every game; the two ids are one";
  EXPECT_EQ(list[0]["name"], "后来");
  EXPECT_EQ(list[0]["id"], "AB");
  EXPECT_EQ(list[0]["sort"], "4");
  EXPECT_EQ(DataStoreManager::queryCharacters("7").size(), 1u) << "other users keep theirs";

  // Replacing an empty set by an empty list changes nothing.
  SaveReport report;
  // With nothing to remove and nothing to add there is no change to save, so the completion is
  // called with false and an empty error.
  DataStoreManager::saveDSCharacters2(Json::array(), "nobody", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.called);
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(report.error, "");
}

TEST_F(CharactersTest, ASingleSaveKeepsTheSortAndGivesTheDictionaryShape) {
  Json first = character("1234", "2");
  // A numeric id is stored as text, so the query with "1234" finds it.
  first["id"] = 1234;
  first["name"] = "  雷霆 \n";
  DataStoreManager::saveDSCharacters(first, "42");
  base::drainAllLoops();

  Json stored = DataStoreManager::queryCharacter("1234", "2");
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["sort"], "") << "first stored without a position";
  EXPECT_EQ(stored["name"], "雷霆");
  // The realm comes back under another key than the one it was saved with.
  EXPECT_EQ(stored["simpleRealm"], "艾欧");
  EXPECT_EQ(stored["auth"], "1");
  EXPECT_FALSE(stored.contains("realm"));
  EXPECT_FALSE(stored.contains("userid"));
  // The 11 keys that character() sets, with realm returned as simpleRealm, plus sort make 12.
  EXPECT_EQ(stored.size(), 12u);

  // The set save gives it a position; a single save later leaves the position alone.
  DataStoreManager::saveDSCharacters2(Json::array({character("1234", "2", "3")}), "42", nullptr);
  Json renamed = character("1234", "2");
  renamed["name"] = "新名";
  // Both saves are queued and drained together. The new name with sort 3 shows that they ran in
  // the order of the calls and that the single save, which has no sort, did not blank it.
  DataStoreManager::saveDSCharacters(renamed, "42");
  base::drainAllLoops();
  stored = DataStoreManager::queryCharacter("1234", "2", "42");
  EXPECT_EQ(stored["name"], "新名");
  EXPECT_EQ(stored["sort"], "3");
  EXPECT_EQ(all("DSCharacters").size(), 1u);
  EXPECT_TRUE(DataStoreManager::queryCharacter("1234", "3").is_null()) << "another game";
  EXPECT_TRUE(DataStoreManager::getCharacter(nullptr).is_null());
}

TEST_F(CharactersTest, DeletingByIdTakesOneRecordAndQueriesSeeSavesOnlyAfterTheirTurn) {
  DataStoreManager::saveDSCharacters(character("c1", "1"), "42");
  // The same id under another user is a separate record, so there are two rows for c1.
  DataStoreManager::saveDSCharacters(character("c1", "1"), "7");
  EXPECT_TRUE(DataStoreManager::queryCharacter("c1").is_null()) << "the save runs later";
  base::drainAllLoops();
  EXPECT_EQ(DataStoreManager::queryCharacter("C1")["id"], "c1");

  // Although both users hold c1, one call removes one record; the second goes with the next call.
  DataStoreManager::deleteDSCharactersByCharactersId("c1");  // saved before returning
  EXPECT_EQ(all("DSCharacters").size(), 1u);

  SaveReport report;
  DataStoreManager::deleteDSCharactersByCharactersId("c1", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_TRUE(all("DSCharacters").empty());

  // The report still holds true from the previous delete, so reading false proves that the
  // completion ran again.
  DataStoreManager::deleteDSCharactersByCharactersId("c1", report.recorder());
  base::drainAllLoops();
  EXPECT_FALSE(report.saved) << "nothing to delete";
}

// ---- Titles ----

Json title(const std::string& id, const std::string& userid, const std::string& sortnum,
           const std::string& hide = "0") {
  // The title's titleid and the id inside titleObj are both "t" plus the id; that match is what
  // lets a query attach the definition.
  return {{"id", id},
          {"userid", userid},
          {"titleid", "t" + id},
          {"characterid", "c1"},
          {"charactername", "甲"},
          {"realm", "r"},
          {"gameid", "1"},
          {"clazz", "战士"},
          {"hide", hide},
          {"hasDate", "d"},
          {"sortnum", sortnum},
          {"userimg", "u"},
          {"titleObj", {{"id", "t" + id}, {"title", "称号" + id}, {"rarenum", 3}}}};
}

TEST_F(CharactersTest, TitleQueriesOrderBySortnumOrByHoldingId) {
  SaveReport report;
  DataStoreManager::saveDSTitle2(Json::array({title("9", "42", "10"), title("30", "42", "2"),
                                              title("4", "42", "x"), title("5", "42", "1", "1")}),
                                 report.recorder());
  base::drainAllLoops();
  ASSERT_TRUE(report.saved);

  const Json shown = DataStoreManager::queryTitle("42", "0");
  // The hidden title 5 is left out. Sortnums compare as numbers, so 2 (id 30) comes before 10 (id
  // 9), and the non-numeric "x" (id 4) sorts first.
  EXPECT_EQ(ids(shown), (std::vector<std::string>{"4", "30", "9"}));
  // This query includes hidden titles and orders by the holding's id as a number; as text, "30"
  // would come first.
  EXPECT_EQ(ids(DataStoreManager::queryTitlesByUserId("42")),
            (std::vector<std::string>{"4", "5", "9", "30"}));

  ASSERT_EQ(shown.size(), 3u);
  Json first = shown[2];
  // The key is returned as titleId although it was saved as titleid.
  EXPECT_EQ(first["titleId"], "t9");
  EXPECT_EQ(first["titleObj"]["title"], "称号9");
  EXPECT_EQ(first["titleObj"]["id"], "t9");
  EXPECT_EQ(first["titleObj"]["rarenum"], "3");
  // Three fields of the definition were given, yet 18 keys come back, and the number 3 is returned
  // as text.
  EXPECT_EQ(first["titleObj"].size(), 18u);
  EXPECT_EQ(first.size(), 13u);
}

TEST_F(CharactersTest, ATitleWithoutDefinitionLeavesTheBlankDefinitionOfTheEmptyId) {
  Json bare = title("1", "42", "1");
  bare.erase("titleObj");
  bare["titleid"] = "unknown";
  DataStoreManager::saveDSTitle(bare);
  base::drainAllLoops();

  // Saving a title without titleObj still writes a definition, with an empty id and every field
  // empty. It is found by asking for "".
  const Json blank = DataStoreManager::queryDSTitleObject("");
  ASSERT_EQ(blank.size(), 18u);
  for (const auto& [key, value] : blank.items()) EXPECT_EQ(value, "") << key;
  // The title refers to "unknown", which has no definition, so it gets an empty object and not the
  // blank definition.
  EXPECT_EQ(DataStoreManager::queryTitle("42", "0")[0]["titleObj"], Json::object())
      << "no definition of its title id is stored";
  EXPECT_EQ(DataStoreManager::queryDSTitleObject("nothing"), Json::object());
}

TEST_F(CharactersTest, DeletingTitlesKeepsEveryDefinition) {
  DataStoreManager::saveDSTitle(title("1", "42", "1"));
  // Differs from title 1 in being hidden, so deleting type "1" takes this one and keeps the other.
  DataStoreManager::saveDSTitle(title("2", "42", "2", "1"));
  DataStoreManager::saveDSTitle(title("3", "7", "1"));
  base::drainAllLoops();
  ASSERT_EQ(all("DSTitle").size(), 3u);

  DataStoreManager::deleteDSTitleByType("1", "42");  // hide first, then the user
  base::drainAllLoops();
  EXPECT_EQ(ids(DataStoreManager::queryTitlesByUserId("42")), (std::vector<std::string>{"1"}));

  DataStoreManager::deleteAllDSTitle("42");
  base::drainAllLoops();
  EXPECT_TRUE(DataStoreManager::queryTitlesByUserId("42").empty());
  EXPECT_EQ(all("DSTitle").size(), 1u);
  EXPECT_EQ(all("DSTitleObject").size(), 3u);

  // The remaining title belongs to user 7: this delete goes by the character id alone, ignoring
  // case, whoever the user is. The three definitions stay.
  DataStoreManager::deleteDSTitleByCharactersId("C1");
  EXPECT_TRUE(all("DSTitle").empty()) << "saved before returning";
  EXPECT_EQ(all("DSTitleObject").size(), 3u);
}

TEST_F(CharactersTest, ShowingATitleChangesTheFirstHoldingOfTheId) {
  DataStoreManager::saveDSTitle(title("h1", "42", "1", "1"));
  base::drainAllLoops();
  SaveReport report;
  // "H1" finds "h1" without changing the stored spelling. The title started hidden, so its
  // appearance in the query for "0" shows the new state.
  DataStoreManager::changTitleHideState("H1", "0", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(ids(DataStoreManager::queryTitle("42", "0")), (std::vector<std::string>{"h1"}));

  // An unknown id changes nothing and creates no title; the completion reports false.
  DataStoreManager::changTitleHideState("none", "0", report.recorder());
  base::drainAllLoops();
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(all("DSTitle").size(), 1u);
}

}  // namespace

}  // namespace characters_test
