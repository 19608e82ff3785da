// Team recommendations of the team-push service (one per message id), the team assistant's
// inbox, and the "teamHelper" conversation row ("组队助手") that counts them.

#include <string>
#include <utility>
#include <vector>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Turns incoming team recommendations into flat database records and reads them back as nested
// JSON. savePreferenceMsg is the writer that creates them: it merges the message with the room,
// type and creator objects inside its payload, and in the same save moves the conversation row of
// that msgType on to the new message. Reads go through getPreMsgDic, which rebuilds the nested
// shape from the flat attributes. The later updates and deletes touch recommendation records only,
// so the row's unread count and last message stay as the last save left them.
constexpr const char* kRowName = "组队助手";
// Seven days in milliseconds: recommendations that arrived longer ago are purged.
constexpr int64_t kKeptMilliseconds = 604800000;

// Message key -> attribute.
const store::Fields kHelperMessageFields = {{"msgId", "msgId"},
                                      {"msgType", "msgType"},
                                      {"sender", "fromId"},
                                      {"toId", "toId"},
                                      {"payload", "payload"}};
// "roomInfo" key -> attribute.
const store::Fields kRoomFields = {{"memberCount", "userCount"},
                                   {"typeId", "roomCount"},
                                   {"characterName", "characterName"},
                                   {"description", "descriptions"},
                                   {"preferenceId", "preferenceId"},
                                   {"gameid", "gameid"},
                                   {"roomId", "roomId"},
                                   {"characterImg", "characterImg"},
                                   {"characterId", "characterId"},
                                   {"crossServer", "crossServer"},
                                   {"memberCount", "memberCount"},
                                   {"groupId", "groupId"},
                                   {"teamInfo", "teamInfo"},
                                   {"realm", "realm"},
                                   {"roomName", "roomName"},
                                   {"myMemberId", "myMemberId"},
                                   {"createDate", "createDate"},
                                   {"maxVol", "maxVol"},
                                   {"typeId", "typeId"},
                                   {"dismissDate", "dismissDate"}};
// Serves both directions: savePreferenceMsg reads the room's "type" object with it and
// getPreMsgDic rebuilds that object from it. The "type" prefix keeps these values apart in the
// flat record, so the inner "type" is stored as typeType and comes back as "type".
const store::Fields kHelperTypeFields = {{"order", "typeOrder"},
                                   {"value", "typeValue"},
                                   {"mask", "typeMask"},
                                   {"type", "typeType"},
                                   {"constId", "typeConstId"}};
// Used for reading only. These attributes sit in the same flat record as the room's, so a name
// added here must not repeat one from the other tables, or the later update in savePreferenceMsg
// would overwrite the earlier value.
const store::Fields kHelperCreatorFields = {{"nickname", "nickname"}, {"memberInfo", "memberInfo"},
                                      {"img", "img"},           {"userid", "userid"},
                                      {"gender", "gender"},     {"teamUserId", "teamUserId"}};
// Exported key -> attribute, besides "msgTime", "type" and "createTeamUser".
const store::Fields kExportFields = {{"msgId", "msgId"},
                                     {"msgType", "msgType"},
                                     {"fromId", "fromId"},
                                     {"toId", "toId"},
                                     {"payload", "payload"},
                                     {"userCount", "userCount"},
                                     {"roomCount", "roomCount"},
                                     {"characterName", "characterName"},
                                     {"description", "descriptions"},
                                     {"preferenceId", "preferenceId"},
                                     {"gameid", "gameid"},
                                     {"msgCount", "msgCount"},
                                     {"msgreceiveTime", "msgreceiveTime"},
                                     {"roomId", "roomId"},
                                     {"characterImg", "characterImg"},
                                     {"characterId", "characterId"},
                                     {"crossServer", "crossServer"},
                                     {"memberCount", "memberCount"},
                                     {"groupId", "groupId"},
                                     {"teamInfoStr", "teamInfo"},
                                     {"realm", "realm"},
                                     {"roomName", "roomName"},
                                     {"myMemberId", "myMemberId"},
                                     {"createDate", "createDate"},
                                     {"maxVol", "maxVol"},
                                     {"typeId", "typeId"},
                                     {"dismissDate", "dismissDate"}};
// Wider than the table used for reading: characterName, realm, characterId and gameid were stored
// from "roomInfo", not from "createTeamUser". An exported recommendation therefore carries these
// four twice, at the top level and inside the creator.
const store::Fields kCreatorExport = {{"nickname", "nickname"},
                                      {"memberInfo", "memberInfo"},
                                      {"img", "img"},
                                      {"userid", "userid"},
                                      {"gender", "gender"},
                                      {"teamUserId", "teamUserId"},
                                      {"characterName", "characterName"},
                                      {"realm", "realm"},
                                      {"characterId", "characterId"},
                                      {"gameid", "gameid"}};

// Nothing on saving keeps this pair unique, since only msgId is tested for repeats. Several
// records can match: the delete by this pair removes them all, while the read and the update take
// the first.
db::Predicate byPreference(const std::string& gameId, const std::string& preferenceId) {
  return store::same("gameid", gameId) && store::same("preferenceId", preferenceId);
}
// Can match more than one record, because a team may be recommended under different message ids.
// Both users of it, the delete and the member count update, act on the first match only.
db::Predicate byTeam(const std::string& gameId, const std::string& roomId) {
  return store::same("gameid", gameId) && store::same("roomId", roomId);
}

// Keeps the order of the records it is given; no records give an empty array, not null.
base::Json recommendationsOf(const std::vector<db::RecordPtr>& records) {
  base::Json list = base::Json::array();
  for (const auto& record : records) list.push_back(DataStoreManager::getPreMsgDic(record));
  return list;
}

// Shared by the updatePreferenceMsg overloads. The predicate and values are held by the block
// itself, so it does not depend on the caller's arguments staying alive, and the record is looked
// up inside the context that saves it.
void setFirst(const db::Predicate& predicate, base::Json values,
              DataStoreManager::Completion completion) {
  store::saveLater(
      [predicate, values = std::move(values)](db::Context& context) {
        // Without a match nothing is created or changed; the completion is handed on regardless.
        if (auto record = context.findFirst(store::kPreferenceMsgs, predicate))
          store::setFields(*record, values);
      },
      std::move(completion));
}

}  // namespace

void DataStoreManager::savePreferenceMsg(const base::Json& message, NoticeSaved saveSuccess) {
  base::Json values = store::readFields(message, kHelperMessageFields);
  const std::string content = store::trimmed(message, "msg");
  const double msgTime = store::messageDate(store::text(message, "time"));
  // The payload is JSON carried as text. If it does not parse, an empty value takes its place and
  // the message is still saved, with its raw payload text.
  const auto payload = base::parseJson(values["payload"].get<std::string>(), false);
  const base::Json room = store::nested(payload ? *payload : base::Json(), "roomInfo");
  // The message, room, type and creator tables name different attributes, so these merges add to
  // one another and their order does not matter.
  values.update(store::readFields(room, kRoomFields));
  values.update(store::readFields(store::nested(room, "type"), kHelperTypeFields));
  values.update(store::readFields(store::nested(room, "createTeamUser"), kHelperCreatorFields));
  const std::string msgId = values["msgId"];
  const std::string msgType = values["msgType"];

  bool repeat = false;
  // The block captures locals by reference and sets repeat, which is read right after the call, so
  // it has to have run by the time saveFresh returns.
  store::saveFresh([&](db::Context& context) {
    // A recommendation delivered again is the one kept: neither counted nor new again.
    if (!msgId.empty() && context.findFirst(store::kPreferenceMsgs, store::same("msgId", msgId))) {
      // Leaving here, before the row is touched, is what keeps a repeat from raising the unread
      // count. A message with an empty msgId skips this test and is stored each time.
      repeat = true;
      return;
    }
    auto row = context.findFirst(store::kThumbMsgs, store::same("msgType", msgType));
    // Must be read before the row is overwritten below: a row holding "4" becomes "5", and a
    // missing row starts at "1".
    const int64_t unread = row ? store::unreadCount(row->text("unRead")) + 1 : 1;
    if (!row) row = context.create(store::kThumbMsgs);
    row->set("sender", values["fromId"]);
    row->set("senderNickname", kRowName);
    row->set("msgContent", content);
    row->set("sendTime", msgTime);
    row->set("senderType", "teamHelper");
    row->set("msgType", msgType);
    row->set("unRead", std::to_string(unread));
    // The row points at the latest recommendation by its msgId.
    row->set("messageuuid", msgId);
    row->set("status", "1");
    row->set("sayHiType", "1");
    row->set("groupId", values["groupId"]);
    row->set("receiveTime", store::receiveTimeNow());
    row->set("payLoad", values["payload"]);

    auto record = context.create(store::kPreferenceMsgs);
    store::setFields(*record, values);
    record->set("msgTime", msgTime);
    // "1" marks a new recommendation until updatePreferenceMsg sets it to "0"; it is separate from
    // the row's unRead.
    record->set("msgCount", "1");
    // The arrival stamp, unlike msgTime, which comes from the message. clearPreferenceWithTime
    // judges age by this one.
    record->set("msgreceiveTime", store::receiveTimeNow());
  });
  // Called for new and repeated messages alike, with the message as it came in; repeat tells the
  // two apart.
  if (saveSuccess) saveSuccess(message, repeat);
}

// The offset counts records, not pages: with a page size of 20, the third page starts at 40. The
// fixed createDate order is what lets successive pages follow on.
base::Json DataStoreManager::getPrefernceMsgs(int64_t fetchOffset, int64_t pageSize) {
  if (fetchOffset < 0 || pageSize <= 0) return base::Json::array();
  return recommendationsOf(store::findAll(
      {store::kPreferenceMsgs, db::Predicate::all(), {{"createDate", false}}, fetchOffset, pageSize}));
}

// Asks for no sort order, so callers should not rely on one.
base::Json DataStoreManager::getPrefernceMsgs() {
  return recommendationsOf(store::findAll(store::kPreferenceMsgs));
}

base::Json DataStoreManager::getPreferenceMsg(const std::string& gameId,
                                              const std::string& preferenceId) {
  return getPreMsgDic(store::findFirst(store::kPreferenceMsgs, byPreference(gameId, preferenceId)));
}

// Accepts a null record and returns null JSON, which is how getPreferenceMsg reports that nothing
// matched.
base::Json DataStoreManager::getPreMsgDic(const db::RecordPtr& recommendation) {
  if (!recommendation) return nullptr;
  base::Json out = store::fieldsOf(*recommendation, kExportFields);
  out["msgTime"] = store::messageTimeText(*recommendation, "msgTime");
  out["type"] = store::fieldsOf(*recommendation, kHelperTypeFields);
  out["createTeamUser"] = store::fieldsOf(*recommendation, kCreatorExport);
  return out;
}

void DataStoreManager::deletePreferenceMsg(const std::string& gameId,
                                           const std::string& preferenceId,
                                           Completion successcompletion) {
  store::saveLater(
      [gameId, preferenceId](db::Context& context) {
        context.deleteAll(store::kPreferenceMsgs, byPreference(gameId, preferenceId));
      },
      std::move(successcompletion));
}

// One delete is enough here, as savePreferenceMsg keeps a non-empty msgId unique.
void DataStoreManager::deletePreferenceMsg(const std::string& msgId, Completion successcompletion) {
  store::saveLater(
      [msgId](db::Context& context) {
        store::deleteFirst(context, store::kPreferenceMsgs, store::same("msgId", msgId));
      },
      std::move(successcompletion));
}

void DataStoreManager::deletePreferenceMsgByGameIdRoomId(const std::string& gameId,
                                                         const std::string& roomId,
                                                         Completion successcompletion) {
  store::saveLater(
      [gameId, roomId](db::Context& context) {
        store::deleteFirst(context, store::kPreferenceMsgs, byTeam(gameId, roomId));
      },
      std::move(successcompletion));
}

void DataStoreManager::updatePreferenceMsg(const std::string& gameId,
                                           const std::string& preferenceId,
                                           Completion successcompletion) {
  setFirst(byPreference(gameId, preferenceId), {{"msgCount", "0"}}, std::move(successcompletion));
}

void DataStoreManager::updatePreferenceMsg(const std::string& msgId, Completion successcompletion) {
  setFirst(store::same("msgId", msgId), {{"msgCount", "0"}}, std::move(successcompletion));
}

// Both numbers are stored as the texts given, without a check, and msgCount is left alone, so a
// change in team size does not make the recommendation new again.
void DataStoreManager::updatePreferenceMsg(const std::string& gameId, const std::string& roomId,
                                           const std::string& memberCount,
                                           const std::string& maxVol,
                                           Completion successcompletion) {
  setFirst(byTeam(gameId, roomId), {{"memberCount", memberCount}, {"maxVol", maxVol}},
           std::move(successcompletion));
}

void DataStoreManager::clearPreferenceWithTime(Completion successcompletion) {
  // Fixed at the time of the call, not when the delete runs. At 1700000000000 the bound is
  // 1699395200000; a record stamped exactly that is kept, since the comparison is strict.
  const std::string bound = std::to_string(GameCommon::getCurrentTimeMs() - kKeptMilliseconds);
  store::saveLater(
      [bound](db::Context& context) {
        // Arrival times are same-length millisecond texts, so text order is time order; an empty
        // one sorts first and goes too.
        context.deleteAll(store::kPreferenceMsgs, db::Predicate::less("msgreceiveTime", bound) ||
                                               db::Predicate::equals("msgreceiveTime", nullptr));
      },
      std::move(successcompletion));
}

// Removes the records whatever their age, but leaves the conversation row in place.
void DataStoreManager::clearPreference(Completion successcompletion) {
  store::saveLater(
      [](db::Context& context) { context.deleteAll(store::kPreferenceMsgs, db::Predicate::all()); },
      std::move(successcompletion));
}
