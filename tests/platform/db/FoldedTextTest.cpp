/*
 * Follows the folded copy of case-blind text attributes from the write of a record to the column
 * in the file, the index and the lookup. The checks look from two sides: through the store, and
 * from outside it with a plain SQLite connection or the stock shell, which know none of the
 * store's own functions. The later tests start from a file in the earlier layout, or let an older
 * and a newer model take turns on one file, and expect case-blind lookups to stay correct.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "FileChecks.h"
#include "StoreFixture.h"
#include "base/Log.h"
#include "base/Text.h"
#include "db/Predicate.h"

namespace folded_text_test {

namespace {

using db::Predicate;

// Fails the test when the stock shell is missing, rather than passing without looking.
bool haveShell() {
  // Runs a trivial query on an in-memory database, so only the presence of the shell is tested and
  // no file is touched.
  const auto run = dbtest::sqliteShell(":memory:", "SELECT 1");
  EXPECT_EQ(run.status, 0) << "the stock sqlite3 shell does not run (./setup installs the "
                              "\"sqlite3\" package): "
                           << run.output;
  return run.status == 0;
}

// A single text result of a query on the file (empty when none), through a plain connection.
std::string rawValue(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // Opened for reading only, so looking at the file cannot change what the test is checking.
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    // The error is returned as the result, so a broken query shows up as a mismatch with its
    // message in the test output.
    result = std::string("error: ") + sqlite3_errmsg(db);
  } else if (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    // Copied into the string before the statement is finalized, because SQLite's pointer is not
    // valid after that. A null column becomes the word NULL, which differs from the empty result
    // for no row.
    result = text ? reinterpret_cast<const char*>(text) : "NULL";
  }
  // Has to come before the close: SQLite refuses to close a connection that still has an open
  // statement.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

class FoldedTextTest : public dbtest::StoreTest {
 protected:
  std::string foldedSenderOf(const std::string& body) {
    // The body is placed in the SQL as it is, so it must not contain a single quote. Only the
    // first row is read, so each body should be unique.
    return rawValue(store_->path(),
                    "SELECT \"_folded_sender\" FROM Msg WHERE body = '" + body + "'");
  }
};

TEST_F(FoldedTextTest, TheRowKeepsTheFoldedTextOfItsCaseBlindAttributes) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    for (const char* sender : {"ǍLEX Ab", "Straße", "ID-42"}) {
      auto record = context.create("Msg");
      record->set("sender", sender);
      // The body repeats the original sender and stays fixed, so the row can still be found after
      // its sender has changed.
      record->set("body", sender);
    }
    context.create("Msg")->set("body", "no sender");
  }));
  for (const char* sender : {"ǍLEX Ab", "Straße", "ID-42"}) {
    // The expected text comes from the same function the store's side is measured by, so this
    // holds the column to base::foldCase and not to a list of foldings kept here.
    EXPECT_EQ(foldedSenderOf(sender), base::foldCase(sender)) << sender;
  }
  EXPECT_EQ(foldedSenderOf("no sender"), "NULL");
  // Only case-blind attributes have a folded column.
  EXPECT_EQ(rawValue(store_->path(),
                     "SELECT group_concat(name, ' ') FROM pragma_table_info('Msg') "
                     "WHERE name LIKE '\\_%' ESCAPE '\\'"),
            "_pk _folded_sender _folded_msgType");

  // A change of the value changes its folded text in the same write; so does unsetting it.
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    context.findFirst("Msg", Predicate::equals("body", "ID-42"))->set("sender", "ÉCOLE");
    context.findFirst("Msg", Predicate::equals("body", "Straße"))->set("sender", nullptr);
  }));
  EXPECT_EQ(foldedSenderOf("ID-42"), base::foldCase("ÉCOLE"));
  EXPECT_EQ(foldedSenderOf("Straße"), "NULL");
  EXPECT_EQ(context().count("Msg", Predicate::equals("sender", "école", true)), 1);
  EXPECT_EQ(context().count("Msg", Predicate::equals("sender", "id-42", true)), 0);
  // Of the four rows one still folds to "ǎlex ab". The other three count as different: "ÉCOLE" and
  // the two without a sender.
  EXPECT_EQ(context().count("Msg", Predicate::notEquals("sender", "ǎlex ab", true)), 3);
}

TEST_F(FoldedTextTest, ACaseBlindComparisonOfAnotherAttributeIsRefused) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    context.create("Msg")->set("body", "Hello");
  }));
  base::log::setCapture(true);
  const auto found = context().findAll({"Msg", Predicate::equals("body", "hello", true)});
  // Refusal gives 0 even here, where "Hello" does differ from "x". The negated comparison must not
  // turn into a match of everything.
  const int64_t counted = context().count("Msg", Predicate::notEquals("body", "x", true));
  const std::string logged = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(counted, 0);
  EXPECT_NE(logged.find("Msg.body is not declared case-blind"), std::string::npos) << logged;
  // Comparisons with case, and of numbers, need no declaration.
  EXPECT_EQ(context().count("Msg", Predicate::equals("body", "Hello")), 1);
}

TEST_F(FoldedTextTest, TheStockShellChecksAndWritesTheFile) {
  // haveShell has already recorded the failure, so this return does not let the test pass
  // unnoticed.
  if (!haveShell()) return;
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) {
    auto record = context.create("Msg");
    record->set("sender", "Ab12");
    record->set("msgType", "normalchat");
    record->set("body", "by the store");
  }));
  const auto path = store_->path();
  auto check = dbtest::sqliteShell(path, "PRAGMA integrity_check");
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output, "ok");

  // Writes that touch every index of the table.
  auto write = dbtest::sqliteShell(
      path,
      "INSERT INTO Msg (sender, msgType, body, serial) VALUES ('Cd34', 'x', 'by the shell', 3); "
      "UPDATE Msg SET serial = 9 WHERE body = 'by the store'; "
      "DELETE FROM Msg WHERE body = 'by the shell'; "
      "INSERT INTO Msg (body) VALUES ('kept');");
  EXPECT_EQ(write.status, 0);
  EXPECT_EQ(write.output, "");
  EXPECT_EQ(dbtest::sqliteShell(path, "PRAGMA integrity_check").output, "ok");
  // The store's row and "kept" remain, since the shell deleted the other row it had inserted.
  EXPECT_EQ(context().count("Msg"), 2);
  // The shell changed only the serial, so the folded sender written by the store still matches
  // "AB12". The serial was unset when the store saved the record, so 9 can only come from the
  // shell's write.
  auto edited = context().findFirst("Msg", Predicate::equals("sender", "AB12", true));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->value("serial"), 9);
}

// A file as the store made it before folded columns: the index of each text attribute twice,
// once as stored and once through the store's own SQL function zfold(), which a connection
// without that function can neither check nor write.
void makeFileOfTheOldSchema(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Must be registered before the script below, which builds an index on zfold. SQLite accepts
  // only functions marked deterministic in an index.
  sqlite3_create_function_v2(
      db, "zfold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
      [](sqlite3_context* context, int, sqlite3_value** arguments) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
        // Null stays null, so a row without a sender has no folded text.
        if (text == nullptr) return sqlite3_result_null(context);
        const std::string folded = base::foldCase(text);
        // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because the string is
        // destroyed when the function returns.
        sqlite3_result_text(context, folded.c_str(), static_cast<int>(folded.size()),
                            SQLITE_TRANSIENT);
      },
      nullptr, nullptr, nullptr);
  char* message = nullptr;
  // The rows r1 and r2 differ only in the case of their sender and msgType, r3 needs folding
  // beyond ASCII, and r4 has no sender. The sender carries both kinds of index, the serial only
  // the plain one.
  const int result = sqlite3_exec(db, R"sql(
    PRAGMA journal_mode=WAL;
    CREATE TABLE "_meta" (key TEXT PRIMARY KEY, value TEXT);
    INSERT INTO "_meta" VALUES ('model', 'LocalStore'), ('version', '1');
    CREATE TABLE "Msg" ("_pk" INTEGER PRIMARY KEY AUTOINCREMENT, "sender" TEXT, "msgType" TEXT,
      "body" TEXT, "receiveTime" TEXT, "serial" INTEGER, "sendTime" REAL, "score" REAL,
      "read" INTEGER);
    INSERT INTO "Msg" (sender, msgType, body, serial) VALUES
      ('Ab12', 'normalchat', 'r1', 1), ('aB12', 'NormalChat', 'r2', 2),
      ('Ǎlex', 'groupchat', 'r3', 3), (NULL, 'sayHi', 'r4', 4);
    CREATE INDEX "_index.Msg.sender" ON "Msg" ("sender");
    CREATE INDEX "_folded.Msg.sender" ON "Msg" (zfold("sender"));
    CREATE INDEX "_index.Msg.serial" ON "Msg" ("serial");
  )sql",
                                  nullptr, nullptr, &message);
  EXPECT_EQ(result, SQLITE_OK) << (message ? message : "");
  // The message belongs to SQLite and is freed with its own function, which does nothing for the
  // null left by a successful run.
  sqlite3_free(message);
  sqlite3_close(db);
}

// Holds only the model and opens no store, since each test first decides what the file contains
// and which model opens it.
class OldSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override { model_.addEntity(dbtest::messageEntity()); }
  void TearDown() override { dbtest::removeStoreFiles(); }
  db::Model model_{"LocalStore"};
};

TEST_F(OldSchemaTest, AFileOfTheOldSchemaMigratesAndItsCaseBlindLookUpsFindTheRows) {
  const auto path = dbtest::storePath();
  makeFileOfTheOldSchema(path);
  const bool shell = haveShell();
  if (shell) {
    // The shell lacks zfold and so cannot verify the index built on it. This shows that the file
    // really starts in the state the migration has to remove.
    EXPECT_NE(dbtest::sqliteShell(path, "PRAGMA integrity_check").output, "ok");
  }

  std::string error;
  // Opening the store is what migrates the file; the lookups below need no further step.
  auto store = db::Store::open(path, model_, &error);
  ASSERT_TRUE(store) << error;
  auto& context = store->currentContext();
  const auto bodies = [&](const Predicate& predicate) {
    std::vector<std::string> result;
    for (const auto& record : context.findAll({"Msg", predicate})) {
      result.push_back(record->text("body"));
    }
    return result;
  };
  // These rows were written without folded columns, so finding both spellings shows that the
  // migration filled the columns for existing rows.
  EXPECT_EQ(bodies(Predicate::equals("sender", "AB12", true)),
            (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(bodies(Predicate::equals("sender", "ǎLEX", true)), (std::vector<std::string>{"r3"}));
  EXPECT_EQ(bodies(Predicate::equals("msgType", "NORMALCHAT", true)),
            (std::vector<std::string>{"r1", "r2"}));
  // Both r1 and r2 fold to "ab12" and drop out; r4 stays in because an unset sender is different
  // from any text.
  EXPECT_EQ(bodies(Predicate::notEquals("sender", "ab12", true)),
            (std::vector<std::string>{"r3", "r4"}));
  // A comparison with case still works on the text as stored and tells r2 from r1.
  EXPECT_EQ(bodies(Predicate::equals("sender", "aB12")), (std::vector<std::string>{"r2"}));
  // The right rows could also come from a scan of the table, so the plan is checked too: the
  // lookup has to go through the index on the folded column.
  EXPECT_NE(dbtest::queryPlan(*store, {"Msg", Predicate::equals("sender", "x", true)})
                .find("USING INDEX _index.Msg.sender (_folded_sender=?)"),
            std::string::npos);

  // Nothing in the file calls a function of the store any more, and each index is there once.
  EXPECT_EQ(rawValue(path, "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%zfold%'"), "0");
  // The inner select sorts by name so that the joined text is predictable. The sender's index
  // keeps its name but now covers the folded column, and the separate folded index is gone.
  EXPECT_EQ(rawValue(path,
                     "SELECT group_concat(sql, '; ') FROM (SELECT sql FROM sqlite_master "
                     "WHERE type = 'index' ORDER BY name)"),
            "CREATE INDEX \"_index.Msg.sender\" ON \"Msg\" (\"_folded_sender\"); "
            "CREATE INDEX \"_index.Msg.serial\" ON \"Msg\" (\"serial\")");
  EXPECT_EQ(rawValue(path, "SELECT value FROM _meta WHERE key = 'version'"),
            std::to_string(model_.version()));

  // Rows written after the migration are found alongside the migrated ones.
  ASSERT_TRUE(store->saveAndWait([](db::Context& context) {
    auto record = context.create("Msg");
    record->set("sender", "AB12");
    record->set("body", "r5");
  }));
  EXPECT_EQ(bodies(Predicate::equals("sender", "ab12", true)),
            (std::vector<std::string>{"r1", "r2", "r5"}));
  // Closed first, so the shell's check and its update run without the store's connection to the
  // file.
  store->close();
  if (shell) {
    EXPECT_EQ(dbtest::sqliteShell(path, "PRAGMA integrity_check").output, "ok");
    EXPECT_EQ(dbtest::sqliteShell(path, "UPDATE Msg SET serial = 7 WHERE body = 'r1'").status, 0);
  }
}

TEST_F(OldSchemaTest, AnOlderModelKeepsTheFoldedColumnsOfANewerOneTrue) {
  const auto path = dbtest::storePath();
  db::Model older("LocalStore");
  // Both models describe the same entity in the same file; only the third value of "sender", which
  // declares it case-blind, is missing here.
  older.addEntity({"Msg", {{"sender", db::Type::Text}, {"body", db::Type::Text}}, {}});
  db::Model newer("LocalStore");
  newer.addEntity({"Msg", {{"sender", db::Type::Text, true}, {"body", db::Type::Text}}, {}});

  std::string error;
  auto store = db::Store::open(path, newer, &error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->saveAndWait([](db::Context& context) {
    auto record = context.create("Msg");
    record->set("sender", "Ab12");
    record->set("body", "first");
  }));
  // Closed by hand because the assignment below opens the next store before it lets go of the old
  // one, and the two models should not have the file open together.
  store->close();

  // The older model has no use for the folded column, but its writes keep it up to date.
  store = db::Store::open(path, older, &error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->saveAndWait([](db::Context& context) {
    // The file holds a single record, so findFirst without a predicate gets the one written under
    // the newer model. This covers an update, and the next line an insert.
    context.findFirst("Msg")->set("sender", "Ǎlex");
    context.create("Msg")->set("sender", "CD34");
  }));
  store->close();

  store = db::Store::open(path, newer, &error);
  ASSERT_TRUE(store) << error;
  auto& context = store->currentContext();
  // A folded column left behind by the older model would still answer to "ab12" and miss both new
  // texts. The counts 1, 1 and 0 rule that out for the changed row and the added one.
  EXPECT_EQ(context.count("Msg", Predicate::equals("sender", "ǎLEX", true)), 1);
  EXPECT_EQ(context.count("Msg", Predicate::equals("sender", "cd34", true)), 1);
  EXPECT_EQ(context.count("Msg", Predicate::equals("sender", "ab12", true)), 0);
  store->close();
}

}  // namespace

}  // namespace folded_text_test
