#include "store/StoreSupport.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "db/Context.h"
#include "db/Model.h"
#include "db/Row.h"
#include "db/Store.h"
#include "db/Values.h"
#include "store/LocalStoreModel.h"

namespace store {

namespace {

std::mutex& storeMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<db::Store>& openStore() {
  static std::shared_ptr<db::Store> store;
  return store;
}

const db::Model& modelNamed(const std::string& name) {
  db::Model& model = db::Model::named(name);
  if (name == kLocalStoreModelName) {
    static std::once_flag declared;
    std::call_once(declared, [&model] { declareLocalStoreModel(model); });
  }
  return model;
}

constexpr const char* kNoDatabase = "no database is open";

}  // namespace

bool isPlainUserId(std::string_view userId) {
  if (!base::isSafeFileName(userId)) return false;
  for (char c : userId) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (!plain) return false;
  }
  return true;
}

std::optional<std::filesystem::path> databasePath(const std::string& userId) {
  if (!isPlainUserId(userId)) return std::nullopt;
  const std::string fileName = userId + ".sqlite";
  std::error_code ignored;
  const auto inDocuments = base::Folders::documents() / fileName;
  if (std::filesystem::exists(inDocuments, ignored)) return inDocuments;
  return base::Folders::home() / "Library" / "Application Support" / "Zorvi" / fileName;
}

namespace {

// The last receive time handed out for the open database (0: none yet).
std::atomic<int64_t>& lastReceiveTime() {
  static std::atomic<int64_t> last{0};
  return last;
}

}  // namespace

bool open(const std::string& userId, const std::string& modelName) {
  close();
  const auto path = databasePath(userId);
  if (!path) {
    base::log::line("refused to open the database of the user id \"" + userId +
                    "\": not a plain id");
    return false;
  }
  base::Folders::ensure(path->parent_path());
  std::string error;
  auto opened = db::Store::open(*path, modelNamed(modelName), &error);
  if (!opened) {
    base::log::line("could not open the database " + path->string() + ": " + error);
    return false;
  }
  std::lock_guard lock(storeMutex());
  openStore() = std::move(opened);
  return true;
}

void close() {
  lastReceiveTime().store(0);
  std::shared_ptr<db::Store> closing;
  {
    std::lock_guard lock(storeMutex());
    closing = std::move(openStore());
    openStore().reset();
  }
  if (closing) closing->close();
}

std::shared_ptr<db::Store> current() {
  std::lock_guard lock(storeMutex());
  return openStore();
}

void saveLater(Block block, Completion completion) {
  auto store = current();
  if (!store) {
    if (completion) base::Queue::main().async([completion] { completion(false, kNoDatabase); });
    return;
  }
  store->saveAsync(std::move(block), std::move(completion));
}

bool saveNow(const Block& block, std::string* error) {
  auto store = current();
  if (!store) {
    if (error) *error = kNoDatabase;
    return false;
  }
  return store->saveAndWait(block, error);
}

bool saveFresh(const Block& block) {
  auto store = current();
  return store && store->saveInFreshContextAndWait(block);
}

db::RecordPtr findFirst(std::string_view entity, const db::Predicate& predicate,
                        const std::vector<db::SortDescriptor>& sort) {
  auto store = current();
  if (!store) return nullptr;
  return store->currentContext().findFirst(entity, predicate, sort);
}

std::vector<db::RecordPtr> findAll(const db::FetchRequest& request) {
  auto store = current();
  if (!store) return {};
  return store->currentContext().findAll(request);
}

std::vector<db::RecordPtr> findAll(std::string_view entity, const db::Predicate& predicate,
                                   const std::vector<db::SortDescriptor>& sort) {
  db::FetchRequest request;
  request.entity = std::string(entity);
  request.predicate = predicate;
  request.sort = sort;
  return findAll(request);
}

int64_t count(std::string_view entity, const db::Predicate& predicate) {
  auto store = current();
  if (!store) return 0;
  return store->currentContext().count(entity, predicate);
}

void forEach(const db::FetchRequest& request, const std::function<void(const db::Row&)>& each) {
  auto store = current();
  if (!store) return;
  store->currentContext().forEach(request, each);
}

db::Predicate same(std::string attribute, const std::string& value) {
  return db::Predicate::equals(std::move(attribute), value, true);
}

db::Predicate notSame(std::string attribute, const std::string& value) {
  return db::Predicate::notEquals(std::move(attribute), value, true);
}

db::RecordPtr findOrCreate(db::Context& context, std::string_view entity,
                           const db::Predicate& key) {
  if (auto found = context.findFirst(entity, key)) return found;
  return context.create(entity);
}

bool deleteFirst(db::Context& context, std::string_view entity, const db::Predicate& predicate) {
  auto found = context.findFirst(entity, predicate);
  if (!found) return false;
  context.deleteRecord(found);
  return true;
}

std::string text(const base::Json& dictionary, std::string_view key) {
  if (!dictionary.is_object()) return "";
  const auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return "";
  if (found->is_string()) return found->get<std::string>();
  if (found->is_object() || found->is_array()) return base::toJsonText(*found);
  return db::values::text(*found);
}

std::string trimmed(const base::Json& dictionary, std::string_view key) {
  return GameCommon::fieldText(dictionary, key);
}

base::Json readFields(const base::Json& from, const Fields& fields) {
  base::Json values = base::Json::object();
  for (const auto& [key, attribute] : fields) values[std::string(attribute)] = trimmed(from, key);
  return values;
}

void setFields(db::Record& record, const base::Json& values) {
  for (const auto& [attribute, value] : values.items()) record.set(attribute, value);
}

base::Json fieldsOf(const db::Record& record, const Fields& fields) {
  base::Json out = base::Json::object();
  for (const auto& [key, attribute] : fields) out[std::string(key)] = record.text(attribute);
  return out;
}

int32_t integer32(std::string_view text) {
  const int64_t value = base::integerValue(text);
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t integer64(std::string_view text) { return base::integerValue(text); }

std::string leadingCharacters(const std::string& text, size_t count) {
  std::u16string leading;
  const auto sequences = base::composedCharacterSequences(text);
  for (size_t i = 0; i < sequences.size() && i < count; ++i) leading += sequences[i];
  return base::toUtf8(leading);
}

std::string letterFor(const std::string& givenLetter, const std::string& nameKey,
                      const std::string& displayName) {
  std::string letter = givenLetter;
  if (GameCommon::isEmtity(letter)) letter = base::toUpper(leadingCharacters(nameKey, 1));
  if (GameCommon::stringContainsEmoji(leadingCharacters(displayName, 2)) || letter.empty()) {
    letter = kUnknownLetter;
  }
  return letter;
}

int64_t unreadCount(const std::string& text) { return base::integerValue(text); }

void addUnread(db::Record& record, int64_t count) {
  record.set("unRead", std::to_string(unreadCount(record.text("unRead")) + count));
}

double messageDate(std::string_view millisecondsText) {
  return base::doubleValue(millisecondsText);
}

std::string messageTimeText(const base::Json& storedDate) {
  if (!storedDate.is_number()) return "";
  return base::formatFixed6(storedDate.get<double>());
}

std::string messageTimeText(const db::Record& record, std::string_view dateField) {
  return messageTimeText(record.value(dateField));
}

std::string messageTimeText(const db::Row& row, std::string_view dateField) {
  return messageTimeText(row.value(dateField));
}

std::string receiveTimeNow() { return GameCommon::getCurrentTime(); }

std::string messageReceiveTime() {
  const int64_t now = GameCommon::getCurrentTimeMs();
  auto& last = lastReceiveTime();
  int64_t previous = last.load();
  int64_t stamp = 0;
  do {
    stamp = std::max(now, previous + 1);
  } while (!last.compare_exchange_weak(previous, stamp));
  return std::to_string(stamp);
}

std::string noticeSortTime(double noticeTime) {
  if (!(noticeTime >= 1 && noticeTime < 1e15)) return receiveTimeNow();
  return std::to_string(static_cast<int64_t>(noticeTime));
}

base::Json nested(const base::Json& from, const char* key) {
  if (!from.is_object()) return nullptr;
  const auto found = from.find(key);
  return found != from.end() ? *found : base::Json(nullptr);
}

db::Predicate withMessageId(const std::string& msgId) { return same("messageuuid", msgId); }

bool alreadyStored(db::Context& context, const char* entity, const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) return false;
  // Read in place: only whether a row is there matters, not a record of it.
  db::FetchRequest request{entity, withMessageId(msgId), {}, 0, 1};
  request.properties.emplace_back("messageuuid");
  bool found = false;
  context.forEach(request, [&found](const db::Row&) { found = true; });
  return found;
}

db::Predicate oneToOneRowsOf(const std::string& userId) {
  return same("sender", userId) && same("senderType", "commonUser") &&
         notSame("msgType", "ravezivodAboutMe") && notSame("msgType", "sayHi");
}

db::Predicate groupChatRowOf(const std::string& groupId) {
  return same("groupId", groupId) && same("msgType", "groupchat") && same("sayHiType", "1");
}

}  // namespace store
