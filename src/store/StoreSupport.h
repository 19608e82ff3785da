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
#include <utility>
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
// logged and, when asked, given in `error` (which stays empty when the block changed nothing).
bool saveNow(const Block& block, std::string* error = nullptr);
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

// ---- Contact-list letters ----

// The letter "未知" of names that give none (empty, or starting with an emoji).
inline constexpr const char* kUnknownLetter = "未知";
// The first `count` characters as a reader sees them (an emoji is one character).
std::string leadingCharacters(const std::string& text, size_t count);
// The letter a list files a name under: the given letter when it is not empty, else the first
// character of the name key (the name's pinyin first) in upper case; "未知" when that is empty or
// the display name starts with an emoji.
std::string letterFor(const std::string& givenLetter, const std::string& nameKey,
                      const std::string& displayName);

// ---- Records in the server's keys ----

// Server key -> record attribute.
using Fields = std::vector<std::pair<std::string_view, std::string_view>>;
// The trimmed null-safe read of each server key, under its attribute's name.
base::Json readFields(const base::Json& from, const Fields& fields);
// Sets each attribute to its value in `values` (attribute -> text).
void setFields(db::Record& record, const base::Json& values);
// The record's attributes under their server keys; "" for an unset one.
base::Json fieldsOf(const db::Record& record, const Fields& fields);

// ---- What several kinds of record share ----

// The message tables: the conversation rows, one-to-one messages and group messages.
inline constexpr const char* kThumbMsgs = "DSThumbMsgs";
inline constexpr const char* kCommonMsgs = "DSCommonMsgs";
inline constexpr const char* kGroupMsgs = "DSGroupMsgs";
// The team-finding preferences and their messages.
inline constexpr const char* kPreferenceMsgs = "DSPreferenceMsg";

// The value under `key` of a dictionary; null for a missing key or a value that is no dictionary.
base::Json nested(const base::Json& from, const char* key);
// The records stored under a message id ("messageuuid", ignoring case).
db::Predicate withMessageId(const std::string& msgId);
// Whether a message of that id is stored in the entity already (never for an empty id).
bool alreadyStored(db::Context& context, const char* entity, const std::string& msgId);
// The one-to-one messages a user sent (not the about-me and greeting kinds).
db::Predicate oneToOneRowsOf(const std::string& userId);
// The conversation row of a group's chat.
db::Predicate groupChatRowOf(const std::string& groupId);

// ---- Counts and times ----

// The leading integer of a stored number text, clamped to 32 bits ("" and non-numbers: 0); for
// positions and counters kept as text.
int32_t integer32(std::string_view text);
// The same in 64 bits.
int64_t integer64(std::string_view text);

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
// The same of a date field's value as read.
std::string messageTimeText(const base::Json& storedDate);
// The local clock in whole milliseconds as decimal text (receiveTime fields).
std::string receiveTimeNow();
// The same for a message record (the key its conversation's pages are read by), strictly
// increasing while a database is open: one millisecond past the last one handed out when the
// clock has not moved beyond it. What is stored in one instant (the backlog handed over at a
// sign-in, a burst of lines) so keeps the order it was stored in, also where a page of history
// ends among its messages.
std::string messageReceiveTime();
// Where the group-notices row sorts among the conversation rows ("receiveTime"): at the time of
// the notice it shows (a message time, milliseconds), so that the row sorts by the time it shows;
// a notice without a time sorts as one arriving now.
std::string noticeSortTime(double noticeTime);

}  // namespace store
