// A page of an OR of look-ups that indexes serve in the sort's order (a partner's messages, sent
// or received, newest first): read from the indexes' ranges up to the page's end, it must give
// exactly the page the plain query gives, rows that both look-ups find once, ties in the order
// the rows were made.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FileChecks.h"
#include "StoreFixture.h"
#include "db/Predicate.h"

namespace merged_page_test {

namespace {

using db::Predicate;

db::Entity chatEntity(bool byTime) {
  db::Entity entity{"Chat",
                    {{"sender", db::Type::Text, true},
                     {"receiver", db::Type::Text, true},
                     {"receiveTime", db::Type::Text},
                     {"body", db::Type::Text}},
                    {}};
  if (byTime) {
    entity.indexes = {{"sender", {"sender", "receiveTime"}, true},
                      {"receiver", {"receiver", "receiveTime"}, true}};
  } else {
    entity.indexes = {"sender", "receiver"};
  }
  return entity;
}

struct Message {
  std::string sender;
  std::string receiver;  // "" for none
  std::string time;
  std::string body;
};

class MergedPageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (store_) store_->close();
    store_.reset();
    dbtest::removeStoreFiles();
  }

  void open(bool byTime) {
    if (store_) store_->close();
    model_ = std::make_unique<db::Model>("LocalStore");
    model_->addEntity(chatEntity(byTime));
    std::string error;
    store_ = db::Store::open(dbtest::storePath(), *model_, &error);
    ASSERT_TRUE(store_) << error;
  }

  void put(const std::vector<Message>& messages) {
    ASSERT_TRUE(store_->saveAndWait([&](db::Context& context) {
      for (const Message& message : messages) {
        auto record = context.create("Chat");
        record->set("sender", message.sender);
        if (!message.receiver.empty()) record->set("receiver", message.receiver);
        record->set("receiveTime", message.time);
        record->set("body", message.body);
      }
    }));
  }

  std::vector<std::string> page(const Predicate& predicate, int64_t offset, int64_t limit) {
    std::vector<std::string> bodies;
    for (const auto& record : store_->currentContext().findAll(
             {"Chat", predicate, {{"receiveTime", false}}, offset, limit}))
      bodies.push_back(record->text("body"));
    return bodies;
  }

  std::unique_ptr<db::Model> model_;
  std::shared_ptr<db::Store> store_;
};

TEST_F(MergedPageTest, PagesMatchThePlainQueryAndComeFromTheIndexes) {
  // With u1: every third own, ties of time among them, one message to itself, messages of others
  // between; the same rows in both files.
  std::vector<Message> messages;
  for (int i = 0; i < 60; ++i) {
    const std::string time = std::to_string(1781488800000 + (i / 2) * 1000);
    if (i % 3 == 0) {
      messages.push_back({"you", "U1", time, fmt::format("own {}", i)});
    } else if (i % 3 == 1) {
      messages.push_back({"u1", "", time, fmt::format("in {}", i)});
    } else {
      messages.push_back({fmt::format("u{}", 2 + i % 4), "", time, fmt::format("other {}", i)});
    }
  }
  messages.push_back({"u1", "u1", std::to_string(1781488800000 + 12000), "to itself"});
  const Predicate partner =
      Predicate::equals("sender", "u1", true) || Predicate::equals("receiver", "u1", true);

  struct Case {
    int64_t offset;
    int64_t limit;
  };
  const std::vector<Case> cases = {{0, 15}, {0, 1}, {5, 15}, {14, 15}, {15, 15},
                                   {30, 15}, {40, 15}, {41, 100}, {500, 15}};
  // The plain query of the model without the ordered indexes is the reference.
  open(false);
  put(messages);
  std::vector<std::vector<std::string>> expected;
  for (const Case& c : cases) expected.push_back(page(partner, c.offset, c.limit));
  ASSERT_EQ(expected[0].size(), 15u);
  ASSERT_TRUE(expected.back().empty());

  store_->close();
  dbtest::removeStoreFiles();
  open(true);
  put(messages);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(fmt::format("offset {} limit {}", cases[i].offset, cases[i].limit));
    EXPECT_EQ(page(partner, cases[i].offset, cases[i].limit), expected[i]);
  }

  const std::string plan = dbtest::queryPlan(*store_, {"Chat", partner, {{"receiveTime", false}}, 30, 15});
  EXPECT_NE(plan.find("COVERING INDEX _index.Chat.sender (_folded_sender=?)"), std::string::npos)
      << plan;
  EXPECT_NE(plan.find("COVERING INDEX _index.Chat.receiver (_folded_receiver=?)"),
            std::string::npos)
      << plan;
  EXPECT_EQ(plan.find("SCAN Chat"), std::string::npos) << plan;
  // The two ranges are merged in the order their indexes give, read as far as the page needs:
  // neither range is copied into a sorter first.
  EXPECT_NE(plan.find("MERGE (UNION)"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("USE TEMP B-TREE"), std::string::npos) << plan;
}

TEST_F(MergedPageTest, OtherShapesKeepThePlainQuery) {
  open(true);
  put({{"u1", "", "1781488800001", "a"}, {"you", "u1", "1781488800002", "b"},
       {"u2", "", "1781488800003", "c"}});
  const Predicate partner =
      Predicate::equals("sender", "u1", true) || Predicate::equals("receiver", "u1", true);
  struct Case {
    std::string name;
    db::FetchRequest request;
    std::vector<std::string> bodies;
  };
  const std::vector<Case> cases = {
      {"no limit", {"Chat", partner, {{"receiveTime", false}}}, {"b", "a"}},
      {"ascending: the indexes keep the time descending",
       {"Chat", partner, {{"receiveTime", true}}, 0, 5},
       {"a", "b"}},
      {"a branch no index serves in order",
       {"Chat", partner || Predicate::equals("body", "c"), {{"receiveTime", false}}, 0, 5},
       {"c", "b", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> bodies;
    for (const auto& record : store_->currentContext().findAll(c.request))
      bodies.push_back(record->text("body"));
    EXPECT_EQ(bodies, c.bodies);
    EXPECT_EQ(dbtest::queryPlan(*store_, c.request).find("COVERING INDEX"), std::string::npos);
  }
}

}  // namespace

}  // namespace merged_page_test
