// The user manager's answers from its cache and from the stored user records.

#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "net/UserManager.h"
#include "store/LocalStoreFixture.h"

namespace user_manager_test {

namespace {

// Records are put straight into the store and then asked for through the user manager, so a test
// can see which answers come from its cache and which from the store. The manager is a singleton
// and keeps its cache between tests; SetUp clears it, or an earlier "u1" would hide the new
// record.
class UserManagerTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    UserManager::singleton().clearCache();
  }
  // Changes the stored record behind the manager's back, without touching its cache. The user must
  // already be stored, because the record found is used unchecked.
  static void setNickName(const std::string& userId, const std::string& nickName) {
    store::saveNow([&](db::Context& context) {
      context.findFirst("DSuser", store::same("userId", userId))->set("nickName", nickName);
    });
  }
};

TEST_F(UserManagerTest, StoredUsersShowTheirRemarkNameUnlessItIsEmpty) {
  put("DSuser", {{"userId", "u1"}, {"nickName", "Li "}, {"remarkName", "Boss"},
                 {"headImgID", "a,b"}, {"gender", "1"}, {"achievement", "Hero"}});
  // A remark name of spaces alone counts as empty, so the nickname is shown, with its trailing
  // space kept. u3 has no remark name at all and is treated the same way.
  put("DSuser", {{"userId", "u2"}, {"nickName", "Wang "}, {"remarkName", " "}});
  put("DSuser", {{"userId", "u3"}, {"nickName", "Zhao "}});

  const base::Json first = UserManager::singleton().getUser("U1");
  // The whole object is compared, so an extra key fails too. "headImgID" comes out as "img" and
  // "achievement" as "title", and the id is the stored "u1", not the "U1" asked for.
  EXPECT_EQ(first, (base::Json{{"img", "a,b"}, {"nickname", "Boss"}, {"gender", "1"},
                               {"userid", "u1"}, {"title", "Hero"}}));
  EXPECT_EQ(UserManager::singleton().getUser("u2")["nickname"], "Wang ");
  EXPECT_EQ(UserManager::singleton().getUser("u3")["nickname"], "Zhao ");
  // A user without a picture still has the key, with an empty text.
  EXPECT_EQ(UserManager::singleton().getUser("u3")["img"], "");
}

TEST_F(UserManagerTest, AnsweredUsersComeFromTheCacheUnknownOnesAreAskedAgain) {
  put("DSuser", {{"userId", "u1"}, {"nickName", "Li "}});
  EXPECT_EQ(UserManager::singleton().getUser("u1")["nickname"], "Li ");
  // An unknown user is not remembered as unknown; otherwise the record stored below would stay
  // hidden.
  EXPECT_TRUE(UserManager::singleton().getUser("u2").is_null());

  setNickName("u1", "Changed ");
  put("DSuser", {{"userId", "u2"}, {"nickName", "Late "}});
  // The answer is the old name although the store now says "Changed ", which shows that it came
  // from the cache.
  EXPECT_EQ(UserManager::singleton().getUser("u1")["nickname"], "Li ");
  EXPECT_EQ(UserManager::singleton().getUser("u2")["nickname"], "Late ");

  // Another user's database has other remark names: the cache starts over.
  DataStoreManager::setDefaultDataBase("43", "LocalStore");
  // User 43's database has no u1, so a cache carried over would show itself here by answering "Li
  // ".
  EXPECT_TRUE(UserManager::singleton().getUser("u1").is_null());
}

TEST_F(UserManagerTest, SystemIdsAreAnsweredFromTheCacheAndTheStoreLikeUsers) {
  // Only fetching them is refused; a stored record of such an id is shown like any user's.
  for (const char* userId : {"sys00000011", "you", "youUser"}) {
    SCOPED_TRACE(userId);
    // Asking before the record exists must leave nothing behind in the cache, or the name stored
    // next would not be seen.
    EXPECT_TRUE(UserManager::singleton().getUser(userId).is_null());
    put("DSuser", {{"userId", userId}, {"nickName", "x "}});
    EXPECT_EQ(UserManager::singleton().getUser(userId)["nickname"], "x ");
    setNickName(userId, "changed ");
    EXPECT_EQ(UserManager::singleton().getUser(userId)["nickname"], "x ") << "kept in the cache";
  }
}

TEST_F(UserManagerTest, AnswersOnTheChatQueueAsOnTheMainThread) {
  put("DSuser", {{"userId", "u1"}, {"nickName", "Li "}});
  auto queue = base::Queue::createSerial("com.dispatch.xmpphelper");
  base::Json fromQueue;
  // The call waits until the block has run, so `fromQueue` is filled before it is read below.
  queue->sync([&] { fromQueue = UserManager::singleton().getUser("u1"); });
  EXPECT_EQ(fromQueue["nickname"], "Li ");
  EXPECT_EQ(UserManager::singleton().getUser("u1"), fromQueue);
}

TEST_F(UserManagerTest, TheSignedInUsersAnswerStoresItsPostCharactersAndTitles) {
  // These entities are emptied so that the single character and title expected below can only come
  // from this answer.
  for (const char* entity : {"DSLatestDynamic", "DSCharacters", "DSTitle", "DSTitleObject"})
    store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  // Has to match the "userid" in the answer, as the test is about an answer for the signed-in
  // user.
  base::UserDefaults::standard().setString("MyUserId", "42");
  // Neither the post nor the character names a user, while the title does. All three are later
  // found under "42".
  const base::Json answer = {
      {"user", {{"userid", "42"}, {"nickname", "我"}}},
      {"latestDynamicMsg", {{"id", 5}, {"msg", "hi"}}},
      {"characters", base::Json::array({{{"id", "c1"}, {"gameid", "2"}, {"name", "剑士"}}})},
      {"title", base::Json::array({{{"id", "h1"},
                                    {"userid", "42"},
                                    {"titleid", "t1"},
                                    {"titleObj", {{"id", "t1"}, {"title", "称号"}}}}})}};
  UserManager::singleton().saveUserInfo(answer);
  // The records are read only after the loops are drained, as saveUserInfo is given no callback to
  // wait for.
  base::drainAllLoops();
  // The own post lacks its author: it is kept under the signed-in user.
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("42")["msgId"], "5");
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("42")["userid"], "42");
  const base::Json characters = DataStoreManager::queryCharacters("42");
  ASSERT_EQ(characters.size(), 1u);
  EXPECT_EQ(characters[0]["name"], "剑士");
  const base::Json titles = DataStoreManager::queryTitlesByUserId("42");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0]["titleObj"]["title"], "称号");
  // The service gives the same list as the store, so what was saved through the user manager is
  // visible there too.
  EXPECT_EQ(CharacterAndTitleService::singleton().characters("42"), characters);

  // A post that names its author stays the author's.
  base::Json another = answer;
  // Replaces the whole post, now with an author other than the signed-in user. Post 6 goes to
  // "77", and the post kept for "42" is still 5.
  another["latestDynamicMsg"] = {{"id", 6}, {"userid", "77"}};
  UserManager::singleton().saveUserInfo(another);
  base::drainAllLoops();
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("77")["msgId"], "6");
  EXPECT_EQ(DataStoreManager::queryLatestDynamic("42")["msgId"], "5");
}

}  // namespace

}  // namespace user_manager_test
