#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileChecks.h"
#include "StoreFixture.h"
#include "db/Predicate.h"

namespace index_test {

namespace {

using db::Predicate;

// Conversation-like rows: found by (sender, msgType), by msgType alone, listed by sayHiType
// newest first.
db::Entity rowEntity() {
  return db::Entity{"Row",
                    {{"sender", db::Type::Text, true},
                     {"msgType", db::Type::Text, true},
                     {"sayHiType", db::Type::Text, true},
                     {"receiver", db::Type::Text, true},
                     {"receiveTime", db::Type::Text},
                     {"body", db::Type::Text}},
                    {{"partnerRow", {"sender", "msgType"}},
                     "msgType",
                     {"list", {"sayHiType", "receiveTime"}, true},
                     "receiver"}};
}

class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.addEntity(rowEntity());
    open();
    // Every row of one message type and one list, as in a store of one-to-one conversations:
    // the data itself would draw a planner that measured it to any index.
    ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
      for (int i = 0; i < 400; ++i) {
        auto row = context.create("Row");
        row->set("sender", fmt::format("U{}", i));
        row->set("msgType", "normalchat");
        row->set("sayHiType", "1");
        row->set("receiveTime", std::to_string(1781488800000 + i));
      }
    }));
  }
  void TearDown() override {
    if (store_) store_->close();
    dbtest::removeStoreFiles();
  }

  void open() {
    std::string error;
    store_ = db::Store::open(dbtest::storePath(), model_, &error);
    ASSERT_TRUE(store_) << error;
  }

  db::Model model_{"LocalStore"};
  std::shared_ptr<db::Store> store_;
};

TEST_F(IndexTest, EachLookUpIsServedByItsIndex) {
  struct Case {
    std::string name;
    db::FetchRequest request;
    std::string uses;  // what the plan must say
  };
  const std::vector<Case> cases = {
      {"row of a partner and type, ignoring case",
       {"Row", Predicate::equals("sender", "u7", true) &&
                   Predicate::equals("msgType", "NormalChat", true)},
       "USING INDEX _index.Row.partnerRow (_folded_sender=? AND _folded_msgType=?)"},
      {"the same with the type first",
       {"Row", Predicate::equals("msgType", "normalchat", true) &&
                   Predicate::equals("sender", "U7", true)},
       "USING INDEX _index.Row.partnerRow (_folded_sender=? AND _folded_msgType=?)"},
      {"exact comparisons narrow by the folded index too",
       {"Row", Predicate::equals("sender", "U7") && Predicate::equals("msgType", "normalchat")},
       "USING INDEX _index.Row.partnerRow (_folded_sender=? AND _folded_msgType=?)"},
      {"a fixed row by its sender alone",
       {"Row", Predicate::equals("sender", "u7", true)},
       "USING INDEX _index.Row.partnerRow (_folded_sender=?)"},
      {"rows of a kind", {"Row", Predicate::equals("msgType", "sayhi", true)},
       "USING INDEX _index.Row.msgType (_folded_msgType=?)"},
      {"a list newest first",
       {"Row", Predicate::equals("sayHiType", "1", true), {{"receiveTime", false}}},
       "USING INDEX _index.Row.list (_folded_sayHiType=?)"},
      {"either of two attributes",
       {"Row", Predicate::equals("sender", "u7", true) || Predicate::equals("receiver", "u7", true)},
       "MULTI-INDEX OR"},
  };
  const auto check = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    const std::string plan = dbtest::queryPlan(*store_, c.request);
    EXPECT_NE(plan.find(c.uses), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN Row"), std::string::npos) << plan;
    // A list walks its index in order, ties in the order they were made, instead of sorting
    // every row of the list or runs of rows with the same time.
    if (!c.request.sort.empty()) {
      EXPECT_EQ(plan.find("USE TEMP B-TREE"), std::string::npos) << plan;
    }
  };
  for (const Case& c : cases) check(c);

  // What the file tells the planner stays what the schema declares, also after someone measured
  // the rows (the stock shell's ANALYZE) and the store opened the file again.
  store_->close();
  ASSERT_EQ(dbtest::sqliteShell(dbtest::storePath(), "ANALYZE").status, 0);
  open();
  for (const Case& c : cases) check(c);
  EXPECT_EQ(dbtest::sqliteShell(dbtest::storePath(),
                                "SELECT stat FROM sqlite_stat1 WHERE idx = '_index.Row.partnerRow'")
                .output,
            "1000000 100 10");
}

TEST_F(IndexTest, ADescendingListKeepsRowsOfOneTimeInTheOrderTheyWereMade) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    for (const char* body : {"older", "first", "second", "third", "newer"}) {
      auto row = context.create("Row");
      row->set("sayHiType", "2");
      row->set("body", body);
      const std::string time = body == std::string("older")   ? "1781488700000"
                               : body == std::string("newer") ? "1781488900000"
                                                              : "1781488800000";
      row->set("receiveTime", time);
    }
  }));
  std::vector<std::string> bodies;
  for (const auto& row : store_->currentContext().findAll(
           {"Row", Predicate::equals("sayHiType", "2", true), {{"receiveTime", false}}})) {
    bodies.push_back(row->text("body"));
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"newer", "first", "second", "third", "older"}));
}

TEST_F(IndexTest, IndexesFollowTheModelAndNoneRepeatsAnother) {
  // One index per declaration: no second copy of an attribute as stored beside its folded one.
  EXPECT_EQ(dbtest::sqliteShell(dbtest::storePath(),
                                "SELECT group_concat(name, ' ') FROM (SELECT name FROM "
                                "sqlite_master WHERE type = 'index' AND tbl_name = 'Row' "
                                "ORDER BY name)")
                .output,
            "_index.Row.list _index.Row.msgType _index.Row.partnerRow _index.Row.receiver");

  // A model that declares an index differently, or no longer, changes the file's to match.
  store_->close();
  db::Model changed("LocalStore");
  db::Entity entity = rowEntity();
  entity.indexes = {{"partnerRow", {"sender"}}, "body"};
  changed.addEntity(entity);
  std::string error;
  store_ = db::Store::open(dbtest::storePath(), changed, &error);
  ASSERT_TRUE(store_) << error;
  EXPECT_EQ(dbtest::sqliteShell(dbtest::storePath(),
                                "SELECT group_concat(sql, '; ') FROM (SELECT sql FROM "
                                "sqlite_master WHERE type = 'index' AND tbl_name = 'Row' "
                                "ORDER BY name)")
                .output,
            "CREATE INDEX \"_index.Row.body\" ON \"Row\" (\"body\"); "
            "CREATE INDEX \"_index.Row.partnerRow\" ON \"Row\" (\"_folded_sender\")");
  EXPECT_EQ(store_->currentContext().count("Row", Predicate::equals("sender", "u7", true)), 1);
}

}  // namespace

}  // namespace index_test
