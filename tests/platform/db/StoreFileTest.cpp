#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "StoreFixture.h"
#include "base/Queue.h"
#include "support/JournalState.h"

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

// Commits until the journal holds at least `pages`, or stops starting over; how many commits
// that took (at most `most`).
int commitUntilTheJournalHolds(db::Store& store, const std::filesystem::path& path, uint32_t pages,
                               int most) {
  const std::string body(6000, 'x');
  int saved = 0;
  while (test::journalState(path).pages < pages && saved < most) {
    if (!addMessage(store, body)) break;
    ++saved;
  }
  return saved;
}

// A commit that fills the journal leaves copying it back into the file (a synced copy of
// hundreds of pages, many times a commit) to the queue it runs on, after the work under way: the
// message the commit stored goes out, or is announced, first.
TEST_F(StoreFileTest, ACommitThatFillsTheJournalLeavesTheCopyToItsQueueAfterTheWorkUnderWay) {
  const auto path = dbtest::storePath();
  auto store = openWith(path, model_);
  ASSERT_TRUE(store);
  auto queue = base::Queue::createSerial("test.store");
  const uint32_t filled = db::Connection::kCheckpointPages;
  test::JournalState during;
  queue->sync([&] {
    commitUntilTheJournalHolds(*store, path, filled, 2000);
    during = test::journalState(path);
  });
  EXPECT_GE(during.pages, filled) << "a commit copied the journal back and it started over";
  EXPECT_EQ(during.copied, 0u) << "a commit copied " << during.copied << " pages back";

  // The queue's next turn comes after the copy it was handed.
  queue->sync([] {});
  const test::JournalState after = test::journalState(path);
  EXPECT_EQ(after.pages, during.pages);
  EXPECT_EQ(after.copied, after.pages);

  // The next commit starts the journal over.
  queue->sync([&] { ASSERT_TRUE(addMessage(*store, "y")); });
  EXPECT_LT(test::journalState(path).pages, during.pages);
  store->close();
}

// Where nobody comes back to the copy soon, the commits make it: a run of commits that does not
// return to its queue copies a few commits after the copy fell due, and a thread that runs no
// queue copies as soon as the journal is full.
TEST_F(StoreFileTest, TheCommitsCopyTheJournalBackWhereNoQueueComesBackToIt) {
  const auto path = dbtest::storePath();
  auto store = openWith(path, model_);
  ASSERT_TRUE(store);
  auto queue = base::Queue::createSerial("test.store");
  std::vector<uint32_t> grown;
  queue->sync([&] {
    const std::string body(6000, 'x');
    for (int saved = 0; saved < 3000; ++saved) {
      ASSERT_TRUE(addMessage(*store, body));
      const uint32_t pages = test::journalState(path).pages;
      if (!grown.empty() && pages < grown.back()) break;  // started over: a commit copied it
      grown.push_back(pages);
    }
  });
  ASSERT_FALSE(grown.empty());
  const auto due = std::find_if(grown.begin(), grown.end(), [](uint32_t pages) {
    return pages >= uint32_t(db::Connection::kCheckpointPages);
  });
  ASSERT_NE(due, grown.end()) << "the journal never filled";
  // The commit that filled it, and the ones after it up to the one that copied.
  EXPECT_EQ(grown.end() - due, db::Connection::kCommitsWhileDue + 1)
      << "commits after the copy fell due: " << (grown.end() - due) << ", journal at "
      << grown.back() << " pages";

  std::thread plain([&] {
    const std::string body(6000, 'x');
    uint32_t top = 0;
    for (int saved = 0; saved < 1000; ++saved) {
      ASSERT_TRUE(addMessage(*store, body));
      const uint32_t pages = test::journalState(path).pages;
      if (pages < top) break;
      top = pages;
    }
    EXPECT_GE(top, uint32_t(db::Connection::kCheckpointPages));
    EXPECT_LT(top, uint32_t(db::Connection::kCheckpointPages) + 50)
        << "a commit on a thread without a queue left the copy to nobody";
  });
  plain.join();
  store->close();
}

}  // namespace

}  // namespace store_file_test
