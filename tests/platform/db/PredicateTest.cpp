/*
 * Runs predicates against six stored rows and checks which ones they find, both by fetching the
 * records and by counting them. The fixture saves the rows once before each test, and a row's
 * body, r1 to r6, serves as its label in the expected lists. A table of cases covers comparisons,
 * case folding, unset values and combinations, and a second test covers names the model does not
 * declare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreFixture.h"
#include "db/Predicate.h"

namespace predicate_test {

namespace {

using db::Predicate;

// Pasted into SQL text, the first string would end its literal and drop the table. The second
// mixes both kinds of quote with a placeholder and a format sign.
const std::string kInjection = "'; DROP TABLE \"Msg\"; --";
const std::string kQuoted = "O'Brien \"the\" ? %@";

class PredicateTest : public dbtest::StoreTest {
 protected:
  // The base SetUp has to come first, since the rows are saved through store_. If the save fails,
  // the assertion keeps the test body from running.
  void SetUp() override {
    StoreTest::SetUp();
    struct Row {
      std::string body;
      base::Json sender, msgType, serial, sendTime, read;
    };
    // The senders form two pairs that differ only in case, one ASCII (r1, r2) and one not (r3,
    // r4). Each of msgType, serial, sendTime and read is null in exactly one row, a different one
    // each time. The serials sort differently as text: there 100 and 1000 come before 57, and 9
    // after it.
    const std::vector<Row> rows = {
        {"r1", "Ab12", "normalchat", 5, 100.0, true},
        {"r2", "aB12", "groupchat", 57, 200.5, false},
        {"r3", "Ǎlex", "NormalChat", 100, 300.0, nullptr},
        {"r4", "ǎLEX", nullptr, 9, 50.0, true},
        {"r5", kQuoted, "normalchat", 1000, nullptr, false},
        {"r6", kInjection, "groupchat", nullptr, 250.0, false},
    };
    ASSERT_TRUE(store_->saveAndWait([&](db::Context& context) {
      for (const Row& row : rows) {
        auto record = context.create("Msg");
        record->set("body", row.body);
        record->set("sender", row.sender);
        record->set("msgType", row.msgType);
        record->set("serial", row.serial);
        record->set("sendTime", row.sendTime);
        record->set("read", row.read);
      }
    }));
  }
};

TEST_F(PredicateTest, MatchesTheRecordsEachComparisonDescribes) {
  struct Case {
    std::string name;
    Predicate predicate;
    // In body order, since the comparison is between whole vectors.
    std::vector<std::string> expected;
  };
  // Unset values follow different rules by operator. r4 has no msgType, yet != finds it, where
  // plain SQL would drop a NULL; == null finds it too, but a null inside oneOf matches nothing.
  // Numbers are not rounded to fit an integer attribute: 99.5 in oneOf does not find r3 with 100.
  // Grouping shows in r2, whose serial 57 fails the < 50 test: it is out of (a or b) and c, but in
  // a or (b and c).
  const std::vector<Case> cases = {
      {"all", Predicate::all(), {"r1", "r2", "r3", "r4", "r5", "r6"}},
      {"exact equality keeps case", Predicate::equals("sender", "ab12"), {}},
      {"==[c] ascii", Predicate::equals("sender", "AB12", true), {"r1", "r2"}},
      {"==[c] non-ascii", Predicate::equals("sender", "ǎlex", true), {"r3", "r4"}},
      {"exact non-ascii", Predicate::equals("sender", "Ǎlex"), {"r3"}},
      {"!=[c] also matches unset",
       Predicate::notEquals("msgType", "NORMALCHAT", true),
       {"r2", "r4", "r6"}},
      {"!= exact", Predicate::notEquals("msgType", "normalchat"), {"r2", "r3", "r4", "r6"}},
      {"== null is unset", Predicate::equals("msgType", nullptr), {"r4"}},
      {"!= null is set", Predicate::notEquals("serial", nullptr), {"r1", "r2", "r3", "r4", "r5"}},
      {"< text on integer compares numbers", Predicate::less("serial", "57"), {"r1", "r4"}},
      {"<= text on integer", Predicate::lessOrEqual("serial", "57"), {"r1", "r2", "r4"}},
      {">= text on integer", Predicate::greaterOrEqual("serial", "100"), {"r3", "r5"}},
      {"> double on integer", Predicate::greater("serial", 99.5), {"r3", "r5"}},
      {"== text on integer", Predicate::equals("serial", "57"), {"r2"}},
      {"==[c] text on integer", Predicate::equals("serial", "57", true), {"r2"}},
      {"date <", Predicate::less("sendTime", 200.5), {"r1", "r4"}},
      {"date >= text", Predicate::greaterOrEqual("sendTime", "200.5"), {"r2", "r3", "r6"}},
      {"ordering against null matches nothing", Predicate::less("serial", nullptr), {}},
      {"boolean", Predicate::equals("read", true), {"r1", "r4"}},
      {"(a or b) and c",
       (Predicate::equals("sender", "ab12", true) || Predicate::equals("sender", "ǍLEX", true)) &&
           Predicate::less("serial", 50),
       {"r1", "r4"}},
      {"a or (b and c)",
       Predicate::equals("sender", "ab12", true) ||
           (Predicate::equals("sender", "ǍLEX", true) && Predicate::less("serial", 50)),
       {"r1", "r2", "r4"}},
      {"and binds both groups",
       (Predicate::equals("msgType", "groupchat") || Predicate::equals("msgType", "normalchat")) &&
           (Predicate::equals("read", false) || Predicate::greater("serial", 500)),
       {"r2", "r5", "r6"}},
      {"all && p is p", Predicate::all() && Predicate::equals("serial", 9), {"r4"}},
      {"all || p is all",
       Predicate::all() || Predicate::equals("serial", 9),
       {"r1", "r2", "r3", "r4", "r5", "r6"}},
      {"quotes are data", Predicate::equals("sender", kQuoted), {"r5"}},
      {"injection is data", Predicate::equals("sender", kInjection, true), {"r6"}},
      {"one of [c]",
       Predicate::oneOf("sender", {"AB12", "ǎlex", "nobody", nullptr}, true),
       {"r1", "r2", "r3", "r4"}},
      {"one of exact keeps case", Predicate::oneOf("sender", {"ab12", "Ǎlex", kQuoted}), {"r3", "r5"}},
      {"one of a single one [c]", Predicate::oneOf("sender", {"ǍLEX"}, true), {"r3", "r4"}},
      {"one of a single one exact", Predicate::oneOf("sender", {"aB12"}), {"r2"}},
      {"one of a single one among nulls", Predicate::oneOf("sender", {nullptr, "aB12"}), {"r2"}},
      {"one of a single injection [c]", Predicate::oneOf("sender", {kInjection}, true), {"r6"}},
      {"one of a single text on integer", Predicate::oneOf("serial", {"57"}), {"r2"}},
      {"one of nothing", Predicate::oneOf("sender", {}, true), {}},
      {"one of nulls", Predicate::oneOf("msgType", {nullptr}), {}},
      {"one of text and numbers on integer", Predicate::oneOf("serial", {"57", 9, 99.5}), {"r2", "r4"}},
      {"one of dates", Predicate::oneOf("sendTime", {200.5, "50"}), {"r2", "r4"}},
      {"one of quotes and injection [c]",
       Predicate::oneOf("sender", {kInjection, kQuoted}, true),
       {"r5", "r6"}},
      {"one of and another",
       Predicate::oneOf("msgType", {"NORMALCHAT", "groupchat"}, true) &&
           Predicate::less("serial", 100),
       {"r1", "r2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sortedBodies(c.predicate), c.expected);
    EXPECT_EQ(context().count("Msg", c.predicate), static_cast<int64_t>(c.expected.size()));
  }
  // All six rows are still there after the cases that searched for the DROP TABLE text.
  EXPECT_EQ(context().count("Msg"), 6);
}

TEST_F(PredicateTest, UndeclaredNamesFindNothingInsteadOfReachingTheSql) {
  // The name closes a quoted identifier and adds a condition that is true for every row, so
  // finding nothing shows that it did not become part of the query.
  EXPECT_TRUE(context().findAll({"Msg", Predicate::equals("sender\" OR 1=1 --", "x")}).empty());
  EXPECT_EQ(context().count("Msg", Predicate::equals("nosuch", "x")), 0);
  EXPECT_TRUE(context().findAll({"Nosuch"}).empty());
  // An undeclared sort key empties the whole result, instead of giving the six rows unsorted.
  EXPECT_TRUE(context().findAll({"Msg", Predicate::all(), {{"nosuch", true}}}).empty());
  EXPECT_EQ(context().count("Msg"), 6);
}

}  // namespace

}  // namespace predicate_test
