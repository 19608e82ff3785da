// The black list: ids compare without regard to letter case in every operation.

#include <filesystem>
#include <string>
#include <vector>

#include "store/LocalStoreFixture.h"

namespace black_list_test {

namespace {

using Json = base::Json;

// Drives the black list through DataStoreManager's static calls and checks what comes back:
// whether an id is blocked, the ids, and the full entries. Saving and clearing are followed by a
// drain of the loops before anything is read, while deleting is read back at once. Rows that a
// normal save would merge are written straight into the store with put. The last test swaps
// between two users' databases and has to leave user 42's open.
class BlackListTest : public LocalStoreTest {
 protected:
  static void block(const Json& user, const std::string& type) {
    DataStoreManager::SaveBlackListWithDic(user, type);
    base::drainAllLoops();
  }
};

TEST_F(BlackListTest, OneEntryPerUserWhateverTheLetterCase) {
  // The id is stored trimmed but keeps its letter case: " Ab12\n" reads back as "Ab12".
  block({{"blackUserid", " Ab12\n"}, {"nickname", "Li"}, {"img", "i1"}, {"createDate", 1700}}, "1");
  EXPECT_EQ(DataStoreManager::queryAllBlackListUserid(), (std::vector<std::string>{"Ab12"}));

  // The second save replaces the whole entry, including the spelling of the id. The null img and
  // the missing createDate become empty texts; the old "i1" and 1700 are not kept.
  block({{"blackUserid", "aB12"}, {"nickname", "Wang"}, {"img", nullptr}}, "2");
  const Json entries = DataStoreManager::queryAllBlackListInfo();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], (Json{{"userid", "aB12"}, {"nickname", "Wang"}, {"headimg", ""},
                              {"time", ""}, {"type", "2"}}));
  for (const char* id : {"ab12", "AB12", "aB12"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(DataStoreManager::isBlack(id));
  }
  // Only a whole id matches, so a leading part of a blocked id is not blocked.
  EXPECT_FALSE(DataStoreManager::isBlack("ab1"));
}

TEST_F(BlackListTest, DeleteIsDoneWhenItReturnsAndTakesEverySpelling) {
  // Lists stored before ids compared without case may hold one user twice.
  put("DSBlackList", {{"userid", "Ab12"}, {"type", "2"}});
  put("DSBlackList", {{"userid", "aB12"}, {"type", "1"}});
  put("DSBlackList", {{"userid", "other"}, {"type", "2"}});

  // "AB12" equals neither stored spelling, yet both rows must go. There is no drain here on
  // purpose: the reads below rely on the delete being done on return.
  DataStoreManager::deletePersonFromBlackListWithUserid("AB12");
  EXPECT_FALSE(DataStoreManager::isBlack("ab12"));
  EXPECT_EQ(DataStoreManager::queryAllBlackListUserid(), (std::vector<std::string>{"other"}));

  DataStoreManager::deletePersonFromBlackListWithUserid("nobody");
  EXPECT_EQ(DataStoreManager::queryAllBlackListInfo().size(), 1u);
}

TEST_F(BlackListTest, ClearingCallsItsCompletionAlsoOnAnEmptyList) {
  SaveReport empty;
  DataStoreManager::clearBlackList(empty.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(empty.called);
  // Nothing was there to delete, so the completion reports false with an empty error. Callers must
  // not take that false for a failure.
  EXPECT_FALSE(empty.saved);
  EXPECT_TRUE(empty.error.empty());
  EXPECT_TRUE(DataStoreManager::queryAllBlackListUserid().empty());
  EXPECT_EQ(DataStoreManager::queryAllBlackListInfo(), Json::array());
  EXPECT_FALSE(DataStoreManager::isBlack(""));

  block({{"blackUserid", "u1"}}, "1");
  block({{"blackUserid", "u2"}}, "2");
  SaveReport full;
  DataStoreManager::clearBlackList(full.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(full.saved);
  EXPECT_FALSE(DataStoreManager::isBlack("u1"));
  EXPECT_TRUE(DataStoreManager::queryAllBlackListInfo().empty());
}

TEST_F(BlackListTest, EntriesWithoutIdShareTheEmptyId) {
  block({{"nickname", "first"}}, "2");
  block({{"blackUserid", nullptr}, {"nickname", "second"}}, "2");
  const Json entries = DataStoreManager::queryAllBlackListInfo();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["nickname"], "second");
  EXPECT_EQ(entries[0]["userid"], "");
}

// Each user's database holds its own list: what one user black-listed never stops the next user's
// messages, even when both lists changed as often.
TEST_F(BlackListTest, AnotherUsersDatabaseAnswersWithItsOwnList) {
  block({{"blackUserid", "A1"}}, "1");
  EXPECT_TRUE(DataStoreManager::isBlack("A1"));
  const std::string other = "43";
  // Round 0 opens user 43's database and blocks B2; round 1 returns to 42 and saves nothing. Each
  // list has then changed once, so an answer remembered by number of changes alone would be wrong.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "the other user's database" : "the first one again");
    DataStoreManager::tearDownDataBase();
    DataStoreManager::setDefaultDataBase(round == 0 ? other : "42", "LocalStore");
    if (round == 0) block({{"blackUserid", "B2"}}, "1");
    EXPECT_EQ(DataStoreManager::isBlack("A1"), round == 1);
    EXPECT_EQ(DataStoreManager::isBlack("B2"), round == 0);
  }
  const auto otherFile = store::databasePath(other);
  DataStoreManager::tearDownDataBase();
  if (otherFile) {
    // The empty suffix is the main file; -wal and -shm are SQLite's companion files. Left behind,
    // they would carry B2 into a later run.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(otherFile->string() + suffix);
  }
  DataStoreManager::setDefaultDataBase("42", "LocalStore");
}

}  // namespace

}  // namespace black_list_test
