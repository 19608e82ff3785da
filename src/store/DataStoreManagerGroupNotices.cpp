// Group system messages kept as notices (applications, their progress, level-ups, role changes,
// recommendations, dissolutions, removals, billboards), one per message id; all but billboards
// are counted on the group-notices conversation row.

#include <string>

#include "app/GameCommon.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Turns group system messages into notice records and, for all but billboards, raises the unread
// count on one shared conversation row. saveDSGroupApplyMsg does both in a single save after
// checking for a repeat, so the count and the notices move together. A notice starts in state "0";
// the two state methods move it on, one by application and one by user, type and group. Other
// methods refresh or delete the notices of a group, and the queries return them as dictionaries.
constexpr const char* kGroupNotice = "DSGroupApplyMsg";
constexpr const char* kBillboard = "groupBillboard";
// Serves as the msgType of the conversation row, by which the row is found again; the notices keep
// their own types.
constexpr const char* kNoticesRow = "groupApplicationState";

// Message key -> attribute.
const store::Fields kGroupNoticeMessageFields = {{"msgId", "msgId"},
                                      {"msgType", "msgType"},
                                      {"sender", "senderId"},
                                      {"msg", "msgContent"},
                                      {"payload", "payload"}};
// Payload key -> attribute.
const store::Fields kPayloadFields = {{"applicationId", "applicationId"},
                                      {"groupId", "groupId"},
                                      {"groupName", "groupName"},
                                      {"nickname", "nickname"},
                                      {"userid", "userid"},
                                      {"backgroundImg", "backgroundImg"},
                                      {"userImg", "userImg"},
                                      {"msg", "msg"},
                                      {"billboard", "billboard"},
                                      {"billboardId", "billboardId"},
                                      {"createDate", "createDate"}};

// The texts of a notice dictionary besides "senTime".
constexpr const char* kNoticeKeys[] = {
    "state",    "msgId",         "msgType", "receiveTime", "payload",     "msgContent",
    "senderId", "applicationId", "groupId", "groupName",   "nickname",    "userid",
    "userImg",  "backgroundImg", "msg",     "billboard",   "billboardId", "createDate"};

// Reads all matching notices sorted on receiveTime, which is the time of saving and not the time
// of sending.
base::Json noticesWhere(const db::Predicate& predicate) {
  base::Json notices = base::Json::array();
  for (const auto& notice : store::findAll(kGroupNotice, predicate, {{"receiveTime", false}}))
    notices.push_back(DataStoreManager::queryDSGroupApplyMsg(notice));
  return notices;
}

// Notices without a group carry an empty group id; an empty id changes none of them.
void setOnGroupNotices(const std::string& groupId, const base::Json& values) {
  if (GameCommon::isEmtity(groupId)) return;
  store::saveLater([groupId, values](db::Context& context) {
    // Every notice of the group is changed, whatever its type or state.
    for (const auto& notice : context.findAll({kGroupNotice, store::same("groupId", groupId)}))
      store::setFields(*notice, values);
  });
}

}  // namespace

void DataStoreManager::saveDSGroupApplyMsg(const base::Json& message, NoticeSaved saveSuccess) {
  base::Json values = store::readFields(message, kGroupNoticeMessageFields);
  // The payload arrives as text inside the message. If it does not parse, the payload fields are
  // read from a null value instead and the notice is still saved.
  const auto payload = base::parseJson(values["payload"].get<std::string>(), false);
  // The tables write to different attributes, so the merge loses nothing: the message's "msg" is
  // kept as msgContent and the payload's "msg" as msg.
  values.update(store::readFields(payload ? *payload : base::Json(), kPayloadFields));
  const double senTime = store::messageDate(store::text(message, "time"));
  // Added by hand because it is a converted number, while the tables copy fields as they are.
  values["senTime"] = senTime;
  const std::string msgId = values["msgId"].get<std::string>();
  // Decides only about the conversation row; a billboard is still stored as a notice.
  const bool counted = values["msgType"].get<std::string>() != kBillboard;
  // The row's name is the handler's title as it stands.
  const std::string msgTitle = store::text(message, "msgTitle");

  // Set inside the save and read after it, which is why the lambda captures by reference.
  bool repeat = false;
  const bool saved = store::saveFresh([&](db::Context& context) {
    // A message delivered again is the notice already kept: neither counted nor new again.
    if (!msgId.empty() && context.findFirst(kGroupNotice, store::same("msgId", msgId))) {
      // Leaves before the row or the notice is touched. A message with an empty msgId skips this
      // test, since an empty id cannot identify a repeat.
      repeat = true;
      return;
    }
    if (counted) {
      auto row = context.findFirst(store::kThumbMsgs, store::same("msgType", kNoticesRow));
      // Worked out before the row is created, because a missing row means this is the first unread
      // notice. A stored "4" becomes "5"; no row gives "1".
      const int64_t unread = row ? store::unreadCount(row->text("unRead")) + 1 : 1;
      if (!row) row = context.create(store::kThumbMsgs);
      row->set("unRead", std::to_string(unread));
      row->set("sender", values["senderId"]);
      row->set("senderNickname", msgTitle);
      row->set("msgContent", values["msgContent"]);
      row->set("sendTime", senTime);
      row->set("senderType", "joingroupmsg");
      row->set("msgType", kNoticesRow);
      row->set("messageuuid", msgId);
      row->set("status", "1");
      row->set("sayHiType", "1");
      row->set("groupId", values["groupId"]);
      // The row is placed by the time the message was sent, whereas the notice below records when
      // it was received.
      row->set("receiveTime", store::noticeSortTime(senTime));
    }
    auto notice = store::findOrCreate(context, kGroupNotice, store::same("msgId", msgId));
    // updateMsgState changes only notices in state "0", so a new notice has to start there.
    notice->set("state", "0");
    notice->set("receiveTime", store::receiveTimeNow());
    // Neither field table writes state or receiveTime, so the two values set above survive this
    // call.
    store::setFields(*notice, values);
  });
  // A notice that did not reach the disk is not reported: its sender sends it again.
  if (!saved && !repeat) return;
  // The caller hears of repeats as well and must use the flag to tell them from new notices.
  if (saveSuccess) saveSuccess(message, repeat);
}

bool DataStoreManager::isStoredDSGroupApplyMsg(const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) return false;
  return store::findFirst(kGroupNotice, store::same("msgId", msgId)) != nullptr;
}

void DataStoreManager::changeJoinGroutStateWithApplicationId(const std::string& applicationId,
                                                             const std::string& groupId,
                                                             const std::string& state,
                                                             Completion completion) {
  const std::string application = GameCommon::getNewStringWithId(applicationId);
  const std::string group = GameCommon::getNewStringWithId(groupId);
  const std::string newState = GameCommon::getNewStringWithId(state);
  store::saveLater(
      [application, group, newState](db::Context& context) {
        // Changes one matching notice whatever state it is in, unlike updateMsgState, which takes
        // all matches still in state "0".
        if (auto notice = context.findFirst(kGroupNotice, store::same("applicationId", application) &&
                                                         store::same("groupId", group)))
          notice->set("state", newState);
      },
      std::move(completion));
}

void DataStoreManager::updateMsgState(const std::string& userId, const std::string& state,
                                      const std::string& msgType, const std::string& groupId,
                                      Completion completion) {
  if (GameCommon::isEmtity(msgType)) return;
  const std::string newState = GameCommon::getNewStringWithId(state);
  std::string error;
  // The save has to finish before the next statements read error, and the lambda uses the caller's
  // arguments by reference.
  store::saveNow(
      [&](db::Context& context) {
        // Once moved to another state a notice no longer matches, so a repeated call does not
        // change it again.
        for (const auto& notice : context.findAll(
                 {kGroupNotice, store::same("userid", userId) && store::same("msgType", msgType) &&
                               store::same("state", "0") && store::same("groupId", groupId)}))
          notice->set("state", newState);
      },
      &error);
  // Nothing to decide is no failure; only a write that failed is.
  if (completion) completion(error.empty(), error);
}

// Leaves billboards out; they are reached by asking for their type in
// queryDSGroupApplyMsgByMsgType.
base::Json DataStoreManager::queryDSGroupApplyMsg() {
  return noticesWhere(store::notSame("msgType", kBillboard));
}

base::Json DataStoreManager::queryDSGroupApplyMsgByMsgType(const std::string& msgType) {
  return noticesWhere(store::same("msgType", msgType));
}

// Builds the dictionary for one record; the overload without arguments returns the list.
base::Json DataStoreManager::queryDSGroupApplyMsg(const db::RecordPtr& notice) {
  if (!notice) return nullptr;
  base::Json entry = base::Json::object();
  for (const char* key : kNoticeKeys) entry[key] = notice->text(key);
  // Stored as a number, so it is turned into text separately from the fields above.
  entry["senTime"] = store::messageTimeText(*notice, "senTime");
  return entry;
}

void DataStoreManager::upDataDSGroupApplyMsgByGroupId(const std::string& groupId,
                                                      const std::string& groupName,
                                                      const std::string& groupBackgroundImg) {
  setOnGroupNotices(groupId, {{"groupName", groupName}, {"backgroundImg", groupBackgroundImg}});
}

void DataStoreManager::changedDSGroupApplyMsgWithGroupId(const std::string& groupId,
                                                         const std::string& name) {
  setOnGroupNotices(groupId, {{"nickname", name}});
}

// Replaces the background picture alone, where upDataDSGroupApplyMsgByGroupId sets the group name
// with it.
void DataStoreManager::changedDSGroupApplyMsgImgWithGroupId(const std::string& groupId,
                                                            const std::string& img) {
  setOnGroupNotices(groupId, {{"backgroundImg", img}});
}

void DataStoreManager::deleteMsgByGroupId(const std::string& groupId) {
  // Billboards and messages without a group carry an empty group id; an empty id deletes
  // nothing.
  if (GameCommon::isEmtity(groupId)) return;
  store::saveLater([groupId](db::Context& context) {
    // Notices, chat messages and the group's list entry go in one save, so the group is not left
    // half removed between separate saves.
    context.deleteAll(kGroupNotice, store::same("groupId", groupId));
    context.deleteAll("DSGroupMsgs", store::same("groupId", groupId));
    store::deleteFirst(context, "DSGroupList", store::same("groupId", groupId));
  });
}
