#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "StoreFixture.h"

namespace store_file_test {

namespace {

using db::Predicate;

unsigned modeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

// A single text result of a query on the file, through a connection of its own.
std::string rawQuery(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    result = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

std::shared_ptr<db::Store> openWith(const std::filesystem::path& path, const db::Model& model) {
  std::string error;
  auto store = db::Store::open(path, model, &error);
  EXPECT_TRUE(store) << error;
  return store;
}

bool addMessage(db::Store& store, const std::string& body) {
  return store.saveAndWait([&](db::Context& context) { context.create("Msg")->set("body", body); });
}

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override { model_.addEntity(dbtest::messageEntity()); }
  void TearDown() override { dbtest::removeStoreFiles(); }
  db::Model model_{"LocalStore"};
};

TEST_F(StoreFileTest, TheFileIsPrivateAndInWalMode) {
  const auto path = dbtest::storePath();
  auto store = openWith(path, model_);
  ASSERT_TRUE(store);
  ASSERT_TRUE(addMessage(*store, "x"));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(modeOf(path.parent_path()), 0700u);
  EXPECT_EQ(modeOf(path.string() + "-wal"), 0600u);
  EXPECT_EQ(rawQuery(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(rawQuery(path, "SELECT value FROM _meta WHERE key = 'model'"), "LocalStore");
  EXPECT_EQ(rawQuery(path, "SELECT value FROM _meta WHERE key = 'version'"),
            std::to_string(model_.version()));
  store->close();

  // A file that others could read is made private when opened.
  ::chmod(path.c_str(), 0644);
  store = openWith(path, model_);
  EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(StoreFileTest, ReopeningAndSwitchingFilesKeepEachFilesRows) {
  const auto first = dbtest::storePath("42.sqlite");
  const auto second = dbtest::storePath("43.sqlite");
  auto store = openWith(first, model_);
  ASSERT_TRUE(addMessage(*store, "of 42"));
  store->close();

  store = openWith(second, model_);
  EXPECT_EQ(store->currentContext().count("Msg"), 0);
  ASSERT_TRUE(addMessage(*store, "of 43"));
  store->close();

  store = openWith(first, model_);
  auto rows = store->currentContext().findAll({"Msg"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->text("body"), "of 42");
  store->close();
  store = openWith(second, model_);
  EXPECT_EQ(store->currentContext().count("Msg", Predicate::equals("body", "of 43")), 1);
  EXPECT_EQ(store->currentContext().count("Msg"), 1);
}

TEST_F(StoreFileTest, ANewerModelAddsToAnOlderFileWithoutLoss) {
  const auto path = dbtest::storePath();
  db::Model v1("LocalStore");
  v1.addEntity({"Msg", {{"sender", db::Type::Text}, {"body", db::Type::Text}}, {"sender"}});
  auto store = openWith(path, v1);
  ASSERT_TRUE(store->saveAndWait([](db::Context& context) {
    for (const char* sender : {"Ab12", "cd34"}) {
      auto record = context.create("Msg");
      record->set("sender", sender);
      record->set("body", std::string("from ") + sender);
    }
  }));
  store->close();

  db::Model v2("LocalStore");
  v2.addEntity({"Msg", {{"sender", db::Type::Text, true}, {"body", db::Type::Text}}, {"sender"}});
  v2.addEntity({"Msg", {{"unRead", db::Type::Integer}}, {"unRead"}});
  v2.addEntity({"Note", {{"title", db::Type::Text}, {"at", db::Type::Date}}, {}});
  ASSERT_NE(v1.version(), v2.version());
  store = openWith(path, v2);
  ASSERT_TRUE(store);
  auto& context = store->currentContext();
  auto old = context.findFirst("Msg", Predicate::equals("sender", "AB12", true));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->text("body"), "from Ab12");
  EXPECT_EQ(old->value("unRead"), nullptr);
  ASSERT_TRUE(store->saveAndWait([](db::Context& context) {
    context.findFirst("Msg", Predicate::equals("sender", "cd34"))->set("unRead", "3");
    auto note = context.create("Note");
    note->set("title", "new entity");
    note->set("at", 1781488800.5);
  }));
  EXPECT_EQ(context.count("Msg", Predicate::greater("unRead", "2")), 1);
  EXPECT_EQ(context.count("Note"), 1);
  EXPECT_EQ(rawQuery(path, "SELECT value FROM _meta WHERE key = 'version'"),
            std::to_string(v2.version()));
  store->close();

  // The older model still opens the file, and its writes leave the newer columns alone.
  store = openWith(path, v1);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->saveAndWait([](db::Context& context) {
    context.findFirst("Msg", Predicate::equals("sender", "cd34"))->set("body", "edited by v1");
  }));
  store->close();
  store = openWith(path, v2);
  auto edited = store->currentContext().findFirst("Msg", Predicate::equals("sender", "cd34"));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->text("body"), "edited by v1");
  EXPECT_EQ(edited->value("unRead"), 3);
  EXPECT_EQ(store->currentContext().findFirst("Note")->value("at"), 1781488800.5);
}

TEST_F(StoreFileTest, FilesThatCannotServeAreRefusedWithAReason) {
  const auto path = dbtest::storePath();
  openWith(path, model_)->close();
  db::Model other("OtherStore");
  other.addEntity(dbtest::messageEntity());
  std::string error;
  EXPECT_FALSE(db::Store::open(path, other, &error));
  EXPECT_NE(error.find("LocalStore"), std::string::npos) << error;

  const auto folder = dbtest::storePath("a-folder.sqlite");
  std::filesystem::create_directories(folder);
  error.clear();
  EXPECT_FALSE(db::Store::open(folder, model_, &error));
  EXPECT_FALSE(error.empty());

  const auto garbage = dbtest::storePath("garbage.sqlite");
  std::ofstream(garbage) << std::string(4096, 'x');
  error.clear();
  EXPECT_FALSE(db::Store::open(garbage, model_, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

}  // namespace store_file_test
