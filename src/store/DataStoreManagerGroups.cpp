// The groups the user belongs to or has looked at, as the server describes them, with the
// device's own availability of each.

#include <string>

#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Keeps one record per group, combining the server's description with an availability value that
// belongs to the device. saveDSGroupList refreshes the description and passes the new name and
// picture on to the group's notices; updateGroupState sets the availability. The queries and the
// clean-up before a refresh select groups by availability, by the user's relation to the group
// (groupUsershipType) and by groupType. Some changes go through saveLater and others through
// saveNow, so check which one a method uses before relying on its result.
constexpr const char* kGroupList = "DSGroupList";

// Server key -> attribute. The server's "type" and "groupType" are kept crossed.
const store::Fields kGroupFields = {{"groupId", "groupId"},
                                    {"groupName", "groupName"},
                                    {"backgroundImg", "backgroundImg"},
                                    {"state", "state"},
                                    {"currentMemberNum", "currentMemberNum"},
                                    {"maxMemberNum", "maxMemberNum"},
                                    {"gameid", "gameid"},
                                    {"gameRealm", "gameRealm"},
                                    {"level", "level"},
                                    {"experience", "experience"},
                                    {"activePoint", "activePoint"},
                                    {"createDate", "createDate"},
                                    {"distance", "distance"},
                                    {"info", "info"},
                                    {"infoImg", "infoImg"},
                                    {"location", "location"},
                                    {"bindCharacterInfo", "bindCharacterInfo"},
                                    {"groupUsershipType", "groupUsershipType"},
                                    {"type", "groupType"},
                                    {"groupType", "groupType2"}};

db::Predicate groupKey(const std::string& groupId) { return store::same("groupId", groupId); }

// Changes a known group only; an unknown id creates no record, unlike updateGroupState.
void setShipType(const std::string& groupId, const std::string& type, db::Context& context) {
  if (auto group = context.findFirst(kGroupList, groupKey(groupId)))
    group->set("groupUsershipType", type);
}

}  // namespace

void DataStoreManager::saveDSGroupList(const base::Json& group) {
  const base::Json values = store::readFields(group, kGroupFields);
  const std::string groupId = values["groupId"].get<std::string>();
  // Existing notices hold their own copy of the name and picture, so they are updated too. This is
  // a save of its own, queued before the group's record is written.
  upDataDSGroupApplyMsgByGroupId(groupId, values["groupName"].get<std::string>(),
                                 values["backgroundImg"].get<std::string>());
  store::saveLater([values, groupId](db::Context& context) {
    auto record = store::findOrCreate(context, kGroupList, groupKey(groupId));
    store::setFields(*record, values);
    // The server's fields do not include "available", so a refresh keeps a value such as "1" set
    // by updateGroupState. Only a record that has none yet starts at "0".
    if (record->value("available").is_null()) record->set("available", "0");
  });
}

void DataStoreManager::deleteAllDSGroupList() {
  store::saveLater([](db::Context& context) { context.deleteAll(kGroupList, db::Predicate::all()); });
}

void DataStoreManager::deleteDSGroupListBeforeRefresh() {
  store::saveLater([](db::Context& context) {
    // A group stays only if its relation is "3" and its availability is "1" or "2". So "3" with
    // "1" is kept, while "3" with "0" and "2" with "1" are both deleted.
    context.deleteAll(kGroupList, store::notSame("groupUsershipType", "3") ||
                                      (store::notSame("available", "1") &&
                                       store::notSame("available", "2")));
  });
}

base::Json DataStoreManager::queryGroupInfoList() {
  base::Json list = base::Json::array();
  // groupType holds the server's "type", because the table crosses the two names; the server's own
  // "groupType" is in groupType2 and plays no part here.
  for (const auto& group : store::findAll(
           kGroupList, store::notSame("groupUsershipType", "3") && store::notSame("groupType", "2")))
    list.push_back(queryGroupInfo(group));
  return list;
}

int64_t DataStoreManager::queryGroupCount() {
  // Stricter than queryGroupInfoList: availability must also be "0", so the count can be lower
  // than the length of that list.
  return store::count(kGroupList, store::notSame("groupUsershipType", "3") &&
                                  store::same("available", "0") &&
                                  store::notSame("groupType", "2"));
}

base::Json DataStoreManager::queryGroupInfoByGroupId(const std::string& groupId) {
  return queryGroupInfo(store::findFirst(kGroupList, groupKey(groupId)));
}

base::Json DataStoreManager::queryGroupInfo(const db::RecordPtr& group) {
  if (!group) return nullptr;
  base::Json info = store::fieldsOf(*group, kGroupFields);
  // Added by hand because the field table covers only what the server sends.
  info["available"] = group->text("available");
  return info;
}

// The lambda copies both texts, so the change does not depend on the caller's strings still
// existing when it runs.
void DataStoreManager::updateGroupShipType(const std::string& groupId,
                                           const std::string& userGroupType,
                                           Completion successcompletion) {
  store::saveLater([groupId, userGroupType](
                       db::Context& context) { setShipType(groupId, userGroupType, context); },
                   std::move(successcompletion));
}

// Makes the same change through saveNow and reports no result; the references are enough because
// the work ends before the call returns.
void DataStoreManager::updateGroupShipType(const std::string& groupId,
                                           const std::string& userGroupType) {
  store::saveNow([&](db::Context& context) { setShipType(groupId, userGroupType, context); });
}

void DataStoreManager::updateGroupState(const std::string& groupId, const std::string& groupState,
                                        const std::string& groupUserShipType) {
  store::saveNow([&](db::Context& context) {
    // Creates a record for a group not yet described, holding just these three fields. A later
    // saveDSGroupList finds it by groupId, fills in the rest and keeps the availability.
    auto group = store::findOrCreate(context, kGroupList, groupKey(groupId));
    group->set("groupId", groupId);
    group->set("available", groupState);
    group->set("groupUsershipType", groupUserShipType);
  });
}

// Removes the list entry alone; the group's notices and messages stay, whereas deleteMsgByGroupId
// removes them as well.
void DataStoreManager::deleteGroupInfoByGoupId(const std::string& groupId) {
  store::saveNow(
      [&](db::Context& context) { store::deleteFirst(context, kGroupList, groupKey(groupId)); });
}
