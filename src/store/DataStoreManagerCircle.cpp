// The friend-circle count records (how many new posts by friends and new notices about a user
// wait to be seen, with the latest sender's picture) and the discover-page topics.

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Keeps two sets of records: one count record per user id, and the topics of the discover page.
// saveCricleCountWithType raises one of a user's two counters and stores the picture,
// querymessageWithUserid reads the record, and the clear methods set one counter back to 0 and
// then post refreshCircleCount. Topics are saved and read through the same field table, so a key
// added there takes part in both directions. The topic queries all build their entries with
// getTopicInfo.
constexpr const char* kCircleCount = "DSCircleCount";
constexpr const char* kTopic = "DSTopic";

// Server key -> attribute (the description is kept as "description").
const store::Fields kTopicFields = {{"createDate", "createDate"},
                                    {"description", "description"},
                                    {"gameid", "gameid"},
                                    {"hide", "hide"},
                                    {"href", "href"},
                                    {"id", "topicId"},
                                    {"img", "img"},
                                    {"messageId", "messageId"},
                                    {"title", "title"},
                                    {"urlLink", "urlLink"}};

// A stored counter (0 when unset) plus the count, kept within 32 bits.
int64_t addClamped(const base::Json& stored, int64_t count) {
  // A null, or a value that is not an integer, counts as 0, so the first count starts from there.
  const int64_t old = stored.is_number_integer() ? stored.get<int64_t>() : 0;
  // The limit is tested before adding because signed 64-bit overflow is undefined. With old 5 and
  // count INT64_MAX, INT64_MAX - count is 0, 5 is greater, and the sum becomes INT64_MAX without
  // an addition.
  const int64_t sum = count > 0 ? (old > INT64_MAX - count ? INT64_MAX : old + count)
                                : (old < INT64_MIN - count ? INT64_MIN : old + count);
  // A stored 2147483647 plus 1 stays 2147483647. A negative result is kept: 3 with count -5 gives
  // -2.
  return std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX);
}

// The lambda keeps the bare counter pointer, so callers must pass text that outlives the save;
// both callers pass string literals.
void clearCount(const std::string& userId, const char* counter) {
  store::saveLater(
      [userId, counter](db::Context& context) {
        // A user without a count record gets none here; there is nothing to reset.
        if (auto record = context.findFirst(kCircleCount, store::same("userid", userId)))
          record->set(counter, 0);
      },
      [](bool, const std::string&) {
        // Posted from the save's callback without looking at its result, so listeners are told
        // even when no record was found.
        base::NotificationCenter::defaultCenter().post("refreshCircleCount");
      });
}

}  // namespace

// ---- Counts ----

void DataStoreManager::saveCricleCountWithType(int64_t type, const std::string& img,
                                               int64_t msgCount, const std::string& userid,
                                               Completion successcompletion) {
  const std::string picture = GameCommon::getHeardImgId(img);
  store::saveLater(
      [type, picture, msgCount, userid](db::Context& context) {
        auto record = store::findOrCreate(context, kCircleCount, store::same("userid", userid));
        // Gives a new record both counters although one call raises just one of them; a counter
        // that already has a value is left alone.
        for (const char* counter : {"mineCount", "friendsCount"})
          if (record->value(counter).is_null()) record->set(counter, 0);
        // Type 1 raises the user's own notices, and any other value falls to the friends' posts.
        // With mineCount 4, type 1 and msgCount 3 give 7.
        const char* counter = type == 1 ? "mineCount" : "friendsCount";
        record->set(counter, addClamped(record->value(counter), msgCount));
        // myImg follows type 1 alone while img follows every call, so after a type 1 save and then
        // another type the two can differ.
        if (type == 1) record->set("myImg", picture);
        record->set("img", picture);
        record->set("userid", userid);
      },
      std::move(successcompletion));
}

// Counts a single new message by passing 1 to the other overload.
void DataStoreManager::saveCricleCountWithType(int64_t type, const std::string& img,
                                               const std::string& userid,
                                               Completion successcompletion) {
  saveCricleCountWithType(type, img, 1, userid, std::move(successcompletion));
}

// No record gives nullopt, which callers can tell apart from a record whose counters are 0.
std::optional<DSCircleCount> DataStoreManager::querymessageWithUserid(const std::string& userId) {
  const auto record = store::findFirst(kCircleCount, store::same("userid", userId));
  if (!record) return std::nullopt;
  DSCircleCount count;
  count.userid = record->text("userid");
  count.friendsCount = store::integer32(record->text("friendsCount"));
  count.mineCount = store::integer32(record->text("mineCount"));
  count.img = record->text("img");
  count.myImg = record->text("myImg");
  return count;
}

void DataStoreManager::clearMeCircleCountWithUserid(const std::string& userId) {
  clearCount(userId, "mineCount");
}

void DataStoreManager::clearFriendCircleCountWithUserid(const std::string& userId) {
  clearCount(userId, "friendsCount");
}

// ---- Topics ----

void DataStoreManager::saveTopicInfo(const base::Json& topic) {
  // The result is keyed by attribute, not server key, so the server's "id" is read below as
  // values["topicId"].
  const base::Json values = store::readFields(topic, kTopicFields);
  store::saveNow([&values](db::Context& context) {
    // Game and topic id form the key together: the same topic id under two games makes two
    // records.
    auto record =
        store::findOrCreate(context, kTopic,
                            store::same("gameid", values["gameid"].get<std::string>()) &&
                                store::same("topicId", values["topicId"].get<std::string>()));
    store::setFields(*record, values);
  });
}

void DataStoreManager::clearTopicList(Completion completion) {
  store::saveLater([](db::Context& context) { context.deleteAll(kTopic, db::Predicate::all()); },
                   std::move(completion));
}

base::Json DataStoreManager::queryTopicList() {
  base::Json list = base::Json::array();
  for (const auto& record : store::findAll(kTopic)) list.push_back(getTopicInfo(record));
  return list;
}

// Looks up by topic id alone, so if several games share the id, just one of their topics is
// returned.
base::Json DataStoreManager::getTopicInfoDict(const std::string& topicId) {
  return getTopicInfo(store::findFirst(kTopic, store::same("topicId", topicId)));
}

base::Json DataStoreManager::getTopicInfos(const std::string& gameid) {
  auto records = store::findAll(kTopic, store::same("gameid", gameid));
  // Highest topic id first, compared as numbers: 10 comes before 9, which a text comparison would
  // reverse. Topics with equal ids keep the order they were found in.
  std::stable_sort(
      records.begin(), records.end(), [](const db::RecordPtr& a, const db::RecordPtr& b) {
        return store::integer64(a->text("topicId")) > store::integer64(b->text("topicId"));
      });
  base::Json list = base::Json::array();
  for (const auto& record : records) list.push_back(getTopicInfo(record));
  return list;
}

base::Json DataStoreManager::getTopicInfo(const db::RecordPtr& topic) {
  // Lets callers pass a lookup result straight in; a topic that was not found becomes JSON null.
  if (!topic) return nullptr;
  return store::fieldsOf(*topic, kTopicFields);
}
