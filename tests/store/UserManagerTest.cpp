// The user manager's answers from its cache and from the stored user records.

#include "base/Queue.h"
#include "net/UserManager.h"
#include "store/LocalStoreFixture.h"

namespace {

class UserManagerTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    UserManager::singleton().clearCache();
  }
  static void setNickName(const std::string& userId, const std::string& nickName) {
    store::saveNow([&](db::Context& context) {
      context.findFirst("DSuser", store::same("userId", userId))->set("nickName", nickName);
    });
  }
};

TEST_F(UserManagerTest, StoredUsersShowTheirRemarkNameUnlessItIsEmpty) {
  put("DSuser", {{"userId", "u1"}, {"nickName", "Li "}, {"remarkName", "Boss"},
                 {"headImgID", "a,b"}, {"gender", "1"}, {"achievement", "Hero"}});
  put("DSuser", {{"userId", "u2"}, {"nickName", "Wang "}, {"remarkName", " "}});
  put("DSuser", {{"userId", "u3"}, {"nickName", "Zhao "}});

  const base::Json first = UserManager::singleton().getUser("U1");
  EXPECT_EQ(first, (base::Json{{"img", "a,b"}, {"nickname", "Boss"}, {"gender", "1"},
                               {"userid", "u1"}, {"title", "Hero"}}));
  EXPECT_EQ(UserManager::singleton().getUser("u2")["nickname"], "Wang ");
  EXPECT_EQ(UserManager::singleton().getUser("u3")["nickname"], "Zhao ");
  EXPECT_EQ(UserManager::singleton().getUser("u3")["img"], "");
}

TEST_F(UserManagerTest, AnsweredUsersComeFromTheCacheUnknownOnesAreAskedAgain) {
  put("DSuser", {{"userId", "u1"}, {"nickName", "Li "}});
  EXPECT_EQ(UserManager::singleton().getUser("u1")["nickname"], "Li ");
  EXPECT_TRUE(UserManager::singleton().getUser("u2").is_null());

  setNickName("u1", "Changed ");
  put("DSuser", {{"userId", "u2"}, {"nickName", "Late "}});
  EXPECT_EQ(UserManager::singleton().getUser("u1")["nickname"], "Li ");
  EXPECT_EQ(UserManager::singleton().getUser("u2")["nickname"], "Late ");

  // Another user's database has other remark names: the cache starts over.
  DataStoreManager::setDefaultDataBase("43", "LocalStore");
  EXPECT_TRUE(UserManager::singleton().getUser("u1").is_null());
}

TEST_F(UserManagerTest, SystemIdsAreAnsweredFromTheCacheAndTheStoreLikeUsers) {
  // Only fetching them is refused; a stored record of such an id is shown like any user's.
  for (const char* userId : {"sys00000011", "you", "youUser"}) {
    SCOPED_TRACE(userId);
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
  queue->sync([&] { fromQueue = UserManager::singleton().getUser("u1"); });
  EXPECT_EQ(fromQueue["nickname"], "Li ");
  EXPECT_EQ(UserManager::singleton().getUser("u1"), fromQueue);
}

}  // namespace
