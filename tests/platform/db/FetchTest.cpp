/*
 * Exercises fetches and saves on the fixture's Msg entity. Rows are written in a save block, then
 * read back as records or in place, row by row, through the shared context, inside the same save,
 * or in a fresh context that has to go to the file. The expected values mostly lie in the body
 * text, which names the row it belongs to, so a list of bodies shows both which rows were found
 * and in what order. Tests that expect a complaint capture the log around the calls that cause it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "base/Log.h"
#include "db/Row.h"

namespace fetch_test {

namespace {

using db::Predicate;

class FetchTest : public dbtest::StoreTest {};

TEST_F(FetchTest, SortsByTwoKeysThenByCreation) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    const std::vector<std::pair<std::string, int>> rows = {{"b", 1}, {"a", 2}, {"b", 3},
                                                           {"a", 2}, {"a", 7}, {"c", 0}};
    // Numbers the rows in the order of creation. It ends up in the body, so the fourth row, {"a",
    // 2}, reads "a2#3" and can be told from the earlier "a2#1".
    int n = 0;
    for (const auto& [type, serial] : rows) {
      auto record = context.create("Msg");
      record->set("msgType", type);
      record->set("serial", serial);
      record->set("body", fmt::format("{}{}#{}", type, serial, n++));
    }
  }));
  // In a sort descriptor true means ascending and false descending. The types therefore run a, b,
  // c while the serials fall within each type: a7, a2, a2, b3, b1, c0. The two a2 rows tie on both
  // keys, and the one created first has to come first.
  auto sorted =
      context().findAll({"Msg", Predicate::all(), {{"msgType", true}, {"serial", false}}});
  EXPECT_EQ(bodies(sorted),
            (std::vector<std::string>{"a7#4", "a2#1", "a2#3", "b3#2", "b1#0", "c0#5"}));
  // With the serial ascending, b1 comes before b3, so the sort has to be applied before the first
  // row is taken.
  auto first = context().findFirst("Msg", Predicate::equals("msgType", "b"), {{"serial", true}});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text("body"), "b1#0");
}

TEST_F(FetchTest, PagesWithOffsetAndLimit) {
  // 20 messages of one partner among others; receiveTime texts of equal length sort as numbers.
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    for (int i = 1; i <= 20; ++i) {
      auto record = context.create("Msg");
      record->set("sender", "u1");
      record->set("body", fmt::format("m{}", i));
      record->set("receiveTime", fmt::to_string(1781488800000 + i));
      auto other = context.create("Msg");
      other->set("sender", "u2");
      other->set("receiveTime", fmt::to_string(1781488800000 + i));
    }
  }));
  const auto page = [&](int64_t offset, int64_t limit) {
    // The sender is stored as "u1" and asked for as "U1"; the third argument of equals makes the
    // comparison ignore case. The rows of u2 carry the same times, so a filter that let them
    // through would show in the pages.
    return bodies(context().findAll(
        {"Msg", Predicate::equals("sender", "U1", true), {{"receiveTime", false}}, offset, limit}));
  };
  std::vector<std::string> newest;
  // Newest first, the first page of 15 out of 20 runs from m20 down to m6.
  for (int i = 20; i >= 6; --i) newest.push_back(fmt::format("m{}", i));
  EXPECT_EQ(page(0, 15), newest);
  // Only 20 - 15 = 5 rows remain for the second page, so it is shorter than the limit. An offset
  // of 20 then lies just past the last row and gives an empty page, not an error.
  EXPECT_EQ(page(15, 15), (std::vector<std::string>{"m5", "m4", "m3", "m2", "m1"}));
  EXPECT_TRUE(page(20, 15).empty());
  EXPECT_EQ(page(18, 0), (std::vector<std::string>{"m2", "m1"}));  // an offset without a limit
  // The count covers the 20 rows of u1 alone, out of 40 in the table.
  EXPECT_EQ(context().count("Msg", Predicate::equals("sender", "u1")), 20);
}

// The store's upsert: find the first record by key ignoring case, else create one, then set
// every field.
void upsert(db::Context& context, const std::string& sender, const std::string& type,
            const std::string& body) {
  auto record = context.findFirst(
      "Msg", Predicate::equals("sender", sender, true) && Predicate::equals("msgType", type, true));
  // The record may be one created earlier in the same block and not yet saved; the lookup above
  // has to find that one too, or the block would make a duplicate.
  if (!record) record = context.create("Msg");
  record->set("sender", sender);
  record->set("msgType", type);
  record->set("body", body);
}

TEST_F(FetchTest, UpsertTwiceInOneBlockMakesOneRecord) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    upsert(context, "Ab12", "normalchat", "one");
    // Matches the record of the line above in both keys, ignoring case, and overwrites it. The
    // next call differs in msgType and so makes a second record, which gives the count of 2 below.
    upsert(context, "AB12", "NormalChat", "two");
    upsert(context, "Ab12", "groupchat", "other kind");
  }));
  // A second save has to find the record the first one stored, so the count stays at 2.
  ASSERT_TRUE(store_->saveAndWait(
      [](db::Context& context) { upsert(context, "ab12", "normalchat", "three"); }));
  EXPECT_EQ(context().count("Msg"), 2);
  auto record = context().findFirst("Msg", Predicate::equals("msgType", "normalchat", true));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->text("body"), "three");
  // The upsert writes its key fields as well, so the spelling of the last call replaces "AB12".
  EXPECT_EQ(record->text("sender"), "ab12");
}

TEST_F(FetchTest, ReadsInsideASaveSeeItsOwnChangesAsTheSameRecords) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    auto a = context.create("Msg");
    a->set("serial", 5);
    auto b = context.create("Msg");
    b->set("serial", 6);
  }));
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    auto five = context.findFirst("Msg", Predicate::equals("serial", 5));
    ASSERT_TRUE(five);
    // Compares pointers, not contents: within one context a row is represented by a single record
    // object, so a change made through one result is visible through every other.
    EXPECT_EQ(context.findFirst("Msg", Predicate::equals("serial", 5)), five);
    five->set("serial", 60);  // an update the next read must see
    auto created = context.create("Msg");
    created->set("serial", 70);
    // Neither match is in the file in this state: 60 is an unsaved update of the row stored with
    // 5, and 70 is a record not saved yet. The row with 6 stays out.
    auto big = context.findAll({"Msg", Predicate::greater("serial", 50), {{"serial", true}}});
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[0], five);
    EXPECT_EQ(big[1], created);
    // The record already has its id inside the block, before the save has finished.
    EXPECT_NE(created->objectId(), 0);

    // Three records exist at this point, with serials 60, 70 and 6. Deleting the last leaves 2 in
    // the count although the save is still open.
    context.deleteRecord(context.findFirst("Msg", Predicate::equals("serial", 6)));
    EXPECT_EQ(context.count("Msg"), 2);
    // The return value is the number of records deleted. The one hit is the record created in this
    // same block, which then reports itself deleted through the pointer held here.
    EXPECT_EQ(context.deleteAll("Msg", Predicate::greaterOrEqual("serial", 70)), 1);
    EXPECT_TRUE(created->isDeleted());
    EXPECT_EQ(context.count("Msg"), 1);
    EXPECT_EQ(context.deleteAll("Msg", Predicate::equals("serial", 12345)), 0);
  }));
  // Outside the save, only the row changed from 5 to 60 is left: 6 was deleted, and 70 was created
  // and deleted within one block.
  auto left = context().findAll({"Msg"});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->value("serial"), 60);
}

TEST_F(FetchTest, ValuesAreKeptAsTheAttributeTypeStoresThem) {
  struct Case {
    std::string attribute;
    base::Json set;
    base::Json value;
    std::string text;
  };
  // Each case gives what is set, what value() returns and what text() returns. A text attribute
  // turns numbers and true into text ("57", "1"). A number attribute takes numeric text, also with
  // spaces around it (" 12 " gives 12), but keeps "abc" as it is. The boolean attribute reads the
  // text "false" as false, and its own text is "0" or "1".
  const std::vector<Case> cases = {
      {"body", 57, "57", "57"},
      {"body", 2.5, "2.5", "2.5"},
      {"body", true, "1", "1"},
      {"body", nullptr, nullptr, ""},
      {"serial", "57", 57, "57"},
      {"serial", " 12 ", 12, "12"},
      {"serial", 3.0, 3, "3"},
      {"serial", true, 1, "1"},
      {"serial", "abc", "abc", "abc"},
      {"sendTime", "1781488800123", 1781488800123.0, "1781488800123"},
      {"sendTime", 42, 42.0, "42"},
      {"score", 0.25, 0.25, "0.25"},
      {"read", 1, true, "1"},
      {"read", "false", false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute + " = " + c.set.dump());
    db::RecordPtr record;
    ASSERT_TRUE(store_->saveAndWait([&](db::Context& context) {
      record = context.create("Msg");
      record->set(c.attribute, c.set);
      // The conversion has to happen on set, before the save, so the writer sees the same value
      // that a later reader gets from the file.
      EXPECT_EQ(record->value(c.attribute), c.value);
    }));
    // Read back from the file in a context that has never seen the record.
    store_->saveInFreshContextAndWait([&](db::Context& fresh) {
      auto all = fresh.findAll({"Msg"});
      ASSERT_FALSE(all.empty());
      // Every case adds a record and none is removed, so the newest one is the last in the list.
      // The id check below confirms that it is this case's record.
      auto stored = all.back();
      EXPECT_EQ(stored->objectId(), record->objectId());
      EXPECT_EQ(stored->value(c.attribute), c.value);
      // The type is compared on its own, so that 42 in place of 42.0, or 1 in place of true, fails
      // even if the two values compare as equal.
      EXPECT_EQ(stored->value(c.attribute).type(), c.value.type());
      EXPECT_EQ(stored->text(c.attribute), c.text);
      EXPECT_EQ(stored->dictionary()[c.attribute], c.value);
    });
  }
}

TEST_F(FetchTest, AnUndeclaredAttributeIsLoggedAndIgnored) {
  // The capture starts before the save and is emptied before it is switched off, so the text
  // examined below is what the save logged.
  base::log::setCapture(true);
  db::RecordPtr record;
  ASSERT_TRUE(store_->saveAndWait([&](db::Context& context) {
    record = context.create("Msg");
    record->set("body", "kept");
    // The unknown name must not fail the save: the block still returns true, and "body", set just
    // before, is stored.
    record->set("nosuch", "x");
  }));
  const std::string logged = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_NE(logged.find("nosuch"), std::string::npos);
  EXPECT_FALSE(record->dictionary().contains("nosuch"));
  EXPECT_EQ(record->value("nosuch"), nullptr);
  EXPECT_EQ(context().count("Msg", Predicate::equals("body", "kept")), 1);
}

// A read in place gives, for every attribute it reads, what the record of the row would: stored
// values as their types keep them, this context's changes not saved yet, no row it deleted; a
// read of some properties gives the others as unset, and one that names an undeclared attribute
// reads nothing.
TEST_F(FetchTest, ARowReadInPlaceGivesWhatItsRecordGives) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    for (int serial : {1, 2, 3}) {
      auto record = context.create("Msg");
      record->set("sender", fmt::format("P{}", serial));
      record->set("body", fmt::format("line {}", serial));
      record->set("serial", serial);
      // The half is exact in binary floating point, so the stored real can be compared for
      // equality.
      record->set("sendTime", 1781488800.5 + serial);
      record->set("read", serial % 2 == 1);
    }
  }));
  // The attributes msgType, receiveTime and score are never set above, so the comparison also
  // covers unset values.
  const std::vector<std::string> attributes = {"sender", "msgType", "body", "receiveTime",
                                               "serial", "sendTime", "score", "read"};
  struct Case {
    std::string name;
    std::vector<std::string> properties;
  };
  const std::vector<Case> cases = {
      {"every attribute", {}},
      {"some, in another order and one twice", {"serial", "body", "read", "body"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case saves what it changes. In the second one the row with serial 3 is already gone, so
    // its lookup comes back empty and that result is passed to deleteRecord; both cases go on with
    // two records.
    ASSERT_TRUE(store_->saveInFreshContextAndWait([&](db::Context& context) {
      auto two = context.findFirst("Msg", Predicate::equals("serial", 2));
      ASSERT_TRUE(two);
      two->set("body", "changed, not saved");
      context.deleteRecord(context.findFirst("Msg", Predicate::equals("serial", 3)));
      // Taken after the change and the deletion, in the same order as the request below, so the
      // nth row read in place can be compared with the nth record.
      const auto records = context.findAll({"Msg", Predicate::all(), {{"serial", true}}});
      ASSERT_EQ(records.size(), 2u);

      db::FetchRequest request{"Msg", Predicate::all(), {{"serial", true}}};
      request.properties = c.properties;
      size_t n = 0;
      context.forEach(request, [&](const db::Row& row) {
        // A failed ASSERT leaves only this callback, not the test. It stands before the index, so
        // a surplus row cannot read past the end of the records.
        ASSERT_LT(n, records.size());
        const db::Record& record = *records[n++];
        EXPECT_EQ(row.objectId(), record.objectId());
        for (const std::string& attribute : attributes) {
          SCOPED_TRACE(attribute);
          // Says whether the row should know the attribute. With the properties serial, body, read
          // and body, "sender" is expected as null and as empty text, while an empty list of
          // properties means all of them.
          const bool read = c.properties.empty() ||
                            std::find(c.properties.begin(), c.properties.end(), attribute) !=
                                c.properties.end() ||
                            (attribute == "body" && record.objectId() == two->objectId());
          EXPECT_EQ(row.value(attribute), read ? record.value(attribute) : base::Json(nullptr));
          EXPECT_EQ(row.text(attribute), read ? record.text(attribute) : "");
          // The same read by position, as a view of the text and as a number.
          const std::optional<size_t> position = row.position(attribute);
          ASSERT_TRUE(position);
          // Storage handed in for the view; it is declared outside the call so that it outlives
          // the comparison.
          std::string scratch;
          EXPECT_EQ(row.textViewAt(*position, scratch), row.text(attribute));
          const base::Json value = row.value(attribute);
          // Only a JSON number counts as one: serial 1 gives 1.0, while the boolean "read", a text
          // and an unset value all give nothing.
          EXPECT_EQ(row.numberAt(*position),
                    value.is_number() ? std::optional(value.get<double>()) : std::nullopt);
        }
      });
      // Catches rows left out, which the check inside the callback cannot see.
      EXPECT_EQ(n, records.size());
    }));
  }

  base::log::setCapture(true);
  db::FetchRequest undeclared{"Msg"};
  undeclared.properties = {"body", "nosuch"};
  int rows = 0;
  // The table still holds two rows, so a count of 0 means the whole read was refused because of
  // the one unknown name, although "body" is declared.
  context().forEach(undeclared, [&rows](const db::Row&) { ++rows; });
  const std::string logged = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_EQ(rows, 0);
  EXPECT_NE(logged.find("nosuch"), std::string::npos);
}

// A record of a read that names some properties holds those (and what the indexes hold) and reads
// the others from the file when first asked for, inside a save as outside one; a set of one not
// read is written whatever it held, also to unset or to the value the file holds. Once its
// context is gone the others read as unset, and the read says so.
TEST_F(FetchTest, ARecordReadForSomePropertiesReadsTheRestWhenAsked) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    for (int serial : {1, 2}) {
      auto record = context.create("Msg");
      record->set("sender", fmt::format("P{}", serial));
      record->set("msgType", "normalchat");
      record->set("body", fmt::format("line {}", serial));
      record->set("receiveTime", fmt::format("17814888000{}", serial));
      record->set("serial", serial);
      record->set("sendTime", 1781488800.5 + serial);
      record->set("score", 2.5 * serial);
      record->set("read", serial == 1);
    }
  }));
  const std::vector<std::string> attributes = {"sender", "msgType", "body", "receiveTime",
                                               "serial", "sendTime", "score", "read"};
  // What a read of every attribute gives, as it stood before the changes below.
  std::vector<base::Json> full;
  // Sorted by serial, so full[0] is the row with serial 1 and full[1] the one with serial 2. The
  // later reads use the same sort and are matched by index.
  for (const auto& record : context().findAll({"Msg", Predicate::all(), {{"serial", true}}}))
    full.push_back(record->dictionary());
  ASSERT_EQ(full.size(), 2u);
  db::FetchRequest some{"Msg", Predicate::all(), {{"serial", true}}};
  some.properties = {"body"};

  ASSERT_TRUE(store_->saveInFreshContextAndWait([&](db::Context& context) {
    const auto records = context.findAll(some);
    ASSERT_EQ(records.size(), 2u);
    // The first is changed before anything else is read: to unset, to what the file holds, and
    // to something new.
    records[0]->set("score", nullptr);
    records[0]->set("receiveTime", full[0]["receiveTime"]);
    records[0]->set("msgType", "sayHi");
    // The body came with the fetch; "read" and "sendTime" have to be fetched now. For the first
    // record this happens while it carries unsaved changes.
    for (size_t n = 0; n < records.size(); ++n) {
      for (const std::string& attribute : {std::string("body"), std::string("read"),
                                           std::string("sendTime")}) {
        SCOPED_TRACE(attribute);
        EXPECT_EQ(records[n]->value(attribute), full[n][attribute]);
      }
    }
    // Asking for the dictionary loads everything still missing, so it equals that of a record read
    // in full.
    EXPECT_EQ(records[1]->dictionary(), full[1]);
  }));
  const auto saved = context().findAll({"Msg", Predicate::all(), {{"serial", true}}});
  ASSERT_EQ(saved.size(), 2u);
  for (const std::string& attribute : attributes) {
    SCOPED_TRACE(attribute);
    // Only score and msgType differ from the earlier state. The receiveTime was set to its old
    // value, and the attributes never touched must keep what the file held instead of being
    // written as unset.
    const base::Json expected = attribute == "score"     ? base::Json(nullptr)
                                : attribute == "msgType" ? base::Json("sayHi")
                                                         : full[0][attribute];
    EXPECT_EQ(saved[0]->value(attribute), expected);
    EXPECT_EQ(saved[1]->value(attribute), full[1][attribute]);
  }

  db::RecordPtr kept;
  // The record is carried out of the block on purpose: the pointer keeps it alive after the
  // context it came from has ended.
  store_->saveInFreshContextAndWait(
      [&](db::Context& context) { kept = context.findAll(some).front(); });
  ASSERT_TRUE(kept);
  base::log::setCapture(true);
  EXPECT_EQ(kept->value("body"), full[0]["body"]);
  // The sender was not among the properties named, yet it is still there without a context,
  // because such a read also holds what the indexes hold.
  EXPECT_EQ(kept->value("sender"), full[0]["sender"]);
  // This row was stored with true, so null shows that the value could no longer be loaded; the log
  // line checked below tells that apart from an attribute that is really unset.
  EXPECT_EQ(kept->value("read"), base::Json(nullptr));
  const std::string logged = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_NE(logged.find("not in a context"), std::string::npos);
}

// A select's text is written once per shape of request and then reused: requests that differ only
// in what changes the text (a null value, a list of one value, a limit or an offset, the sort's
// direction, the columns read) each read their own rows, whichever of them ran before, and so do
// requests of one shape with other values.
TEST_F(FetchTest, RequestsOfSimilarShapesEachReadTheirOwnRows) {
  // "u1" and "U1" separate exact from case-blind comparisons, and the row with a null sender shows
  // how each predicate treats an unset value.
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    const std::vector<std::pair<base::Json, int>> rows = {
        {"u1", 1}, {"U1", 2}, {"u2", 3}, {nullptr, 4}, {"u3", 5}};
    for (const auto& [sender, serial] : rows) {
      auto record = context.create("Msg");
      record->set("sender", sender);
      record->set("serial", serial);
      record->set("body", fmt::format("m{}", serial));
    }
  }));
  using Bodies = std::vector<std::string>;
  // The defaults give a request with no order and no page; a limit of 0 means no limit.
  const auto some = [](Predicate predicate, std::vector<db::SortDescriptor> sort = {},
                       int64_t offset = 0, int64_t limit = 0) {
    return db::FetchRequest{"Msg", std::move(predicate), std::move(sort), offset, limit};
  };
  const std::vector<db::SortDescriptor> up = {{"serial", true}};
  const std::vector<db::SortDescriptor> down = {{"serial", false}};
  struct Case {
    std::string name;
    db::FetchRequest request;
    Bodies expected;
  };
  // An unset sender differs from any text, so "not equal" to u1 includes m4, and m2 too because
  // that comparison heeds case. A null inside a oneOf list matches nothing: {null, "u3"} finds m5
  // but not m4. An empty list finds no rows at all.
  const std::vector<Case> cases = {
      {"exact", some(Predicate::equals("sender", "u1")), {"m1"}},
      {"exact, another value", some(Predicate::equals("sender", "u2")), {"m3"}},
      {"ignoring case", some(Predicate::equals("sender", "U1", true)), {"m1", "m2"}},
      {"null", some(Predicate::equals("sender", nullptr)), {"m4"}},
      {"not null", some(Predicate::notEquals("sender", nullptr)), {"m1", "m2", "m3", "m5"}},
      {"not equal", some(Predicate::notEquals("sender", "u1")), {"m2", "m3", "m4", "m5"}},
      {"one of one", some(Predicate::oneOf("sender", {"u2"}, true)), {"m3"}},
      {"one of one and a null", some(Predicate::oneOf("sender", {nullptr, "u3"}, true)), {"m5"}},
      {"one of two", some(Predicate::oneOf("sender", {"u2", "u3"}, true)), {"m3", "m5"}},
      {"one of none", some(Predicate::oneOf("sender", {}, true)), {}},
      {"and", some(Predicate::equals("sender", "u1", true) && Predicate::less("serial", 2)), {"m1"}},
      {"or", some(Predicate::equals("sender", "u1") || Predicate::greater("serial", 4)),
       {"m1", "m5"}},
      {"less", some(Predicate::less("serial", 3)), {"m1", "m2"}},
      {"greater", some(Predicate::greater("serial", 3)), {"m4", "m5"}},
      {"ascending, limit", some(Predicate::all(), up, 0, 2), {"m1", "m2"}},
      {"descending, limit", some(Predicate::all(), down, 0, 2), {"m5", "m4"}},
      {"descending, offset", some(Predicate::all(), down, 3), {"m2", "m1"}},
      {"descending, offset and limit", some(Predicate::all(), down, 1, 2), {"m4", "m3"}},
      {"descending, no page", some(Predicate::all(), down), {"m5", "m4", "m3", "m2", "m1"}},
  };
  // Twice through, so that every request also runs after every other one.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{}, round {}", c.name, round));
      Bodies found = bodies(context().findAll(c.request));
      // Without a sort the order of the rows is not part of the contract, so they are put in the
      // order of the expected list. Sorted requests are compared as they come.
      if (c.request.sort.empty()) std::sort(found.begin(), found.end());
      EXPECT_EQ(found, c.expected);
      // Read in place: all columns, then only some.
      for (const std::vector<std::string>& properties :
           {std::vector<std::string>{}, std::vector<std::string>{"serial", "body"}}) {
        // Only the columns change here; the predicate, sort and page stay, so the same rows must
        // come back in the same order.
        db::FetchRequest request = c.request;
        request.properties = properties;
        Bodies read;
        context().forEach(request, [&read](const db::Row& row) {
          read.push_back(row.text("body"));
          // Ties two columns of one row together: if a reused select were read with the column
          // positions of another, body and serial would no longer agree.
          EXPECT_EQ(row.text("body"), "m" + row.text("serial"));
        });
        if (c.request.sort.empty()) std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.expected);
      }
    }
  }
}

}  // namespace

}  // namespace fetch_test
