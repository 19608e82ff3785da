// The counter rows of a team's chat group beside its chat row (sayHiType "3": unseen join
// requests; "4": an unseen ready check), the join requests and the ready checks.

#include <memory>
#include <string>
#include <utility>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kTeamNotice = "DSTeamNotificationMsg";
constexpr const char* kPrepared = "DSPrepared";
constexpr const char* kChatRow = "1";
constexpr const char* kRequestRow = "3";
constexpr const char* kReadyRow = "4";

db::Predicate teamRow(const std::string& groupId, const std::string& sayHiType) {
  return store::same("groupId", groupId) && store::same("msgType", "groupchat") &&
         store::same("sayHiType", sayHiType);
}

// What every row of a team message carries.
struct RowFields {
  std::string groupId;
  std::string sender;
  std::string senderNickname;
  std::string content;
  double sendTime = 0;
  std::string msgId;
  std::string payload;
};

// Finds or makes the team's row of the say-hi type and writes the message on it; returns the
// row with its unread count as it was (0 for a new row) in `previous`.
db::RecordPtr writeRow(db::Context& context, const RowFields& fields, const char* sayHiType,
                       int64_t& previous) {
  auto row = context.findFirst(store::kThumbMsgs, teamRow(fields.groupId, sayHiType));
  previous = row ? store::unreadCount(row->text("unRead")) : 0;
  if (!row) row = context.create(store::kThumbMsgs);
  row->set("groupId", fields.groupId);
  row->set("msgType", "groupchat");
  row->set("sayHiType", sayHiType);
  row->set("sender", fields.sender);
  row->set("senderNickname", fields.senderNickname);
  row->set("msgContent", fields.content);
  row->set("sendTime", fields.sendTime);
  row->set("senderType", "groupmsg");
  row->set("messageuuid", fields.msgId);
  row->set("status", "1");
  row->set("payLoad", fields.payload);
  row->set("receiveTime", store::receiveTimeNow());
  return row;
}

void raiseRow(db::Context& context, const RowFields& fields, const char* sayHiType) {
  int64_t previous = 0;
  writeRow(context, fields, sayHiType, previous)->set("unRead", std::to_string(previous + 1));
}

base::Json decoded(const std::string& payload) {
  auto parsed = base::parseJson(payload, false);
  return parsed && parsed->is_object() ? *parsed : base::Json();
}

// The payload written again; "" when it was no dictionary.
std::string encoded(const base::Json& payload) {
  return payload.is_object() ? payload.dump() : std::string();
}

const store::Fields kNoticeMessageFields = {{"msgId", "msgId"},   {"msgType", "msgType"},
                                            {"sender", "fromId"}, {"toId", "toId"},
                                            {"msg", "body"},      {"payload", "payload"}};
const store::Fields kNoticePayloadFields = {
    {"groupId", "groupId"}, {"roomId", "roomId"},           {"gameid", "gameid"},
    {"userid", "userid"},   {"nickname", "nickname"},       {"gender", "gender"},
    {"img", "userImg"},     {"characterId", "characterId"}, {"characterName", "characterName"},
    {"realm", "realm"},     {"value1", "value1"},           {"value2", "value2"}};
// Exported key -> attribute besides "senTime".
const store::Fields kNoticeExport = {{"msgId", "msgId"},
                                     {"msgType", "msgType"},
                                     {"fromId", "fromId"},
                                     {"toId", "toId"},
                                     {"body", "body"},
                                     {"payload", "payload"},
                                     {"groupId", "groupId"},
                                     {"roomId", "roomId"},
                                     {"gameid", "gameid"},
                                     {"userid", "userid"},
                                     {"nickname", "nickname"},
                                     {"gender", "gender"},
                                     {"userImg", "userImg"},
                                     {"characterId", "characterId"},
                                     {"characterName", "characterName"},
                                     {"realm", "realm"},
                                     {"value1", "value1"},
                                     {"value2", "value2"},
                                     {"state", "state"},
                                     {"receiveTime", "receiveTime"}};

void resetFirst(const db::Predicate& predicate) {
  store::saveNow([&](db::Context& context) {
    if (auto row = context.findFirst(store::kThumbMsgs, predicate)) row->set("unRead", "0");
  });
}

}  // namespace

void DataStoreManager::saveTeamThumbMsg(const base::Json& message, SaveSuccess saveSuccess) {
  RowFields fields;
  fields.msgId = store::trimmed(message, "msgId");
  fields.content = store::trimmed(message, "msg");
  fields.payload = store::trimmed(message, "payload");
  fields.sendTime = store::messageDate(store::text(message, "time"));
  const base::Json payload = decoded(fields.payload);
  fields.senderNickname = store::trimmed(payload, "nickname");
  fields.sender = store::trimmed(payload, "userid");
  fields.groupId = store::trimmed(payload, "groupId");
  store::saveFresh([&](db::Context& context) { raiseRow(context, fields, kChatRow); });
  if (saveSuccess) saveSuccess(message);
}

void DataStoreManager::saveTeamNotifityMsg(const base::Json& message,
                                           RepeatCompletion successcompletion) {
  base::Json values = store::readFields(message, kNoticeMessageFields);
  base::Json payload = decoded(values["payload"]);
  if (payload.is_object()) payload["team"] = "teamchat";
  values.update(store::readFields(payload, kNoticePayloadFields));
  RowFields fields;
  fields.groupId = values["groupId"];
  fields.sender = values["userid"];
  fields.senderNickname = values["nickname"];
  fields.content = values["body"];
  fields.sendTime = store::messageDate(store::text(message, "time"));
  fields.msgId = values["msgId"];
  fields.payload = encoded(payload);
  auto repeat = std::make_shared<bool>(false);
  store::saveLater(
      [values, fields, repeat](db::Context& context) {
        // A request delivered again is the one kept: counted once, its decision kept.
        if (!fields.msgId.empty() &&
            context.findFirst(kTeamNotice, store::same("msgId", fields.msgId))) {
          *repeat = true;
          return;
        }
        raiseRow(context, fields, kChatRow);
        raiseRow(context, fields, kRequestRow);
        auto notice = context.create(kTeamNotice);
        store::setFields(*notice, values);
        notice->set("msgTime", fields.sendTime);
        notice->set("state", "0");
        notice->set("receiveTime", store::receiveTimeNow());
        notice->set("unRead", "1");
      },
      [repeat, done = std::move(successcompletion)](bool saved, std::string error) {
        if (done) done(saved, std::move(error), *repeat);
      });
}

void DataStoreManager::saveTeamPreparedMsg(const base::Json& message, SaveSuccess saveSuccess) {
  const std::string sender = store::trimmed(message, "sender");
  const std::string toId = store::trimmed(message, "toId");
  const std::string msgType = store::trimmed(message, "msgType");
  RowFields fields;
  fields.msgId = store::trimmed(message, "msgId");
  fields.content = store::trimmed(message, "msg");
  const std::string payloadText = store::trimmed(message, "payload");
  fields.sendTime = store::messageDate(store::text(message, "time"));
  const base::Json payload = decoded(payloadText);
  fields.groupId = store::trimmed(payload, "groupId");
  fields.payload = encoded(payload);
  const std::string starter = store::trimmed(payload, "userid");
  const std::string roomId = store::trimmed(payload, "roomId");
  const std::string gameid = store::trimmed(payload, "gameid");
  const std::string result = store::trimmed(payload, "result");
  const std::string me = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  const bool own = !me.empty() && starter == me;

  store::saveFresh([&](db::Context& context) {
    int64_t previous = 0;
    auto chat = writeRow(context, fields, kChatRow, previous);
    chat->set("unRead", std::to_string(own ? previous : previous + 1));
    writeRow(context, fields, kReadyRow, previous)->set("unRead", own ? "0" : "1");

    auto prepared = store::findOrCreate(context, kPrepared, store::same("msgId", fields.msgId));
    prepared->set("msgId", fields.msgId);
    prepared->set("msgType", msgType);
    prepared->set("fromId", sender);
    prepared->set("toId", toId);
    prepared->set("body", fields.content);
    prepared->set("msgTime", fields.sendTime);
    prepared->set("payload", payloadText);
    prepared->set("groupId", fields.groupId);
    prepared->set("gameid", gameid);
    prepared->set("roomId", roomId);
    prepared->set("userId", starter);
    prepared->set("result", result);
  });
  if (saveSuccess) saveSuccess(message);
}

int64_t DataStoreManager::getDSTeamNotificationMsgCount(const std::string& groupId) {
  return getDSTeamNotificationMsgCount(groupId, kRequestRow) +
         getDSTeamNotificationMsgCount(groupId, kReadyRow);
}

int64_t DataStoreManager::getDSTeamNotificationMsgCount(const std::string& groupId,
                                                        const std::string& sayHiType) {
  const auto row = store::findFirst(store::kThumbMsgs, teamRow(groupId, sayHiType));
  return row ? store::unreadCount(row->text("unRead")) : 0;
}

void DataStoreManager::updateDSTeamNotificationMsgCount(const std::string& groupId,
                                                        const std::string& sayHiType) {
  resetFirst(teamRow(groupId, sayHiType));
}

void DataStoreManager::updateDSTeamNotificationMsgCount(const std::string& groupId,
                                                        const std::string& sayHiType,
                                                        Completion successcompletion) {
  store::saveLater(
      [groupId, sayHiType](db::Context& context) {
        if (auto row = context.findFirst(store::kThumbMsgs, teamRow(groupId, sayHiType)))
          row->set("unRead", "0");
      },
      std::move(successcompletion));
}

void DataStoreManager::updateDSTeamNotificationMsgCountOfTypes(const std::string& groupId,
                                                               const std::string& sayHiType,
                                                               const std::string& otherSayHiType) {
  resetFirst(store::same("groupId", groupId) && store::same("msgType", "groupchat") &&
             (store::same("sayHiType", sayHiType) || store::same("sayHiType", otherSayHiType)));
}

base::Json DataStoreManager::queDSTeamNotificationMsgByMsgTypeAndGroupId(
    const std::string& msgType, const std::string& groupId) {
  base::Json list = base::Json::array();
  for (const auto& notice :
       store::findAll(kTeamNotice, store::same("msgType", msgType) && store::same("groupId", groupId),
                      {{"receiveTime", false}}))
    list.push_back(queryDSTeamNotificationMsg(notice));
  return list;
}

base::Json DataStoreManager::queryDSTeamNotificationMsg(const db::RecordPtr& notice) {
  if (!notice) return nullptr;
  base::Json entry = store::fieldsOf(*notice, kNoticeExport);
  entry["senTime"] = store::messageTimeText(*notice, "msgTime");
  return entry;
}

void DataStoreManager::updateTeamNotifityMsgState(const std::string& userId,
                                                  const std::string& state,
                                                  const std::string& groupId) {
  const std::string user = GameCommon::getNewStringWithId(userId);
  const std::string group = GameCommon::getNewStringWithId(groupId);
  store::saveNow([&](db::Context& context) {
    for (const auto& notice :
         context.findAll({kTeamNotice, store::same("userid", user) && store::same("state", "0") &&
                                       store::same("groupId", group)}))
      notice->set("state", state);
  });
}

int64_t DataStoreManager::getTeamNotifityMsgCount(const std::string& state,
                                                  const std::string& groupId) {
  return store::count(kTeamNotice, store::same("state", state) && store::same("groupId", groupId));
}

void DataStoreManager::deleteTeamNotifityMsgState() {
  store::saveLater([](db::Context& context) { context.deleteAll(kTeamNotice, db::Predicate::all()); });
}

void DataStoreManager::deleteTeamNotifityMsgStateByGroupId(const std::string& groupId) {
  store::saveLater([groupId](db::Context& context) {
    context.deleteAll(kTeamNotice, store::same("groupId", groupId));
  });
}

void DataStoreManager::deleteTeamNotifityMsgStateByMsgId(const std::string& msgId,
                                                         Completion successcompletion) {
  store::saveLater(
      [msgId](db::Context& context) {
        store::deleteFirst(context, kTeamNotice, store::same("msgId", msgId));
      },
      std::move(successcompletion));
}

void DataStoreManager::deleteDSPreparedByGroupId(const std::string& groupId) {
  store::saveLater([groupId](db::Context& context) {
    context.deleteAll(kPrepared, store::same("groupId", groupId));
  });
}

void DataStoreManager::clearUnReadMsg(const std::string& sender) {
  resetFirst(db::Predicate::equals("sender", sender));
}

void DataStoreManager::clearUnReadMsg(const std::string& sender, Completion successcompletion) {
  store::saveLater(
      [sender](db::Context& context) {
        if (auto row = context.findFirst(store::kThumbMsgs, db::Predicate::equals("sender", sender)))
          row->set("unRead", "0");
      },
      std::move(successcompletion));
}
