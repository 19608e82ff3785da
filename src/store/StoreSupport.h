#pragma once
// The signed-in user's open database and the rules every store operation shares: the three
// ways of saving, reads in the calling thread's context, the case-blind match of ids, the
// null-safe read of server values and the message-time conversions.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "db/FetchRequest.h"
#include "db/Record.h"

namespace db {
class Context;
class Row;
class Store;
}  // namespace db

namespace store {

using Block = std::function<void(db::Context&)>;
// (saved, error): saved when changes reached the file; (false, "") when the block changed
// nothing; (false, error) when the save failed. Always called on the main queue.
using Completion = std::function<void(bool saved, std::string error)>;

// ---- The open database ----

// Closes the open database, if any, and opens "<userId>.sqlite" with the model of that name.
// A user id that is not a plain id (letters, digits, "_", "-", "."; not "." or "..") is refused:
// logged, and no database is open afterwards. Returns whether a database is open.
bool open(const std::string& userId, const std::string& modelName);
// Closes the open database; later reads find nothing and saves report a failure.
void close();
// The open database, or nullptr.
std::shared_ptr<db::Store> current();
// Where the database of that user lies: Library/Application Support/Zorvi of the home folder,
// or Documents when a file of that name is already there. nullopt for a refused user id.
std::optional<std::filesystem::path> databasePath(const std::string& userId);
// Whether a user id may name a database file.
bool isPlainUserId(std::string_view userId);

// ---- Saving ----

// Saves later: the block runs after the current work in the calling thread's save context; the
// completion, if any, gets (saved, error) on the main queue. Without a database the block never
// runs and the completion gets (false, error).
void saveLater(Block block, Completion completion = nullptr);
// Runs the block in the calling thread's context and commits before returning. Inside another
// save of this thread it joins that save. Returns whether changes reached the file; failures are
// logged only.
bool saveNow(const Block& block);
// The same in a fresh context that is dropped afterwards (incoming messages on the chat queue).
bool saveFresh(const Block& block);

// ---- Reading in the calling thread's context (empty results without a database) ----

db::RecordPtr findFirst(std::string_view entity, const db::Predicate& predicate,
                        const std::vector<db::SortDescriptor>& sort = {});
std::vector<db::RecordPtr> findAll(const db::FetchRequest& request);
std::vector<db::RecordPtr> findAll(std::string_view entity,
                                   const db::Predicate& predicate = db::Predicate::all(),
                                   const std::vector<db::SortDescriptor>& sort = {});
int64_t count(std::string_view entity, const db::Predicate& predicate = db::Predicate::all());
// The matching rows read in place (db::Context::forEach), for lists that turn every row into a
// dictionary; `each` must not use the store.
void forEach(const db::FetchRequest& request, const std::function<void(const db::Row&)>& each);

// ---- Matching and upsert ----

// attribute equals the text, ignoring case; and its negation (which also matches unset values).
db::Predicate same(std::string attribute, const std::string& value);
db::Predicate notSame(std::string attribute, const std::string& value);
// The first record matching the key in the context, or a new one.
db::RecordPtr findOrCreate(db::Context& context, std::string_view entity,
                           const db::Predicate& key);
// Deletes the first matching record; returns whether there was one.
bool deleteFirst(db::Context& context, std::string_view entity, const db::Predicate& predicate);

// ---- Reading server and message dictionaries ----

// The null-safe read: the value under key when the dictionary holds it and it is not null, else
// "". Texts come as they are (untrimmed); numbers and flags as the decimal text a text field
// keeps; objects and lists as JSON text.
std::string text(const base::Json& dictionary, std::string_view key);
// The null-safe read, then trimmed of white space and line breaks (GameCommon::fieldText).
std::string trimmed(const base::Json& dictionary, std::string_view key);

// ---- Counts and times ----

// An unread count as stored: its leading integer; "" and non-numbers count 0.
int64_t unreadCount(const std::string& text);
// Adds to a record's "unRead" count (an empty count counts 0) and writes it back as decimal text.
void addUnread(db::Record& record, int64_t count = 1);
// A message time ("time": milliseconds since 1970 as text) as a date field keeps it: the same
// number read as seconds ("" and non-numbers give 0).
double messageDate(std::string_view millisecondsText);
// A stored date read back as a message time text: "%f" of its value, six decimals. "" when the
// field is unset.
std::string messageTimeText(const db::Record& record, std::string_view dateField);
std::string messageTimeText(const db::Row& row, std::string_view dateField);
// The local clock in whole milliseconds as decimal text (receiveTime fields).
std::string receiveTimeNow();

}  // namespace store
