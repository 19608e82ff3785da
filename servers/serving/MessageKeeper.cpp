/*
 * Holds messages and receipts for users in SQLite tables until they are acknowledged or proved
 * read, and also issues server ids, group serials and pages of group history. Keeping an entry
 * checks its bounds and inserts a row; a hand-over returns the rows a session has not taken
 * without removing them, and later acknowledgements or heartbeats delete or reclassify them.
 * Triggers on kept_messages hold the per-user totals and the record of taking sessions in step, so
 * the methods change rows and leave the totals alone. Each method reaches the tables through one
 * read or write of the store, so a check and the change that rests on it belong together.
 */
#include "serving/MessageKeeper.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// These numbers are stored in the kind columns of kept_messages and kept_totals, so changing one
// would give the rows already on disk another meaning. New rows are inserted as a message or a
// receipt; a row becomes kKeptTaken only by the update in acknowledge.
constexpr int kKeptMessage = 0;
// Receipts have bounds of their own and are left out of the room that waiting and taken messages
// share.
constexpr int kKeptReceipt = 1;
// A conversation's message that a session of the user took, kept for his other sessions.
constexpr int kKeptTaken = 2;
// Prunes the sent-id window after this many new ids.
constexpr int64_t kKeeperPruneEvery = 1000;

int64_t keeperNowMillis() {
  return static_cast<int64_t>(base::nowMs());
}

// Removes the user's oldest taken messages until `count` more messages of `bytes` fit in the room
// beside everything kept for him (the messages no home has taken fit by themselves: their bound
// is checked first).
void makeRoomAmongTaken(ServingStore::Work& work, const std::string& userId, int64_t count, int64_t bytes,
                        int64_t maxCount, int64_t maxBytes) {
  // An aggregate without GROUP BY gives one row even for a user with no entries, and COALESCE
  // turns its NULL sums into 0.
  const auto totals = work.rows("SELECT COALESCE(SUM(count), 0), COALESCE(SUM(bytes), 0) FROM kept_totals "
                                "WHERE user_id = ?1 AND kind IN (?2, ?3)",
                                {userId, kKeptMessage, kKeptTaken});
  int64_t keptCount = totals.empty() ? 0 : totals[0][0].get<int64_t>();
  int64_t keptBytes = totals.empty() ? 0 : totals[0][1].get<int64_t>();
  // With maxCount 10, six waiting and four taken messages and count 1, 10 + 1 is above 10, so the
  // oldest taken message goes; then 9 + 1 fits and the loop ends. Either bound alone is enough to
  // keep it going.
  while (keptCount + count > maxCount || keptBytes + bytes > maxBytes) {
    // The length is measured on the blob because the length of a text counts characters, while the
    // totals count bytes. A row keeps its entry when it becomes taken, so the oldest here is the
    // one kept first, not the one taken first.
    const auto oldest = work.rows("SELECT entry, LENGTH(CAST(message AS BLOB)) FROM kept_messages "
                                  "WHERE user_id = ?1 AND kind = ?2 ORDER BY entry LIMIT 64",
                                  {userId, kKeptTaken});
    // Without taken messages left there is nothing this may remove, and the loop would not end by
    // itself.
    if (oldest.empty()) return;
    for (const auto& row : oldest) {
      // Checked again before each deletion, so that a batch of 64 loses no more rows than the new
      // message needs.
      if (keptCount + count <= maxCount && keptBytes + bytes <= maxBytes) return;
      // The delete triggers lower kept_totals and clear the entry's kept_taken rows; the two local
      // numbers follow along so that the totals need not be read again.
      work.run("DELETE FROM kept_messages WHERE entry = ?1", {row[0]});
      --keptCount;
      keptBytes -= row[1].get<int64_t>();
    }
  }
}

}  // namespace

// Brings the store up to date in an order that matters: tables and triggers, then the added
// columns and their index, then the first count of the totals, and last the import of the JSON
// file, which needs all of these.
MessageKeeper::MessageKeeper(ServingStore& store, int64_t maxKeptPerUser)
    : maxKeptPerUser_(maxKeptPerUser), store_(store) {
  // The IF NOT EXISTS clauses let this run at every start. The columns sender, size and homes are
  // missing here because a new table gets them by the same ALTER steps below as an old one.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS kept_messages(entry INTEGER PRIMARY KEY AUTOINCREMENT, "
      "user_id TEXT NOT NULL, kind INTEGER NOT NULL, msg_id TEXT NOT NULL, message TEXT NOT NULL, "
      "written_to TEXT, heartbeats INTEGER NOT NULL DEFAULT 0);"
      "CREATE INDEX IF NOT EXISTS kept_messages_by_user ON kept_messages(user_id, kind, msg_id);"
      "CREATE TABLE IF NOT EXISTS group_serials(group_id TEXT PRIMARY KEY, "
      "last INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS group_history(group_id TEXT NOT NULL, serial INTEGER NOT NULL, "
      "message TEXT NOT NULL, PRIMARY KEY(group_id, serial));"
      "CREATE TABLE IF NOT EXISTS sent_ids(entry INTEGER PRIMARY KEY AUTOINCREMENT, "
      "sender TEXT NOT NULL, msg_id TEXT NOT NULL, server_id TEXT NOT NULL, "
      "sent_at INTEGER NOT NULL, UNIQUE(sender, msg_id));"
      // What is kept for each user, by kind: kept in step by the store itself, whoever writes.
      "CREATE TABLE IF NOT EXISTS kept_totals(user_id TEXT NOT NULL, kind INTEGER NOT NULL, "
      "count INTEGER NOT NULL, bytes INTEGER NOT NULL, PRIMARY KEY(user_id, kind));"
      "CREATE TRIGGER IF NOT EXISTS kept_totals_on_keep AFTER INSERT ON kept_messages BEGIN "
      "INSERT INTO kept_totals(user_id, kind, count, bytes) "
      "VALUES(NEW.user_id, NEW.kind, 1, LENGTH(CAST(NEW.message AS BLOB))) "
      "ON CONFLICT(user_id, kind) DO UPDATE SET count = count + 1, bytes = bytes + excluded.bytes; "
      "END;"
      "CREATE TRIGGER IF NOT EXISTS kept_totals_on_remove AFTER DELETE ON kept_messages BEGIN "
      "UPDATE kept_totals SET count = count - 1, bytes = bytes - LENGTH(CAST(OLD.message AS BLOB)) "
      "WHERE user_id = OLD.user_id AND kind = OLD.kind; "
      "END;"
      // A message taken by one of the user's sessions moves from the messages that wait for a
      // receipt to those kept for his other sessions.
      "CREATE TRIGGER IF NOT EXISTS kept_totals_on_move AFTER UPDATE OF kind ON kept_messages "
      "WHEN OLD.kind != NEW.kind BEGIN "
      "UPDATE kept_totals SET count = count - 1, bytes = bytes - LENGTH(CAST(OLD.message AS BLOB)) "
      "WHERE user_id = OLD.user_id AND kind = OLD.kind; "
      "INSERT INTO kept_totals(user_id, kind, count, bytes) "
      "VALUES(NEW.user_id, NEW.kind, 1, LENGTH(CAST(NEW.message AS BLOB))) "
      "ON CONFLICT(user_id, kind) DO UPDATE SET count = count + 1, bytes = bytes + excluded.bytes; "
      "END;"
      // Which of the user's sessions took each kept message; gone with the message.
      "CREATE TABLE IF NOT EXISTS kept_taken(entry INTEGER NOT NULL, session TEXT NOT NULL, "
      "PRIMARY KEY(entry, session));"
      "CREATE TRIGGER IF NOT EXISTS kept_taken_on_remove AFTER DELETE ON kept_messages BEGIN "
      "DELETE FROM kept_taken WHERE entry = OLD.entry; "
      "END;");
  // Who sent each kept message and its size, for the senders' shares; entries of earlier
  // versions belong to nobody.
  store_.write([](ServingStore::Work& work) {
    // SQLite's ADD COLUMN fails on a column that exists already, so the present names are
    // collected first; the second value of each table_info row is the column's name.
    std::set<std::string> columns;
    for (const auto& row : work.rows("PRAGMA table_info(kept_messages)"))
      if (row.size() > 1 && row[1].is_string()) columns.insert(row[1].get<std::string>());
    if (!columns.count("sender"))
      work.run("ALTER TABLE kept_messages ADD COLUMN sender TEXT NOT NULL DEFAULT ''");
    if (!columns.count("size")) work.run("ALTER TABLE kept_messages ADD COLUMN size INTEGER NOT NULL DEFAULT 0");
    // 1: a conversation's message, kept for the user's other sessions after one took it.
    if (!columns.count("homes")) work.run("ALTER TABLE kept_messages ADD COLUMN homes INTEGER NOT NULL DEFAULT 0");
    // Can only be made once sender and size exist. It holds all the columns that the sender's
    // share is computed from, so that query need not read the messages themselves.
    work.run("CREATE INDEX IF NOT EXISTS kept_messages_by_sender ON kept_messages(user_id, kind, sender, size)");
    return true;
  });
  // A folder of an earlier version has kept entries but no totals yet: counted once.
  store_.write([](ServingStore::Work& work) {
    // The mark limits the full count to one run; from then on the triggers alone carry the totals.
    if (work.hasMark("kept totals counted")) return false;
    // The insert below has no conflict clause, so a total already present for the same user and
    // kind would make it fail.
    work.run("DELETE FROM kept_totals");
    // Sizes are measured exactly as the triggers measure them; with another measure, later
    // deletions would subtract something else than was added.
    work.run("INSERT INTO kept_totals(user_id, kind, count, bytes) SELECT user_id, kind, COUNT(*), "
             "SUM(LENGTH(CAST(message AS BLOB))) FROM kept_messages GROUP BY user_id, kind");
    work.setMark("kept totals counted");
    return true;
  });
  // Comes after the totals were counted, so the insert trigger adds each imported row to them.
  carryOverJsonFile();
}

// Imports the entries, the server id counter and the group serials of the JSON file once. The mark
// in the store decides whether that has happened, not the file's name, so a file whose renaming
// failed is not imported again at the next start.
void MessageKeeper::carryOverJsonFile() {
  const std::filesystem::path file = store_.folder() / "kept-messages.json";
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  const std::optional<std::string> text = base::readFile(file);
  std::optional<base::Json> parsed = text ? base::parseJson(*text, false) : std::nullopt;
  // A file that cannot be read or holds no JSON object counts as an empty object: no entries come
  // from it, and the mark is set all the same.
  const base::Json state = parsed && parsed->is_object() ? std::move(*parsed) : base::Json::object();
  bool alreadyCarried = false;
  const bool written = store_.write([&](ServingStore::Work& work) {
    // Met when an earlier run imported the file but could not rename it. The flag tells the code
    // after the write to try the renaming again.
    if (work.hasMark("carried over kept-messages.json")) {
      alreadyCarried = true;
      return false;
    }
    size_t count = 0;
    if (state.contains("kept") && state["kept"].is_object()) {
      for (const auto& [userId, list] : state["kept"].items()) {
        if (!list.is_array()) continue;
        for (const auto& entry : list) {
          if (!entry.is_object()) continue;
          // A receipt was kept only until handed over once; now until proved read.
          const bool receipt = entry.value("handOverOnce", false);
          // The flag belongs to the keeper's old file format and is no part of the message, so it
          // is taken out before the rest is read as one.
          base::Json named = entry;
          named.erase("handOverOnce");
          const WireTexts message = msg::fromJson(named);
          // The sender, size and homes columns keep their defaults: such a message counts in the
          // user's totals but in no sender's share, and its first acknowledgement deletes it.
          work.run("INSERT INTO kept_messages(user_id, kind, msg_id, message) "
                   "VALUES(?1, ?2, ?3, ?4)",
                   {userId, receipt ? kKeptReceipt : kKeptMessage, message.text(msg::kMsgId),
                    base::toJsonText(msg::toJson(message))});
          ++count;
        }
      }
    }
    // The counters take over the file's values so that numbering continues from there instead of
    // starting again.
    if (state.contains("nextServerId") && state["nextServerId"].is_number_integer())
      work.run("INSERT OR REPLACE INTO serving_counters(name, value) VALUES('nextServerId', ?1)",
               {state["nextServerId"].get<int64_t>()});
    if (state.contains("groupSerials") && state["groupSerials"].is_object())
      for (const auto& [groupId, last] : state["groupSerials"].items())
        if (last.is_number_integer())
          work.run("INSERT OR REPLACE INTO group_serials(group_id, last) VALUES(?1, ?2)",
                   {groupId, last.get<int64_t>()});
    // Set in the same write as the rows, so that the mark and the import stand or fall together.
    work.setMark("carried over kept-messages.json");
    base::log::info("stand-in store: carried over " + std::to_string(count) +
                    " kept messages from the JSON file");
    return true;
  });
  // Renamed only after the store has the data. A failure is ignored, since the mark already
  // prevents a second import.
  if (written || alreadyCarried) std::filesystem::rename(file, file.string() + ".carried-over", error);
}

// Returns the new row's entry, or 0 when a bound refused it. Receipts take the path with the size
// check, where sender and forEveryHome play no part.
int64_t MessageKeeper::keep(const std::string& userId, const WireTexts& message, Kind kind,
                            const std::string& sender, bool forEveryHome) {
  if (kind == Kind::Receipt) return keepReceipt(userId, message, message.encode());
  return keepWithinBounds(userId, message, kind, sender, forEveryHome);
}

// The encoded form serves only to measure the receipt; what gets stored is the JSON text made in
// keepWithinBounds. The 0 for a refused receipt can be passed on to markWritten, which ignores it.
int64_t MessageKeeper::keepReceipt(const std::string& userId, const WireTexts& receipt,
                                   const std::string& encoded) {
  if (encoded.size() > kMaxReceiptBytes) {
    base::log::warn("chat server: a receipt for user " + base::log::shortened(userId) +
                    " is above the bound of one; not kept");
    return 0;
  }
  return keepWithinBounds(userId, receipt, Kind::Receipt, "", false);
}

// Reads the totals, decides and inserts within one write, so the numbers it decided on still hold
// when the row goes in. The entry stays 0 on each path that refuses.
int64_t MessageKeeper::keepWithinBounds(const std::string& userId, const WireTexts& message,
                                        Kind kind, const std::string& sender, bool forEveryHome) {
  const int storedKind = kind == Kind::Receipt ? kKeptReceipt : kKeptMessage;
  int64_t entry = 0;
  // Made before the write because its size in bytes is what the bounds, the size column and the
  // triggers count.
  const std::string text = base::toJsonText(msg::toJson(message));
  store_.write([&](ServingStore::Work& work) {
    // Only the row of the same kind is read: messages already taken do not count against a new
    // one, because they give way to it further down. No row means nothing was kept yet.
    const auto rows = work.rows("SELECT count, bytes FROM kept_totals WHERE user_id = ?1 AND kind = ?2",
                                {userId, storedKind});
    const int64_t count = rows.empty() ? 0 : rows[0][0].get<int64_t>();
    const int64_t bytes = rows.empty() ? 0 : rows[0][1].get<int64_t>();
    // Receipts are bounded by number, messages by number and bytes. With maxKeptPerUser_ at 100, a
    // message arriving at 99 kept ones fits, since 99 + 1 is not above 100; one arriving at 100 is
    // refused.
    const bool full =
        kind == Kind::Receipt
            ? count + 1 > kMaxKeptReceiptsPerUser
            : count + 1 > maxKeptPerUser_ ||
                  bytes + static_cast<int64_t>(text.size()) > kMaxKeptBytesPerUser;
    // The share applies to messages with a named sender; receipts and messages with an empty
    // sender meet only the user's own bound.
    if (!full && kind == Kind::Message && !sender.empty()) {
      // Sums the size column instead of measuring each text. Messages already taken have another
      // kind and no longer weigh on their sender.
      const auto from = work.rows("SELECT COUNT(*), COALESCE(SUM(size), 0) FROM kept_messages WHERE user_id = ?1 "
                                  "AND kind = ?2 AND sender = ?3",
                                  {userId, storedKind, sender});
      const int64_t fromCount = from.empty() ? 0 : from[0][0].get<int64_t>();
      const int64_t fromBytes = from.empty() ? 0 : from[0][1].get<int64_t>();
      const int64_t size = static_cast<int64_t>(text.size());
      // Within his own part, or leaving as much free for the others.
      const bool countRoom = fromCount + 1 <= std::max<int64_t>(1, maxKeptPerUser_ / kSenderShareDivisor) ||
                             count + 1 <= loneSenderMost(maxKeptPerUser_);
      const bool byteRoom = fromBytes + size <= kMaxKeptBytesPerUser / kSenderShareDivisor ||
                            bytes + size <= loneSenderMost(kMaxKeptBytesPerUser);
      // Count and bytes must both have room. If the limit were 100 and the divisor 4, a sender's
      // 25th message would pass by his own part, while his 26th would pass only as long as the
      // user's whole count, with it, stays within loneSenderMost.
      if (!countRoom || !byteRoom) {
        // The set's insert reports true only when the key is new, so the warning comes once until
        // a message of this sender fits again. The key joins user and sender, which keeps it apart
        // from the key for the user's own bound.
        if (atBound_.insert({userId + "\n" + sender, storedKind}).second)
          base::log::warn("chat server: user " + base::log::shortened(sender) + " has had his share of what is kept for user " +
                          base::log::shortened(userId) + "; more from him are refused");
        return true;
      }
      // Forgetting the key once there is room lets the next time the share is used up be logged
      // anew.
      atBound_.erase({userId + "\n" + sender, storedKind});
    }
    if (full) {
      // Said once for each time a user's entries reach their bound, not for every one refused.
      if (atBound_.insert({userId, storedKind}).second)
        base::log::warn(std::string("chat server: the kept ") +
                        (kind == Kind::Receipt ? "receipts" : "messages") + " of user " +
                        base::log::shortened(userId) + " are at their bound; more are refused");
      // Nothing was written: a transaction this one joins goes on.
      return true;
    }
    atBound_.erase({userId, storedKind});
    // The check above proved that the waiting messages and this one fit by themselves, so removing
    // taken ones is always enough. It must run before the insert, as it counts the new message on
    // top of the totals.
    if (kind == Kind::Message)
      makeRoomAmongTaken(work, userId, 1, static_cast<int64_t>(text.size()), maxKeptPerUser_, kMaxKeptBytesPerUser);
    // msg_id is copied out of the message because acknowledgements look rows up by it. homes is 1
    // only for a message meant for all the user's sessions, and decides in acknowledge whether the
    // first one to take it ends it.
    work.run("INSERT INTO kept_messages(user_id, kind, msg_id, message, sender, size, homes) "
             "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
             {userId, storedKind, message.text(msg::kMsgId), text, sender, static_cast<int64_t>(text.size()),
              kind == Kind::Message && forEveryHome ? 1 : 0});
    entry = work.lastInsertId();
    return true;
  });
  return entry;
}

std::vector<WireTexts> MessageKeeper::select(const std::string& userId, int kind) {
  std::vector<WireTexts> out;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = kind < 0 ? work.rows("SELECT message FROM kept_messages WHERE user_id = ?1 "
                                           "ORDER BY entry",
                                           {userId})
                               : work.rows("SELECT message FROM kept_messages WHERE user_id = ?1 "
                                           "AND kind = ?2 ORDER BY entry",
                                           {userId, kind});
    for (const auto& row : rows) {
      // A row that does not parse becomes an empty message instead of being skipped, so the result
      // has as many elements as there are rows.
      const auto named =
          row[0].is_string() ? base::parseJson(row[0].get<std::string>(), false) : std::nullopt;
      out.push_back(msg::fromJson(named.value_or(base::Json::object())));
    }
  });
  return out;
}

std::vector<WireTexts> MessageKeeper::kept(const std::string& userId) {
  return select(userId, kKeptMessage);
}

int64_t MessageKeeper::keptCount(const std::string& userId) {
  return totalOf(userId, kKeptMessage);
}

int64_t MessageKeeper::takenCount(const std::string& userId) {
  return totalOf(userId, kKeptTaken);
}

// The totals are not split by sender, so the rows themselves are counted; those already taken are
// left out.
int64_t MessageKeeper::keptFrom(const std::string& userId, const std::string& sender) {
  int64_t count = 0;
  store_.read([&](ServingStore::Work& work) {
    const auto value = work.value("SELECT COUNT(*) FROM kept_messages WHERE user_id = ?1 AND kind = ?2 AND sender = ?3",
                                  {userId, kKeptMessage, sender});
    if (value && value->is_number_integer()) count = value->get<int64_t>();
  });
  return count;
}

int64_t MessageKeeper::keptReceiptCount(const std::string& userId) {
  return totalOf(userId, kKeptReceipt);
}

// Reads the number the triggers maintain instead of counting rows. A user without a row has 0, the
// same as one whose row has gone down to 0.
int64_t MessageKeeper::totalOf(const std::string& userId, int kind) {
  int64_t count = 0;
  store_.read([&](ServingStore::Work& work) {
    const auto value = work.value("SELECT count FROM kept_totals WHERE user_id = ?1 AND kind = ?2",
                                  {userId, kind});
    if (value && value->is_number_integer()) count = value->get<int64_t>();
  });
  return count;
}

// written_to is NULL until handOver or markWritten names a connection; NULL and an empty name both
// count as not written.
int64_t MessageKeeper::writtenReceiptCount(const std::string& userId) {
  int64_t count = 0;
  store_.read([&](ServingStore::Work& work) {
    const auto value = work.value(
        "SELECT count(*) FROM kept_messages WHERE user_id = ?1 AND kind = ?2 AND "
        "coalesce(written_to, '') != ''",
        {userId, kKeptReceipt});
    if (value && value->is_number_integer()) count = value->get<int64_t>();
  });
  return count;
}

std::vector<WireTexts> MessageKeeper::keptReceipts(const std::string& userId) {
  return select(userId, kKeptReceipt);
}

// Returns waiting messages, receipts and the taken messages this session has not had, in the order
// they were kept. Nothing is deleted, so a connection lost halfway costs nothing: the next
// hand-over brings whatever was not acknowledged.
std::vector<WireTexts> MessageKeeper::handOver(const std::string& userId, const std::string& session,
                                               const std::string& connection) {
  std::vector<WireTexts> out;
  store_.write([&](ServingStore::Work& work) {
    // If entry 7 was taken by session A, kept_taken holds (7, A): a hand-over to A leaves it out,
    // one to session B includes it.
    for (const auto& row : work.rows("SELECT message FROM kept_messages AS kept WHERE user_id = ?1 AND "
                                     "(kind != ?2 OR NOT EXISTS (SELECT 1 FROM kept_taken AS taken WHERE "
                                     "taken.entry = kept.entry AND taken.session = ?3)) ORDER BY entry",
                                     {userId, kKeptTaken, session})) {
      const auto named =
          row[0].is_string() ? base::parseJson(row[0].get<std::string>(), false) : std::nullopt;
      out.push_back(msg::fromJson(named.value_or(base::Json::object())));
    }
    // Done in the same write as the read, so that the receipts marked are those returned. The
    // heartbeats start again from 0, because those counted on a former connection prove nothing
    // about this one.
    work.run("UPDATE kept_messages SET written_to = ?2, heartbeats = 0 WHERE user_id = ?1 AND "
             "kind = ?3",
             {userId, connection, kKeptReceipt});
    return true;
  });
  return out;
}

// Names only sessions that took a message which is still kept; the rows of removed messages are
// cleared by the trigger.
std::vector<std::string> MessageKeeper::takingSessions(const std::string& userId) {
  std::vector<std::string> sessions;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT DISTINCT session FROM kept_taken WHERE entry IN "
                                     "(SELECT entry FROM kept_messages WHERE user_id = ?1 AND kind = ?2)",
                                     {userId, kKeptTaken}))
      if (!row.empty() && row[0].is_string()) sessions.push_back(row[0].get<std::string>());
  });
  return sessions;
}

// The messages themselves stay. Should the session come back, handOver gives it the taken ones
// again, as if it had never had them.
void MessageKeeper::forgetSession(const std::string& userId, const std::string& session) {
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM kept_taken WHERE session = ?2 AND entry IN "
             "(SELECT entry FROM kept_messages WHERE user_id = ?1)",
             {userId, session});
    return true;
  });
}

// For an entry just kept and written straight to a connection, without a hand-over. The entry 0
// stands for a message that was not kept.
void MessageKeeper::markWritten(int64_t entry, const std::string& connection) {
  if (entry == 0) return;
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE kept_messages SET written_to = ?2, heartbeats = 0 WHERE entry = ?1",
             {entry, connection});
    return true;
  });
}

// Each heartbeat on a connection counts for the receipts last written to it, and those with enough
// of them are deleted; the result is how many. Receipts written to another connection, or to none,
// match neither statement.
size_t MessageKeeper::heartbeat(const std::string& userId, const std::string& connection) {
  int64_t removed = 0;
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE kept_messages SET heartbeats = heartbeats + 1 WHERE user_id = ?1 AND "
             "kind = ?2 AND written_to = ?3",
             {userId, kKeptReceipt, connection});
    // Runs after the increment, so the present heartbeat counts too. If two were needed, the first
    // would raise a receipt to 1 and leave it, the second would raise it to 2 and remove it.
    removed = work.run("DELETE FROM kept_messages WHERE user_id = ?1 AND kind = ?2 AND "
                       "written_to = ?3 AND heartbeats >= ?4",
                       {userId, kKeptReceipt, connection, kHeartbeatsToProveRead});
    return true;
  });
  return static_cast<size_t>(removed);
}

// Returns how many kept rows bear the id, including those taken before, so acknowledging a
// conversation's message twice still gives a number above 0 while it is kept.
size_t MessageKeeper::acknowledge(const std::string& userId, const std::string& msgId,
                                  const std::string& session) {
  // A message without an id is stored with an empty msg_id, so an empty id would match all such
  // rows of the user at once.
  if (msgId.empty()) return 0;
  size_t named = 0;
  store_.write([&](ServingStore::Work& work) {
    // One indexed look-up per kind: an IN list of bound values would build a temporary table
    // at every call.
    const auto rows = work.rows("SELECT entry, kind, homes FROM kept_messages WHERE user_id = ?1 AND "
                                "kind = ?2 AND msg_id = ?4 UNION ALL "
                                "SELECT entry, kind, homes FROM kept_messages WHERE user_id = ?1 AND "
                                "kind = ?3 AND msg_id = ?4",
                                {userId, kKeptMessage, kKeptTaken, msgId});
    for (const auto& row : rows) {
      ++named;
      // A message for a single home is finished by its first acknowledgement; the delete triggers
      // settle its totals.
      if (row[1].get<int64_t>() == kKeptMessage && row[2].get<int64_t>() == 0) {
        work.run("DELETE FROM kept_messages WHERE entry = ?1", {row[0]});
        continue;
      }
      // A conversation's message: this session has it; the user's others may not yet.
      if (row[1].get<int64_t>() == kKeptMessage)
        work.run("UPDATE kept_messages SET kind = ?2 WHERE entry = ?1", {row[0], kKeptTaken});
      // When session A acknowledges entry 7, it turns into a taken message and (7, A) is recorded;
      // session B later adds (7, B). The row stays until makeRoomAmongTaken needs its room. OR
      // IGNORE lets the same session acknowledge again without breaking the primary key.
      work.run("INSERT OR IGNORE INTO kept_taken(entry, session) VALUES(?1, ?2)", {row[0], session});
    }
    return true;
  });
  return named;
}

// An explicit acknowledgement removes the receipt at once, whatever connection it was written to
// and however many heartbeats it has.
size_t MessageKeeper::acknowledgeReceipt(const std::string& userId, const std::string& msgId) {
  return remove(userId, kKeptReceipt, msgId);
}

size_t MessageKeeper::remove(const std::string& userId, int kind, const std::string& msgId) {
  if (msgId.empty()) return 0;
  int64_t removed = 0;
  store_.write([&](ServingStore::Work& work) {
    removed = work.run("DELETE FROM kept_messages WHERE user_id = ?1 AND kind = ?2 AND "
                       "msg_id = ?3",
                       {userId, kind, msgId});
    return true;
  });
  return static_cast<size_t>(removed);
}

// Finds the server id given when this sender's message id was first remembered, so that a repeated
// message can be recognised. Nothing comes back for an id that was never remembered or has been
// pruned.
std::optional<std::string> MessageKeeper::sentBefore(const std::string& sender,
                                                     const std::string& msgId) {
  if (msgId.empty()) return std::nullopt;
  std::optional<std::string> serverId;
  store_.read([&](ServingStore::Work& work) {
    if (auto found = work.value("SELECT server_id FROM sent_ids WHERE sender = ?1 AND "
                                "msg_id = ?2",
                                {sender, msgId});
        found && found->is_string())
      serverId = found->get<std::string>();
  });
  return serverId;
}

// Remembering an id again replaces its row, which then gets a new entry and time and counts among
// the newest.
void MessageKeeper::rememberSent(const std::string& sender, const std::string& msgId,
                                 const std::string& serverId) {
  if (msgId.empty()) return;
  const int64_t now = keeperNowMillis();
  // Pruning is kept off most calls because it searches the sender's rows; the call that reaches
  // the count prunes the ids of its own sender.
  const bool prune = ++rememberedSincePrune_ >= kKeeperPruneEvery;
  if (prune) rememberedSincePrune_ = 0;
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO sent_ids(sender, msg_id, server_id, sent_at) "
             "VALUES(?1, ?2, ?3, ?4)",
             {sender, msgId, serverId, now});
    if (prune) {
      // Older than the window's age and beyond its newest ids: forgotten.
      const int64_t oldest =
          now - std::chrono::duration_cast<std::chrono::milliseconds>(kSentIdsLife).count();
      // A row must be both too old and outside the newest ids to go. If two were kept and the
      // sender had entries 5, 6, 9 and 12, offset 2 from the newest would be 6, so 5 and 6 could
      // go. With too few rows the subquery is NULL, the comparison is not true, and nothing is
      // deleted.
      work.run("DELETE FROM sent_ids WHERE sender = ?1 AND sent_at < ?2 AND entry <= "
               "(SELECT entry FROM sent_ids WHERE sender = ?1 ORDER BY entry DESC "
               "LIMIT 1 OFFSET ?3)",
               {sender, oldest, kSentIdsKept});
    }
    return true;
  });
}

// The counter lives in the store, so the ids continue after a restart.
std::string MessageKeeper::nextServerId() {
  int64_t id = 0;
  store_.write([&](ServingStore::Work& work) {
    id = work.nextCount("nextServerId", 1);
    return true;
  });
  return "s" + std::to_string(id);
}

// Reads and stores the number in one write, so that two callers cannot get the same one. A group's
// first serial is 1; after a stored 41 the next is 42.
int64_t MessageKeeper::nextGroupSerial(const std::string& groupId) {
  int64_t serial = 0;
  store_.write([&](ServingStore::Work& work) {
    const std::optional<base::Json> last =
        work.value("SELECT last FROM group_serials WHERE group_id = ?1", {groupId});
    serial = (last && last->is_number_integer() ? last->get<int64_t>() : 0) + 1;
    work.run("INSERT OR REPLACE INTO group_serials(group_id, last) VALUES(?1, ?2)",
             {groupId, serial});
    return true;
  });
  return serial;
}

// Only looks, without using up a serial; 0 means the group has none yet.
int64_t MessageKeeper::lastGroupSerial(const std::string& groupId) {
  int64_t serial = 0;
  store_.read([&](ServingStore::Work& work) {
    const std::optional<base::Json> last =
        work.value("SELECT last FROM group_serials WHERE group_id = ?1", {groupId});
    if (last && last->is_number_integer()) serial = last->get<int64_t>();
  });
  return serial;
}

// Works on a copy, so the time added for a message that has none appears in the history but not in
// the caller's message. Keeping the same serial again replaces the earlier message.
void MessageKeeper::keepGroupHistory(const std::string& groupId, int64_t serial,
                                     const WireTexts& message) {
  WireTexts kept = message;
  if (kept.text(msg::kMsgTime).empty()) kept.set(msg::kMsgTime, std::to_string(base::nowMs()));
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO group_history(group_id, serial, message) VALUES(?1, ?2, ?3)",
             {groupId, serial, base::toJsonText(msg::toJson(kept))});
    return true;
  });
}

// Pages backwards, with before itself excluded: for serials 1 to 10, before 8 and count 3 select
// 7, 6 and 5, returned as 5, 6, 7. The caller gets the preceding page by passing the lowest serial
// it has.
std::vector<WireTexts> MessageKeeper::groupHistory(const std::string& groupId, int64_t before,
                                                   int64_t count) {
  std::vector<WireTexts> messages;
  if (count <= 0) return messages;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(
        "SELECT message FROM group_history WHERE group_id = ?1 AND serial < ?2 "
        "ORDER BY serial DESC LIMIT ?3",
        {groupId, before, count});
    // The query must sort downwards for LIMIT to pick the newest rows, so they are walked in
    // reverse to give the oldest first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      if (row->empty() || !(*row)[0].is_string()) continue;
      // Unlike in select, a row that is no JSON object is left out, so a page can hold fewer
      // messages than count although older ones exist.
      if (auto named = base::parseJson((*row)[0].get<std::string>(), false); named && named->is_object())
        messages.push_back(msg::fromJson(*named));
    }
  });
  return messages;
}

}  // namespace serving
