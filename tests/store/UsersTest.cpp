// Stored users, their relation to the signed-in user, and the letters of the contact list.

#include <algorithm>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "store/LocalStoreFixture.h"

namespace users_test {

namespace {

using Json = base::Json;

// Runs each test as signed-in user 42 and logs the two notifications a save or a relation change
// may post. A test typically writes through save() or the store itself, lets the loops drain, then
// compares rows, filed letters and posted_.
class UsersTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    // The store tells the user's own row from the others by this id. TearDown() removes it again
    // because the standard defaults outlive the fixture.
    base::UserDefaults::standard().setString("MyUserId", "42");
    for (const char* name : {"refreshMyInfomation", "reloadContent"}) {
      tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
          name, [this](const base::Notification& note) {
            posted_.push_back(note.name);
            // The cast is unchecked, so a name may join the list above only if its object is a
            // Json or null. The value is copied, so the log does not depend on the sender's object
            // afterwards.
            if (note.object != nullptr) objects_.push_back(*static_cast<const base::Json*>(note.object));
          }));
    }
  }
  void TearDown() override {
    // The observers capture this, so they have to go before the fixture does; a later post would
    // otherwise call into a destroyed object.
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    LocalStoreTest::TearDown();
  }

  // Stores a server user dictionary and runs the save.
  static SaveReport save(const Json& user, const std::string& shiptype) {
    SaveReport report;
    DataStoreManager::newSaveAllUserWithUserManagerList(user, shiptype, report.recorder());
    // The save completes on the loops, so they are drained before the report is handed back;
    // callers can then check rows and posted_ at once.
    base::drainAllLoops();
    return report;
  }
  static db::RecordPtr user(const std::string& userId) {
    return DataStoreManager::getInfoWithUserId(userId);
  }
  // Letters come in row order, which the tests expect to be the order of filing: a new letter goes
  // last, not into its alphabetical place.
  static std::vector<std::string> letters() {
    std::vector<std::string> found;
    for (const auto& row : all("DSNameIndex")) found.push_back(row->text("index"));
    return found;
  }

  // posted_ and objects_ grow through the whole test, so a later check counts earlier posts too. A
  // notification without an object adds to posted_ alone, so the indexes of the two need not
  // match.
  std::vector<std::string> posted_;
  std::vector<base::Json> objects_;
  std::vector<base::NotificationCenter::Token> tokens_;
};

// The key is the romanised display name, a plus sign, the name itself and the user id: 李雷 with id
// 88 gives "lilei+李雷88". A non-blank alias goes before the nickname. The letter is the server's if
// one is sent, else the upper-case first letter of the romanised name.
TEST_F(UsersTest, NameKeyAndLetterFollowTheDisplayName) {
  struct Case {
    const char* what;
    Json user;
    const char* nameKey;
    const char* letter;
  };
  // An emoji in first or second place gives 未知, in first place even against a server letter; in
  // third place it does not count. Without a name the key is empty, but a server letter is still
  // used.
  const std::vector<Case> cases = {
      {"nickname", {{"userid", "88"}, {"nickname", "Li"}}, "Li+Li88", "L"},
      {"alias wins", {{"userid", "88"}, {"nickname", "Li"}, {"alias", "李雷"}}, "lilei+李雷88", "L"},
      {"blank alias", {{"userid", "88"}, {"nickname", "wang"}, {"alias", " "}}, "wang+wang88", "W"},
      {"null alias is no alias", {{"userid", "88"}, {"nickname", "Li"}, {"alias", nullptr}},
       "Li+Li88", "L"},
      {"server letter", {{"userid", "88"}, {"nickname", "Li"}, {"nameIndex", "Q"}}, "Li+Li88", "Q"},
      {"digits", {{"userid", "88"}, {"nickname", "123"}}, "123+12388", "1"},
      {"no name", {{"userid", "88"}}, "", "未知"},
      {"no name, server letter", {{"userid", "88"}, {"nameIndex", "Q"}}, "", "Q"},
      {"leading emoji", {{"userid", "88"}, {"nickname", "😀Li"}, {"nameIndex", "L"}},
       "😀Li+😀Li88", "未知"},
      {"emoji second", {{"userid", "88"}, {"nickname", "a😀b"}}, "a😀b+a😀b88", "未知"},
      {"emoji third", {{"userid", "88"}, {"nickname", "ab😀"}}, "ab😀+ab😀88", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(save(c.user, "3").saved);
    ASSERT_NE(user("88"), nullptr);
    EXPECT_EQ(user("88")->text("nameKey"), c.nameKey);
    EXPECT_EQ(user("88")->text("nameIndex"), c.letter);
  }
  // All eleven cases saved id 88, so one row was updated throughout and none was added.
  EXPECT_EQ(all("DSuser").size(), 1u);
}

// A distance of -1, as a number or as text, is stored as 9999000, so an ascending sort puts that
// user behind real distances. Null and a missing field both become 0.
TEST_F(UsersTest, DistanceOfTheHiddenUserSortsLast) {
  struct Case {
    const char* what;
    Json distance;
    double stored;
  };
  const std::vector<Case> cases = {
      {"hidden", -1, 9999000}, {"hidden as text", "-1", 9999000}, {"metres", 12.5, 12.5},
      {"text", "300", 300},    {"null", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    save({{"userid", "7"}, {"distance", c.distance}}, "");
    EXPECT_EQ(user("7")->value("distance"), c.stored);
  }
  save({{"userid", "7"}}, "");
  EXPECT_EQ(user("7")->value("distance"), 0.0);
  EXPECT_EQ(DataStoreManager::getUserInfoFromDbByUserid("7")["distance"], 0.0);
}

// Ids match without regard to case: the row is saved as U5, read as u5, then saved again as u5,
// and it stays a single row.
TEST_F(UsersTest, SavedFieldsAndWhatALaterSaveKeeps) {
  save({{"userid", "U5"}, {"nickname", " Li\n"}, {"username", "13800000000"},
        {"img", "a,b,c"}, {"titleName", "Hero"}, {"level", 12}, {"gameids", "1,2"},
        {"gender", nullptr}, {"superstar", nullptr}, {"age", 30}},
       "1");
  const Json first = DataStoreManager::getUserInfoFromDbByUserid("u5");
  EXPECT_EQ(first["userid"], "U5");
  // The nickname is trimmed and then stored with one blank behind it. "Al" becomes "Al " in the
  // contact list test for the same reason.
  EXPECT_EQ(first["nickname"], "Li ");
  EXPECT_EQ(first["username"], "13800000000");
  EXPECT_EQ(first["phoneNumber"], "13800000000");
  EXPECT_EQ(first["titleName"], "Hero");
  EXPECT_EQ(first["level"], "12");
  EXPECT_EQ(first["age"], "30");
  EXPECT_EQ(first["gender"], "");  // a null value is no value, never "<null>"
  EXPECT_EQ(first["superstar"], "");
  EXPECT_EQ(first["shiptype"], "1");
  EXPECT_EQ(DataStoreManager::queryNickNameForUser("u5"), "Li ");
  EXPECT_EQ(DataStoreManager::queryFirstHeadImageForUser_userManager("U5"), "a");

  // A later answer without title, level or games keeps them; other fields follow the answer.
  save({{"userid", "u5"}, {"titleName", ""}, {"level", " "}, {"gameids", nullptr}}, "2");
  const Json second = DataStoreManager::getUserInfoFromDbByUserid("U5");
  EXPECT_EQ(second["titleName"], "Hero");
  EXPECT_EQ(second["level"], "12");
  EXPECT_EQ(second["gameids"], "1,2");
  // img and username are absent from the second answer and so are emptied, unlike the three kept
  // fields above.
  EXPECT_EQ(second["img"], "");
  EXPECT_EQ(second["username"], "");
  EXPECT_EQ(second["shiptype"], "2");
  // A stored user without any name yields an empty string, whereas an unknown id yields the id
  // itself.
  EXPECT_EQ(DataStoreManager::queryNickNameForUser("U5"), "");
  EXPECT_EQ(all("DSuser").size(), 1u);
}

TEST_F(UsersTest, AUserWithoutIdIsDroppedAndReportedUnsaved) {
  // A blank id counts as a missing one, and a value that is no dictionary must take the same path
  // instead of throwing.
  for (const Json& user : {Json{{"nickname", "Li"}}, Json{{"userid", nullptr}},
                           Json{{"userid", "  "}}, Json("not a dictionary")}) {
    SCOPED_TRACE(user.dump());
    // Whoever waits for the save (sign-in hides its overlay then) hears of it, on the main thread.
    const SaveReport report = save(user, "1");
    EXPECT_TRUE(report.called);
    EXPECT_FALSE(report.saved);
    EXPECT_EQ(report.thread, std::this_thread::get_id());
  }
  EXPECT_TRUE(all("DSuser").empty());
  EXPECT_TRUE(letters().empty());
}

// Relations 1 and 2 file the user's letter here; 3 and the empty one do not. The group member copy
// is refreshed for the stranger and for user 42, and left alone for the friend and the fan.
TEST_F(UsersTest, RelationDecidesLetterGroupMemberAndNotice) {
  for (const char* id : {"42", "f1", "fan", "stranger"}) {
    // Old names are planted so that an untouched copy can be told from a refreshed one.
    put("DSGroupUser", {{"userId", id}, {"gnickname", "old"}});
  }
  save({{"userid", "f1"}, {"nickname", "Bo"}}, "1");
  save({{"userid", "f2"}, {"nickname", "Cy"}}, "2");
  save({{"userid", "fan"}, {"nickname", "Di"}}, "3");
  EXPECT_EQ(letters(), (std::vector<std::string>{"B", "C"}));
  EXPECT_TRUE(posted_.empty());
  for (const char* id : {"f1", "fan"}) {
    EXPECT_EQ(store::findFirst("DSGroupUser", store::same("userId", id))->text("gnickname"), "old");
  }

  save({{"userid", "stranger"}, {"nickname", "Ed"}, {"alias", "E"}, {"gender", "1"}}, "");
  const auto stranger = store::findFirst("DSGroupUser", store::same("userId", "stranger"));
  EXPECT_EQ(stranger->text("gnickname"), "Ed");
  EXPECT_EQ(stranger->text("galias"), "E");
  EXPECT_EQ(stranger->text("gnamesort"), "E");
  EXPECT_EQ(stranger->text("ggender"), "1");
  EXPECT_TRUE(posted_.empty());

  // The signed-in user: the group copy is refreshed and the profile told, even as a "friend".
  const SaveReport mine = save({{"userid", "42"}, {"nickname", "Me"}, {"img", "p"}}, "1");
  EXPECT_TRUE(mine.saved);
  EXPECT_EQ(posted_, (std::vector<std::string>{"refreshMyInfomation"}));
  const auto me = store::findFirst("DSGroupUser", store::same("userId", "42"));
  EXPECT_EQ(me->text("gnickname"), "Me");
  EXPECT_EQ(me->text("gimg"), "p");
  // Although saved with relation 1, the user's own M is not filed among the contact letters;
  // getMyNameIndex() still returns it.
  EXPECT_EQ(letters(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(DataStoreManager::getMyNameIndex(), "M");
}

TEST_F(UsersTest, SaveRefreshesTheUsersStoredPost) {
  // The planted post belongs to user 42. Saving that user rewrites the author fields copied into
  // the post and leaves its text; userimg takes the whole picture list, not just the first
  // picture.
  put("DSLatestDynamic", {{"userid", "42"}, {"msg", "hello"}, {"nickname", "old"}});
  save({{"userid", "42"}, {"nickname", "New"}, {"img", "i1,i2"}, {"alias", "A"}}, "");
  const Json post = DataStoreManager::getUserInfoFromDbByUserid("42")["latestDynamicMsg"];
  EXPECT_EQ(post["msg"], "hello");
  EXPECT_EQ(post["nickname"], "New");
  EXPECT_EQ(post["userimg"], "i1,i2");
  EXPECT_EQ(post["alias"], "A");
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("nobody"), Json::object());
}

// An old letter goes only when no other friend carries it: f1 leaves B, which Bill still holds,
// while f3 was alone on C.
TEST_F(UsersTest, RemarkNameMovesTheUserToItsNewLetter) {
  save({{"userid", "f1"}, {"nickname", "Bo"}}, "1");
  save({{"userid", "f2"}, {"nickname", "Bill"}}, "1");
  save({{"userid", "f3"}, {"nickname", "Cy"}}, "1");
  ASSERT_EQ(letters(), (std::vector<std::string>{"B", "C"}));

  SaveReport report;
  DataStoreManager::saveFriendRemarkName("Zed", "F1", "Z", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(user("f1")->text("remarkName"), "Zed");
  // A key made from a remark name has no user id at its end, unlike one built by a save:
  // "Zed+Zed", not "Zed+Zedf1".
  EXPECT_EQ(user("f1")->text("nameKey"), "Zed+Zed");
  EXPECT_EQ(user("f1")->text("nameIndex"), "Z");
  EXPECT_EQ(letters(), (std::vector<std::string>{"B", "C", "Z"}));  // Bill keeps B

  // An empty remark falls back to the stored nickname, whose trailing blank shows in the second
  // half of the key. The completion may be null.
  DataStoreManager::saveFriendRemarkName("", "f3", "Y", nullptr);
  base::drainAllLoops();
  EXPECT_EQ(user("f3")->text("nameKey"), "Cy+Cy ");
  EXPECT_EQ(letters(), (std::vector<std::string>{"B", "Z", "Y"}));  // nobody kept C

  // An unknown user still files the letter.
  DataStoreManager::saveFriendRemarkName("Q", "nobody", "Q", nullptr);
  base::drainAllLoops();
  EXPECT_EQ(letters(), (std::vector<std::string>{"B", "Z", "Y", "Q"}));
}

TEST_F(UsersTest, LetterCleanUpKeepsLettersOtherFriendsCarry) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> carriers;  // (user id, relation) on "B"
    const char* type;
    bool kept;
  };
  // The letter stays when a carrier other than user 42 has relation 1. A followed user or user 42
  // alone does not hold it, and type 2 leaves it even with no carrier at all.
  const std::vector<Case> cases = {
      {"two friends", {{"a", "1"}, {"b", "1"}}, "1", true},
      {"one friend and me", {{"a", "1"}, {"42", ""}}, "1", true},
      {"nobody", {}, "1", false},
      {"a followed user only", {{"a", "2"}}, "1", false},
      {"me alone, as a friend", {{"42", "1"}}, "1", false},
      {"type 2 removes nothing", {}, "2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both tables are emptied for each case, or the carriers of the case before would still hold
    // the letter.
    store::saveNow([](db::Context& context) {
      context.deleteAll("DSuser", db::Predicate::all());
      context.deleteAll("DSNameIndex", db::Predicate::all());
    });
    put("DSNameIndex", {{"index", "B"}});
    // The carriers are put in as plain rows, since a save would file letters by itself and blur
    // what the clean-up did.
    for (const auto& [id, relation] : c.carriers) {
      put("DSuser", {{"userId", id}, {"nameIndex", "B"}, {"shiptype", relation}});
    }
    DataStoreManager::cleanIndexWithNameIndex("B", c.type);
    EXPECT_EQ(letters().size(), c.kept ? 1u : 0u);
  }
}

// A change finds the stored user whatever the case of the id and posts reloadContent with the text
// "0". An unknown id adds no row and posts nothing, but its completion is still told of the
// failure.
TEST_F(UsersTest, RelationChangesOfStoredUsersOnly) {
  save({{"userid", "f1"}, {"nickname", "Bo"}}, "2");
  DataStoreManager::changshiptypeWithUserId("F1", "1");
  base::drainAllLoops();
  EXPECT_EQ(user("f1")->text("shiptype"), "1");
  EXPECT_EQ(posted_, (std::vector<std::string>{"reloadContent"}));
  EXPECT_EQ(objects_, (std::vector<base::Json>{"0"}));

  DataStoreManager::changshiptypeWithUserId("nobody", "1");
  SaveReport report;
  DataStoreManager::changshiptypeWithUserId("nobody", "1", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.called);
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(posted_.size(), 1u);
  EXPECT_EQ(user("nobody"), nullptr);
}

TEST_F(UsersTest, LevelGamesAndRecommendations) {
  save({{"userid", "u1"}, {"level", "3"}, {"experience", "10"}}, "1");
  SaveReport report;
  // Values are stored as trimmed text, so " 4 " gives "4" and the number 100 gives "100". The
  // earlier experience of "10" is not in this answer and is lost, whereas a save keeps a level it
  // is not given.
  DataStoreManager::updateExperience("U1", {{"level", " 4 "}, {"needExperience", 100},
                                            {"baseExperience", "50"}},
                                     report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(user("u1")->text("level"), "4");
  EXPECT_EQ(user("u1")->text("needExperience"), "100");
  EXPECT_EQ(user("u1")->text("experience"), "");  // missing clears

  SaveReport unknown;
  DataStoreManager::updateExperience("nobody", {{"level", "4"}}, unknown.recorder());
  base::drainAllLoops();
  EXPECT_FALSE(unknown.saved);

  // No value means a stored user without games. An unknown user gives an empty string instead, so
  // a caller can tell the two apart.
  EXPECT_EQ(DataStoreManager::queUserGameIds("u1"), std::nullopt);
  DataStoreManager::updateUserGameIds("7,8", "U1", nullptr);  // written before returning
  EXPECT_EQ(DataStoreManager::queUserGameIds("u1"), "7,8");
  EXPECT_EQ(DataStoreManager::queUserGameIds("nobody"), "");

  put("DSRecommendList", {{"userid", "R1"}});
  put("DSRecommendList", {{"userid", "r2"}});
  // The id is matched without regard to case: r1 removes R1 and leaves r2.
  DataStoreManager::deleteMemberFromListWithUserid("r1");
  ASSERT_EQ(all("DSRecommendList").size(), 1u);
  EXPECT_EQ(all("DSRecommendList")[0]->text("userid"), "r2");
}

TEST_F(UsersTest, QueriesOfUnknownUsers) {
  // An unknown user still yields a dictionary, filled with defaults. distance is an empty text in
  // it, while a stored user without one has the number 0.
  const Json unknown = DataStoreManager::getUserInfoFromDbByUserid("nobody");
  EXPECT_EQ(unknown["userid"], "");
  EXPECT_EQ(unknown["distance"], "");
  EXPECT_EQ(unknown["city"], "未知");
  EXPECT_EQ(unknown["latitude"], "0");
  EXPECT_EQ(unknown["latestDynamicMsg"], Json::object());
  EXPECT_EQ(DataStoreManager::getUserDictionary(nullptr), unknown);
  EXPECT_EQ(DataStoreManager::queryNickNameForUser("nobody"), "nobody");
  EXPECT_EQ(DataStoreManager::queryFirstHeadImageForUser_userManager("nobody"), "no");
  EXPECT_EQ(DataStoreManager::getMyNameIndex(), "");

  // With no nickname stored, the name falls back to userName, and only an id without a row falls
  // back to the id.
  put("DSuser", {{"userId", "noimg"}, {"userName", "138"}});
  EXPECT_EQ(DataStoreManager::queryFirstHeadImageForUser_userManager("noimg"), "no");
  EXPECT_EQ(DataStoreManager::queryNickNameForUser("noimg"), "138");
}

TEST_F(UsersTest, ContactListOfFriendsOrOfFriendsAndFollowed) {
  save({{"userid", "f1"}, {"nickname", "Bo"}, {"rarenum", "3"}}, "1");
  save({{"userid", "f2"}, {"nickname", "Bill"}, {"rarenum", "1"}}, "1");
  save({{"userid", "w1"}, {"nickname", "Al"}}, "2");
  save({{"userid", "e1"}, {"nickname", "😀"}}, "1");
  save({{"userid", "fan"}, {"nickname", "Bea"}}, "3");  // carries B without filing it

  const Json friends = DataStoreManager::newQuerySections("1", "1");
  // e1 is named by an emoji alone, so it lands under 未知, which closes the list.
  EXPECT_EQ(friends["nameKey"], (Json{"B", "未知"}));
  ASSERT_EQ(friends["userList"]["B"].size(), 2u);
  EXPECT_EQ(friends["userList"]["B"][0]["userid"], "f2");  // rarer title first
  EXPECT_EQ(friends["userList"]["B"][1]["userid"], "f1");
  EXPECT_FALSE(friends["userList"].contains("A"));
  // userids holds all five stored users, the followed one and the fan included, even when the
  // sections show friends only. The test expects no particular order, hence the sort.
  std::vector<std::string> ids = friends["userids"];
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"e1", "f1", "f2", "fan", "w1"}));

  const Json both = DataStoreManager::newQuerySections("1", "2");
  // Al's A was filed after B and yet comes first: the sections are sorted, with 未知 kept last.
  EXPECT_EQ(both["nameKey"], (Json{"A", "B", "未知"}));
  EXPECT_EQ(both["userList"]["A"][0]["nickname"], "Al ");
}

}  // namespace

}  // namespace users_test
