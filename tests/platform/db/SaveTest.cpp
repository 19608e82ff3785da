/*
 * Exercises the save calls of a store against a real SQLite file: which thread a block runs on,
 * what a failure undoes, how nested saves share a transaction and which commits are synced. A test
 * hands a block to the store, the block edits the context it is given, and the result comes back
 * as a return value, an error string or a completion. Asynchronous saves need
 * base::drainAllLoops() before their results are read and before the locals their lambdas hold by
 * reference go out of scope.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "StoreFixture.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "support/JournalWatch.h"

namespace save_test {

namespace {

using db::Predicate;

// What a completion reported. It counts calls rather than noting one, so that a completion run
// twice fails a test just as a missing one does.
struct Report {
  int calls = 0;
  bool saved = false;
  std::string error;
  bool onMain = false;
};

// The completion keeps a reference to the report, so the report has to outlive the draining that
// delivers it.
db::Store::Completion recordInto(Report& report) {
  return [&report](bool saved, std::string error) {
    ++report.calls;
    report.saved = saved;
    report.error = std::move(error);
    report.onMain = base::Queue::main().isCurrent();
  };
}

// Only changes the context; whether the record reaches the file is up to the save around it.
void createMessage(db::Context& context, const std::string& body) {
  context.create("Msg")->set("body", body);
}

// Runs SQL on the file through a plain connection of its own that never waits for a lock.
std::string rawExec(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* message = nullptr;
  const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // An empty string means success. The text is copied here because SQLite's own message is freed
  // on the next line; without a message the result code supplies the words.
  std::string error = result == SQLITE_OK ? "" : (message ? message : sqlite3_errstr(result));
  sqlite3_free(message);
  // Closing also rolls back a transaction that a failed script left open, so a refused BEGIN ...
  // COMMIT does not linger.
  sqlite3_close(db);
  return error;
}

class SaveTest : public dbtest::StoreTest {};

TEST_F(SaveTest, SaveAsyncOnTheMainThreadRunsLaterAndReportsOnTheMainQueue) {
  // `saved` and `added` are separate because a save can succeed without adding a row: setting a
  // body to its own value gives true and 0.
  struct Case {
    std::string name;
    std::function<void(db::Context&)> block;
    bool saved;
    std::string error;
    int64_t added;
  };
  // The cases share one store and run in order: the one that rewrites a body needs the row that
  // "changes" left behind.
  const std::vector<Case> cases = {
      {"changes", [](db::Context& c) { createMessage(c, "a"); }, true, "", 1},
      {"reads only", [](db::Context& c) { c.count("Msg"); }, false, "", 0},
      {"created then deleted", [](db::Context& c) { c.deleteRecord(c.create("Msg")); }, false, "",
       0},
      {"same values count as a change",
       [](db::Context& c) {
         auto record = c.findFirst("Msg");
         record->set("body", record->value("body"));
       },
       true, "", 0},
      {"throws",
       [](db::Context& c) {
         // The record exists in the context before the throw, so an `added` of 0 shows that it was
         // discarded.
         createMessage(c, "lost");
         throw std::runtime_error("boom");
       },
       false, "the save block threw: boom", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows of earlier cases stay in the store, so each case is measured against the count it
    // started from.
    const int64_t before = context().count("Msg");
    Report report;
    bool ran = false;
    bool ranOnMain = false;
    store_->saveAsync(
        [&](db::Context& context) {
          ran = true;
          // On the main thread the block gets that thread's own context, not a fresh one;
          // comparing addresses proves it.
          ranOnMain = base::RunLoop::main().isCurrent() && &context == &store_->currentContext();
          c.block(context);
        },
        recordInto(report));
    // Has to be checked before draining: it shows that saveAsync only queued the block.
    EXPECT_FALSE(ran);
    base::drainAllLoops();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(report.calls, 1);
    EXPECT_TRUE(report.onMain);
    EXPECT_EQ(report.saved, c.saved);
    EXPECT_EQ(report.error, c.error);
    EXPECT_EQ(context().count("Msg"), before + c.added);
    // Changes left over from a failed case would otherwise go out with the next case's save.
    EXPECT_FALSE(context().hasChanges());
  }
}

TEST_F(SaveTest, ASaveTheFileRefusesRollsBackTheWholeBlock) {
  // The trigger refuses only the body 'boom', so one block can hold an insert that succeeds and
  // one that fails.
  ASSERT_EQ(rawExec(store_->path(),
                    "CREATE TRIGGER refuse BEFORE INSERT ON Msg WHEN NEW.body = 'boom' "
                    "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END;"),
            "");
  // Declared outside the block so that the record can be examined after the rollback.
  db::RecordPtr fine;
  Report report;
  store_->saveAsync(
      [&](db::Context& context) {
        fine = context.create("Msg");
        fine->set("body", "fine");
        EXPECT_EQ(context.count("Msg"), 1);  // written into the transaction already
        // The first message is already in the transaction when this one is refused, so the
        // rollback has to undo a row really written.
        createMessage(context, "boom");
      },
      recordInto(report));
  base::drainAllLoops();
  EXPECT_EQ(report.calls, 1);
  EXPECT_FALSE(report.saved);
  EXPECT_NE(report.error.find("refused by trigger"), std::string::npos) << report.error;
  EXPECT_EQ(context().count("Msg"), 0);
  // The row is gone, so the record must not go on carrying an id for it.
  EXPECT_EQ(fine->objectId(), 0);
  EXPECT_FALSE(context().hasChanges());

  std::string error;
  // The same refusal through the synchronous call, which hands the reason back through the pointer
  // instead of a completion.
  EXPECT_FALSE(
      store_->saveAndWait([](db::Context& context) { createMessage(context, "boom"); }, &error));
  EXPECT_NE(error.find("refused by trigger"), std::string::npos);
  // The context goes on working after failures.
  EXPECT_TRUE(store_->saveAndWait([](db::Context& context) { createMessage(context, "after"); }));
  // Only "after" is stored: "fine" and both "boom" messages were rolled back.
  EXPECT_EQ(context().count("Msg"), 1);
}

TEST_F(SaveTest, AFailedSaveLeavesNoTransactionOpen) {
  const auto throwing = [](db::Context& context) {
    createMessage(context, "lost");
    // An int is not a std::exception, so catching only those would let it escape from the save
    // instead of giving false.
    throw 7;
  };
  EXPECT_FALSE(store_->saveAndWait(throwing));
  EXPECT_FALSE(store_->saveInFreshContextAndWait(throwing));
  // Another writer gets the write lock at once (its busy timeout is zero).
  EXPECT_EQ(
      rawExec(store_->path(), "BEGIN IMMEDIATE; INSERT INTO Msg (body) VALUES ('raw'); COMMIT;"),
      "");
  // The one row is the raw insert; both "lost" messages are gone, and the main context sees what a
  // foreign connection committed.
  EXPECT_EQ(context().count("Msg"), 1);
  EXPECT_EQ(context().findFirst("Msg")->text("body"), "raw");
}

TEST_F(SaveTest, AClosedStoreFailsSafely) {
  Report report;
  bool ran = false;
  // The block is only queued here, so the close on the next line comes before its turn.
  store_->saveAsync([&](db::Context&) { ran = true; }, recordInto(report));
  store_->close();
  base::drainAllLoops();
  EXPECT_FALSE(ran);
  // The block is dropped but its completion still runs, once, so a caller waiting for the answer
  // gets one.
  EXPECT_EQ(report.calls, 1);
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(report.error, "the store is closed");

  std::string error;
  EXPECT_FALSE(store_->saveAndWait([](db::Context& c) { createMessage(c, "x"); }, &error));
  EXPECT_EQ(error, "the store is closed");
  EXPECT_FALSE(store_->saveInFreshContextAndWait([](db::Context& c) { createMessage(c, "x"); }));
  // After the close the context still answers: reads find nothing and create() still returns a
  // record that can be written to, though no save will store it.
  EXPECT_TRUE(context().findAll({"Msg"}).empty());
  EXPECT_EQ(context().count("Msg"), 0);
  auto record = context().create("Msg");
  ASSERT_TRUE(record);
  record->set("body", "never saved");
  EXPECT_FALSE(store_->isOpen());
}

TEST_F(SaveTest, SaveAsyncElsewhereRunsOnTheStoreQueueAndReportsOnTheMainQueue) {
  auto caller = base::Queue::createSerial("com.dispatch.xmpphelper");
  Report report;
  std::string ranOn;
  // The call has to come from a queue other than the main one, since saveAsync picks where to run
  // the block by its caller.
  caller->async([&] {
    store_->saveAsync(
        [&](db::Context& context) {
          const base::Queue* queue = base::Queue::current();
          // Outside a queue current() gives null; the placeholder text then shows up in the
          // failure message.
          ranOn = queue ? queue->label() : "no queue";
          createMessage(context, "from elsewhere");
        },
        recordInto(report));
  });
  // Drains the whole chain: the caller's queue, the store's queue that runs the block, and the
  // main queue that gets the completion.
  base::drainAllLoops();
  // rfind from position 0 gives 0 only when the label starts with the prefix, so this is a prefix
  // test that leaves the rest of the label open.
  EXPECT_EQ(ranOn.rfind("db.save.", 0), 0u) << ranOn;
  EXPECT_EQ(report.calls, 1);
  EXPECT_TRUE(report.onMain);
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(context().count("Msg", Predicate::equals("body", "from elsewhere")), 1);
}

TEST_F(SaveTest, SavesOfOtherThreadsShowInMainThreadReads) {
  ASSERT_TRUE(store_->saveAndWait([](db::Context& context) { createMessage(context, "v1"); }));
  // Kept across the other thread's save, to see whether a record already handed out follows the
  // file.
  auto seen = context().findFirst("Msg");
  ASSERT_TRUE(seen);

  auto queue = base::Queue::createSerial("com.dispatch.xmpphelper");
  bool saved = false;
  queue->async([&] {
    saved = store_->saveInFreshContextAndWait([](db::Context& context) {
      // Finds the "v1" row because the main thread committed it before this queue was given its
      // work.
      context.findFirst("Msg")->set("body", "v2");
      createMessage(context, "new");
    });
  });
  base::drainAllLoops();
  EXPECT_TRUE(saved);
  auto again = context().findFirst("Msg");
  EXPECT_EQ(again, seen);  // the same record, refreshed from the file
  // Read through the old pointer, after the new fetch above. One edited row and one new row make
  // the count of 2 below.
  EXPECT_EQ(seen->text("body"), "v2");
  EXPECT_EQ(context().count("Msg"), 2);
}

TEST_F(SaveTest, ConcurrentWritersWaitForEachOther) {
  constexpr int kPerWriter = 40;
  std::vector<std::shared_ptr<base::Queue>> queues;
  // Atomic because the three queues and the main thread may all add to it.
  std::atomic<int> failures{0};
  for (int q = 0; q < 3; ++q) {
    queues.push_back(base::Queue::createSerial(fmt::format("writer{}", q)));
    for (int i = 0; i < kPerWriter; ++i) {
      // q and i are captured by value because the loops move on before the queue gets to the
      // block; everything else outlives the draining.
      queues.back()->async([&, q, i] {
        const bool ok = store_->saveAndWait([&](db::Context& context) {
          // Read-then-write, as an upsert does.
          context.count("Msg", Predicate::equals("sender", fmt::format("w{}", q)));
          // In WAL mode a transaction that began as a reader can be refused at its first write
          // once another writer has committed, and waiting does not cure that. The read before
          // this write would bring it out.
          auto record = context.create("Msg");
          record->set("sender", fmt::format("w{}", q));
          record->set("serial", i);
        });
        if (!ok) ++failures;
      });
    }
  }
  // The main thread writes while the queues do, as a fourth writer with as many saves: 4 * 40 =
  // 160 rows in the end.
  for (int i = 0; i < kPerWriter; ++i) {
    if (!store_->saveAndWait(
            [](db::Context& context) { context.create("Msg")->set("sender", "main"); })) {
      ++failures;
    }
  }
  base::drainAllLoops();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(context().count("Msg"), 4 * kPerWriter);
}

TEST_F(SaveTest, ASaveInsideASaveJoinsItsTransaction) {
  EXPECT_TRUE(store_->saveAndWait([&](db::Context& outer) {
    createMessage(outer, "outer");
    // Returning true here means that the inner block succeeded, not that its row is committed;
    // that waits for the outer save.
    EXPECT_TRUE(store_->saveAndWait([](db::Context& inner) { createMessage(inner, "inner"); }));
    EXPECT_TRUE(store_->saveInFreshContextAndWait([](db::Context& fresh) {
      EXPECT_EQ(fresh.count("Msg"), 2);  // the same transaction
      createMessage(fresh, "fresh");
    }));
    // The outer context sees the rows of both inner saves before anything is committed.
    EXPECT_EQ(outer.count("Msg"), 3);
  }));
  EXPECT_EQ(context().count("Msg"), 3);

  // An inner failure fails the whole save.
  std::string error;
  // The outer block itself ends normally, yet the save returns false with the inner error: a
  // failure inside the shared transaction cannot be undone for the inner part alone.
  EXPECT_FALSE(store_->saveAndWait(
      [&](db::Context& outer) {
        createMessage(outer, "outer 2");
        EXPECT_FALSE(store_->saveInFreshContextAndWait([](db::Context& fresh) {
          createMessage(fresh, "fresh 2");
          throw std::runtime_error("inner");
        }));
      },
      &error));
  EXPECT_NE(error.find("inner"), std::string::npos) << error;
  EXPECT_EQ(context().count("Msg"), 3);
  // BEGIN IMMEDIATE asks for the write lock, so this would report an error if the failed save
  // still held its transaction.
  EXPECT_EQ(rawExec(store_->path(), "BEGIN IMMEDIATE; COMMIT;"), "");
}

TEST_F(SaveTest, AnEntitysCommitCountMovesOnlyWhenItsChangesBecomeVisible) {
  EXPECT_FALSE(store_->savingOnThisThread());
  EXPECT_TRUE(store_->saveAndWait([&](db::Context& outer) {
    EXPECT_TRUE(store_->savingOnThisThread());
    // The inner save has succeeded, but the count has to stay at 0 until the outer transaction
    // commits.
    EXPECT_TRUE(store_->saveInFreshContextAndWait(
        [](db::Context& fresh) { createMessage(fresh, "inner"); }));
    // Not committed yet: a copy read by another connection now would still be the old one.
    EXPECT_EQ(store_->commitsChanging("Msg"), 0u);
    createMessage(outer, "outer");
  }));
  EXPECT_FALSE(store_->savingOnThisThread());
  // Two saves changed the entity but there was one commit, so the count is 1, not 2.
  EXPECT_EQ(store_->commitsChanging("Msg"), 1u);

  // Nothing changed, or nothing committed: the count stays.
  EXPECT_FALSE(store_->saveAndWait([](db::Context&) {}));
  EXPECT_FALSE(store_->saveAndWait([](db::Context& context) {
    createMessage(context, "lost");
    throw std::runtime_error("refused");
  }));
  EXPECT_EQ(store_->commitsChanging("Msg"), 1u);

  // Another thread's commit, and a deletion, count as well.
  std::thread([this] {
    // Joined before the count is read, so the deletion is committed by then. It moves the count
    // from 1 to 2.
    store_->saveAndWait([](db::Context& context) { context.deleteAll("Msg", Predicate::all()); });
  }).join();
  EXPECT_EQ(store_->commitsChanging("Msg"), 2u);
  EXPECT_EQ(context().count("Msg"), 0);
  EXPECT_EQ(store_->commitsChanging("NoSuchEntity"), 0u);
}

// A path that writes rows through statements of its own does so inside the save: after the save's
// own changes, committed or rolled back with them, counted for the entities it notes.
TEST_F(SaveTest, StatementsOfTheirOwnRunInsideTheSaveAndCommitOrFailWithIt) {
  // Returns the verdict withSaveConnection expects: false fails the save. A statement that could
  // not be prepared tests as false, so it is not run.
  const auto insert = [](db::Connection& connection, std::string& error) {
    db::Statement statement =
        connection.prepare("INSERT INTO \"Msg\" (\"body\") VALUES ('typed')", &error);
    if (!statement || !statement.run()) return false;
    // Names the entity whose rows the plain SQL changed, after the statement has succeeded.
    connection.noteChanged("Msg");
    return true;
  };
  // Outside a save: nothing runs.
  bool ran = false;
  EXPECT_FALSE(context().withSaveConnection([&ran](db::Connection&, std::string&) {
    ran = true;
    return true;
  }));
  EXPECT_FALSE(ran);

  // Inside one: it sees the save's changes so far, and commits with them.
  EXPECT_TRUE(store_->saveDurablyInFreshContextAndWait([&](db::Context& context) {
    createMessage(context, "record");
    EXPECT_TRUE(context.withSaveConnection([&](db::Connection& connection, std::string& error) {
      db::Statement count = connection.prepare("SELECT count(*) FROM \"Msg\"", &error);
      EXPECT_TRUE(count && count.step() == db::Statement::Step::Row);
      // The record made just before is already in the table, though it was created through the
      // context and nothing is committed.
      EXPECT_EQ(count.columnInteger(0), 1);
      return insert(connection, error);
    }));
  }));
  // The record and the typed row went out in one commit, so the entity moved once.
  EXPECT_EQ(store_->commitsChanging("Msg"), 1u);
  EXPECT_EQ(context().count("Msg", Predicate::equals("body", "typed")), 1);
  EXPECT_EQ(context().count("Msg"), 2);

  // One that fails fails the save: its writes and the record layer's roll back together.
  std::string error;
  EXPECT_FALSE(store_->saveInFreshContextAndWait(
      [&](db::Context& context) {
        createMessage(context, "lost record");
        EXPECT_FALSE(context.withSaveConnection([&](db::Connection& connection, std::string& why) {
          // The insert's result is ignored on purpose: the row is written, and returning false
          // afterwards must still take it back.
          insert(connection, why);
          why = "refused";
          return false;
        }));
      },
      &error));
  EXPECT_EQ(error, "refused");
  // The failed block noted the entity as changed, but without a commit the count stays at 1.
  EXPECT_EQ(store_->commitsChanging("Msg"), 1u);
  EXPECT_EQ(context().count("Msg"), 2);
}

// A statement of one's own learns how many rows it changed from the connection: those it changed
// itself, not what its triggers did, and a statement that changes no row leaves the count as it was.
TEST_F(SaveTest, TheConnectionTellsTheRowsItsLastChangeChanged) {
  std::string error;
  auto connection = db::Connection::open(dbtest::storePath("changes.sqlite"), &error);
  ASSERT_TRUE(connection) << error;
  // The test uses the connection directly, so it takes the mutex itself. Declared after the
  // connection, the lock is released before the connection is destroyed.
  std::lock_guard lock(connection->mutex());
  ASSERT_TRUE(connection->execute(
      "CREATE TABLE t(n INTEGER); CREATE TABLE log(n INTEGER);"
      "CREATE TRIGGER t_logged AFTER INSERT ON t BEGIN INSERT INTO log VALUES(NEW.n); "
      "INSERT INTO log VALUES(-NEW.n); END;",
      &error))
      << error;
  // Each step works on the rows the last one left. The update turns 1, 2, 3 into 1, 12, 13, so
  // nothing exceeds 100; adding 7 makes four rows to delete. The first insert also writes six log
  // rows through the trigger, which are not counted. The SELECT keeps the 2 before it, while a
  // DELETE that matches nothing sets 0.
  const struct {
    const char* sql;
    int64_t changed;
  } cases[] = {
      {"INSERT INTO t VALUES (1), (2), (3)", 3},
      {"UPDATE t SET n = n + 10 WHERE n > 1", 2},
      {"SELECT n FROM t", 2},
      {"DELETE FROM t WHERE n > 100", 0},
      {"INSERT INTO t VALUES (7)", 1},
      {"DELETE FROM t", 4},
  };
  for (const auto& step : cases) {
    db::Statement statement = connection->prepare(step.sql, &error);
    ASSERT_TRUE(statement && statement.run()) << step.sql << ": " << error;
    EXPECT_EQ(connection->changes(), step.changed) << step.sql;
  }
  connection->close();
}

TEST_F(SaveTest, AFreshContextKeepsApartFromTheThreadContext) {
  // A change made in the main context outside any save waits for that context's next save.
  auto pending = context().create("Msg");
  pending->set("body", "pending");
  EXPECT_TRUE(context().hasChanges());

  db::RecordPtr seenInFresh;
  EXPECT_TRUE(store_->saveInFreshContextAndWait([&](db::Context& fresh) {
    EXPECT_NE(&fresh, &store_->currentContext());
    // The pending record belongs to the main context and is not in the file, so the fresh context
    // does not see it.
    EXPECT_EQ(fresh.count("Msg"), 0);
    createMessage(fresh, "fresh");
    seenInFresh = fresh.findFirst("Msg");
  }));
  // The count outside a save shows the committed "fresh" row and leaves the pending record out,
  // without writing it.
  EXPECT_EQ(context().count("Msg"), 1);
  EXPECT_TRUE(context().hasChanges());
  // The same row, but each context has a record object of its own.
  EXPECT_NE(context().findFirst("Msg"), seenInFresh);

  // An empty block still saves here, because the pending record goes out with it. The same call at
  // the end returns false, with nothing left to save.
  EXPECT_TRUE(store_->saveAndWait([](db::Context&) {}));
  EXPECT_FALSE(context().hasChanges());
  EXPECT_FALSE(pending->hasChanges());
  EXPECT_EQ(context().count("Msg"), 2);
  EXPECT_FALSE(store_->saveAndWait([](db::Context&) {}));
}

// Durable saves wait for the disk; the saves after them on the same connection do not, whatever
// came before. Each step is one save of the main thread and what the journal saw at its end.
class DurableSaveTest : public SaveTest {
 protected:
  // The watch is in place before the store opens its file and, in TearDown, goes only after the
  // store is closed.
  void SetUp() override {
    watch_ = std::make_unique<test::JournalWatch>();
    SaveTest::SetUp();
  }
  void TearDown() override {
    SaveTest::TearDown();
    watch_.reset();
  }
  std::unique_ptr<test::JournalWatch> watch_;
};

TEST_F(DurableSaveTest, OnlyDurableCommitsAreSynced) {
  // In the combined kinds the first word is the inner save and the last the enclosing one.
  enum class Kind { Plain, Durable, DurableInsidePlain, FreshInsideDurable, DurableInsideDurable };
  const struct {
    Kind kind;
    bool synced;
  } steps[] = {
      {Kind::Plain, false},
      {Kind::Durable, true},
      {Kind::Plain, false},  // the level goes back down after a durable save
      {Kind::Durable, true},
      {Kind::Durable, true},  // and a run of durable saves stays up
      {Kind::Plain, false},
      // The level of an open transaction cannot be raised: the durable save inside is refused
      // rather than committed without the sync, and the enclosing one commits as it would.
      {Kind::DurableInsidePlain, false},
      {Kind::Plain, false},
      {Kind::FreshInsideDurable, true},
      {Kind::Plain, false},
      // A durable save inside another joins it: one synced commit for both.
      {Kind::DurableInsideDurable, true},
      {Kind::Plain, false},
  };
  int stored = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(fmt::format("step {}", i));
    const auto write = [&](db::Context& context) { createMessage(context, fmt::format("m{}", i)); };
    // Taken anew for each step, so a sync is charged to the save that caused it.
    const uint64_t syncsBefore = watch_->snapshot().syncs;
    switch (steps[i].kind) {
      case Kind::Plain: EXPECT_TRUE(store_->saveAndWait(write)); break;
      case Kind::Durable: EXPECT_TRUE(store_->saveDurablyInFreshContextAndWait(write)); break;
      case Kind::DurableInsidePlain:
        EXPECT_TRUE(store_->saveAndWait([&](db::Context& outer) {
          write(outer);
          std::string error;
          // Unlike a block that fails inside a save, this refusal leaves the enclosing save
          // intact, and its own message is not stored: the step adds one row.
          EXPECT_FALSE(store_->saveDurablyInFreshContextAndWait(write, &error));
          EXPECT_NE(error.find("cannot sync the commit"), std::string::npos) << error;
        }));
        break;
      case Kind::FreshInsideDurable:
      case Kind::DurableInsideDurable: {
        const bool durableInside = steps[i].kind == Kind::DurableInsideDurable;
        EXPECT_TRUE(store_->saveDurablyInFreshContextAndWait([&](db::Context& outer) {
          write(outer);
          EXPECT_TRUE(durableInside ? store_->saveDurablyInFreshContextAndWait(write)
                                    : store_->saveInFreshContextAndWait(write));
        }));
        // Counts the inner message; the line after the switch counts the outer one. The 12 steps,
        // two of them storing twice, give 14 rows.
        ++stored;
        break;
      }
    }
    ++stored;
    const auto journal = watch_->snapshot();
    if (steps[i].synced) {
      // Exactly one more, also for nested saves: a second sync would mean that the inner save had
      // committed by itself.
      EXPECT_EQ(journal.syncs, syncsBefore + 1);
      EXPECT_FALSE(journal.unsynced);
    } else {
      EXPECT_EQ(journal.syncs, syncsBefore);
      EXPECT_TRUE(journal.unsynced);
    }
  }
  EXPECT_EQ(context().count("Msg"), stored);
}

}  // namespace

}  // namespace save_test
