// The queue of comments and likes made while offline.

#include "store/LocalStoreFixture.h"

namespace offline_queue_test {

namespace {

using Json = base::Json;

// Checks the two tables that hold comments and likes until they can be sent, DSOfflineComments and
// DSOfflineZan. Entries are saved, listed and removed through DataStoreManager, and the loops are
// drained after saves and removals before the tables are read. The uuid identifies an entry
// whatever its letter case, so saving it again updates the entry. The two lookups return null when
// no entry has the id, which the removal test relies on.
class OfflineQueueTest : public LocalStoreTest {
 protected:
  static db::RecordPtr comment(const std::string& uuid) {
    return store::findFirst("DSOfflineComments", store::same("uuid", uuid));
  }
  static db::RecordPtr like(const std::string& uuid) {
    return store::findFirst("DSOfflineZan", store::same("uuid", uuid));
  }
};

TEST_F(OfflineQueueTest, CommentsUpsertByCaseBlindIdAndTrimTheirFields) {
  DataStoreManager::saveCommentsWithDic(
      {{"uuid", "abc"}, {"msgId", "m1"}, {"comments", "first"}, {"type", "pigComment"}});
  // The second save replaces the whole comment, id spelling included: abc becomes ABC. The number
  // 77 is stored as text, null as an empty text, and the type left out here is cleared.
  DataStoreManager::saveCommentsWithDic({{"uuid", "ABC"},
                                         {"msgId", 77},
                                         {"comments", "  nice post\n"},
                                         {"destUserid", " u9 "},
                                         {"destCommentId", Json(nullptr)}});
  base::drainAllLoops();

  const auto entries = DataStoreManager::queryallcomments();
  ASSERT_EQ(entries.size(), 1u);
  const auto& entry = *entries.front();
  EXPECT_EQ(entry.text("uuid"), "ABC");
  EXPECT_EQ(entry.text("msgId"), "77");
  EXPECT_EQ(entry.text("comments"), "nice post");
  EXPECT_EQ(entry.text("destUserid"), "u9");
  EXPECT_EQ(entry.text("destCommentId"), "");
  EXPECT_EQ(entry.text("type"), "") << "saved again without a type";
}

TEST_F(OfflineQueueTest, EntriesWithoutAnIdDoNotReplaceEachOther) {
  DataStoreManager::saveCommentsWithDic({{"msgId", "m1"}, {"comments", "one"}});
  DataStoreManager::saveCommentsWithDic({{"msgId", "m2"}, {"comments", "two"}});
  DataStoreManager::saveOfflineZanWithDic({{"msgId", "p1"}});
  // A null uuid is treated like a missing one, so both likes must stay in the queue.
  DataStoreManager::saveOfflineZanWithDic({{"msgId", "p2"}, {"uuid", Json(nullptr)}});
  base::drainAllLoops();

  const auto comments = DataStoreManager::queryallcomments();
  ASSERT_EQ(comments.size(), 2u);
  // Comments queued without an id receive one of their own, different for each. Without it they
  // could not be removed singly later.
  EXPECT_NE(comments[0]->text("uuid"), comments[1]->text("uuid"));
  EXPECT_FALSE(comments[0]->text("uuid").empty());
  EXPECT_EQ(DataStoreManager::queryallOfflineZan().size(), 2u);

  // Each is removed by the id it was queued under.
  DataStoreManager::removeOfflineCommentsWithuuid(comments[0]->text("uuid"));
  base::drainAllLoops();
  ASSERT_EQ(DataStoreManager::queryallcomments().size(), 1u);
}

TEST_F(OfflineQueueTest, LikesKeepTheirTypeWhenSavedAgainWithoutOne) {
  DataStoreManager::saveOfflineZanWithDic({{"uuid", " g1 "}, {"msgId", "game"}, {"type", "mGirl"}});
  // Matches the first like, since g1 was trimmed and case is ignored. The text null counts as no
  // type, so mGirl stays while msgId changes to 12. Comments differ here: they lose their type
  // when saved again without one.
  DataStoreManager::saveOfflineZanWithDic({{"uuid", "G1"}, {"msgId", 12}, {"type", "null"}});
  DataStoreManager::saveOfflineZanWithDic({{"uuid", "p1"}, {"msgId", "post"}});
  base::drainAllLoops();

  ASSERT_EQ(DataStoreManager::queryallOfflineZan().size(), 2u);
  ASSERT_NE(like("g1"), nullptr);
  EXPECT_EQ(like("g1")->text("uuid"), "G1");
  EXPECT_EQ(like("g1")->text("type"), "mGirl");
  EXPECT_EQ(like("g1")->text("msgId"), "12");
  EXPECT_EQ(like("p1")->text("type"), "");
}

TEST_F(OfflineQueueTest, RemovingByIdIgnoresCaseAndUnknownIds) {
  DataStoreManager::saveCommentsWithDic({{"uuid", "c1"}, {"comments", "x"}});
  DataStoreManager::saveOfflineZanWithDic({{"uuid", "z1"}, {"msgId", "p"}});
  base::drainAllLoops();

  // Removing an id that is not queued must leave the other entries alone.
  DataStoreManager::removeOfflineCommentsWithuuid("unknown");
  DataStoreManager::removeOfflineZanWithuuid("unknown");
  base::drainAllLoops();
  EXPECT_NE(comment("c1"), nullptr);
  EXPECT_NE(like("z1"), nullptr);

  // The entries were queued as c1 and z1, so the capital letters test the case-blind match.
  DataStoreManager::removeOfflineCommentsWithuuid("C1");
  DataStoreManager::removeOfflineZanWithuuid("Z1");
  base::drainAllLoops();
  EXPECT_TRUE(DataStoreManager::queryallcomments().empty());
  EXPECT_TRUE(DataStoreManager::queryallOfflineZan().empty());
}

}  // namespace

}  // namespace offline_queue_test
