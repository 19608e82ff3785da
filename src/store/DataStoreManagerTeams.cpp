// Teams the user has looked at or belongs to, one per game and room, with their creator's
// character, type entry, the user's standing and the member count; and the reconcile of a
// team's stored members with the server's list.

#include <cctype>
#include <string>
#include <utility>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/Text.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreListeners.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kTeam = "DSTeamList";

db::Predicate teamKey(const std::string& gameId, const std::string& roomId) {
  return store::same("gameId", gameId) && store::same("roomId", roomId);
}

// Team key -> attribute.
const store::Fields kTeamFields = {{"roomId", "roomId"},
                                   {"groupId", "groupId"},
                                   {"roomName", "teamName"},
                                   {"teamInfo", "teamInfo"},
                                   {"description", "descriptions"},
                                   {"typeId", "typeId"},
                                   {"memberCount", "memberCount"},
                                   {"maxVol", "maxVol"},
                                   {"minLevelId", "minLevelId"},
                                   {"minPower", "minPower"},
                                   {"crossServer", "crossServer"},
                                   {"createDate", "createDate"},
                                   {"dismissDate", "dismissDate"},
                                   {"myMemberId", "myMemberId"},
                                   {"teamUsershipType", "teamUsershipType"}};
// "createTeamUser" key -> attribute.
const store::Fields kTeamCreatorFields = {{"characterId", "characterId"},
                                      {"characterImg", "characterImg"},
                                      {"characterName", "characterName"},
                                      {"memberInfo", "memberInfo"},
                                      {"realm", "realm"},
                                      {"teamUserId", "teamUserId"},
                                      {"userid", "userid"},
                                      {"gender", "gender"},
                                      {"img", "img"}};
// "type" key -> attribute.
const store::Fields kTeamTypeFields = {{"constId", "typeConstId"},
                                   {"mask", "typeMask"},
                                   {"order", "typeOrder"},
                                   {"type", "typeType"},
                                   {"value", "typeValue"}};

// The nested dictionary under the key; null (whose fields all read "") otherwise.
// Whether a capacity text starts with a number.
bool hasLeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

// One member more, up to a capacity that is a number; without one the count just grows.
void addBounded(db::Record& record) {
  const int64_t count = store::integer64(record.text("memberCount")) + 1;
  const std::string maxVol = record.text("maxVol");
  const int64_t capacity = store::integer64(maxVol);
  const bool bounded = hasLeadingNumber(maxVol);
  record.set("memberCount", std::to_string(bounded && count > capacity ? capacity : count));
}

void removeOne(db::Record& record) {
  const int64_t count = store::integer64(record.text("memberCount"));
  record.set("memberCount", std::to_string(count > 0 ? count - 1 : 0));
}

}  // namespace

void DataStoreManager::saveTeamInfoWithDict(const base::Json& team, const std::string& gameId,
                                            Completion successcompletion) {
  base::Json values = store::readFields(team, kTeamFields);
  const base::Json creator = store::nested(team, "createTeamUser");
  values.update(store::readFields(creator, kTeamCreatorFields));
  values.update(store::readFields(store::nested(team, "type"), kTeamTypeFields));
  values["gameId"] = GameCommon::getNewStringWithId(gameId);
  const std::string roomId = values["roomId"];
  const std::string groupId = values["groupId"];

  const base::Json members = store::nested(team, "memberList");
  if (members.is_array() && !members.empty()) {
    detailList(members, roomId, gameId);
    for (const auto& member : members) {
      saveMemberUserInfo(member, groupId, nullptr);
      saveTeamUser(store::trimmed(member, "userid"), groupId,
                   store::trimmed(member, "teamUsershipType"), "0");
    }
  }
  saveCreateTeamUserInfo(creator, nullptr);
  store::saveLater(
      [values, gameId, roomId](db::Context& context) {
        auto record = store::findOrCreate(context, kTeam, teamKey(gameId, roomId));
        store::setFields(*record, values);
      },
      std::move(successcompletion));
}

void DataStoreManager::detailList(const base::Json& memberList, const std::string& roomId,
                                  const std::string& gameId) {
  const base::Json stored = getMemberList(roomId, gameId);
  base::Json departed = base::Json::array();
  for (const auto& member : stored) {
    const std::string userId = store::trimmed(member, "userid");
    bool listed = false;
    if (memberList.is_array()) {
      for (const auto& fresh : memberList) {
        // Ids compare without regard to case, as every key of the store does.
        if (base::foldCase(store::trimmed(fresh, "userid")) == base::foldCase(userId)) {
          listed = true;
          break;
        }
      }
    }
    if (!listed) departed.push_back(member);
  }
  for (const auto& member : departed)
    StoreListeners::memberDeparted(member, store::trimmed(member, "groupId"));
}

base::Json DataStoreManager::queryDSTeamInfo(const std::string& gameId, const std::string& roomId) {
  return getDSTeamInfo(store::findFirst(kTeam, teamKey(gameId, roomId)));
}

base::Json DataStoreManager::getDSTeamInfo(const db::RecordPtr& team) {
  if (!team) return nullptr;
  base::Json out = store::fieldsOf(*team, kTeamFields);
  out.erase("minPower");
  out.update(store::fieldsOf(*team, kTeamCreatorFields));
  out["gameId"] = team->text("gameId");
  base::Json type = store::fieldsOf(*team, kTeamTypeFields);
  for (const char* key : {"constId", "mask", "order", "value"}) out[key] = type[key];
  out["type"] = std::move(type);
  return out;
}

void DataStoreManager::updataTeamListTeamUserShipType(const std::string& gameId,
                                                      const std::string& roomId,
                                                      const std::string& teamUsershipType,
                                                      Completion successcompletion) {
  store::saveLater(
      [gameId, roomId, teamUsershipType](db::Context& context) {
        if (auto team = context.findFirst(kTeam, teamKey(gameId, roomId)))
          team->set("teamUsershipType", teamUsershipType);
      },
      std::move(successcompletion));
}

void DataStoreManager::addMemBerCount(const std::string& gameId, const std::string& roomId,
                                      Completion successcompletion) {
  store::saveLater(
      [gameId, roomId](db::Context& context) {
        if (auto team = context.findFirst(kTeam, teamKey(gameId, roomId))) addBounded(*team);
        if (auto recommendation = context.findFirst(
                store::kPreferenceMsgs, store::same("gameid", gameId) && store::same("roomId", roomId)))
          addBounded(*recommendation);
      },
      std::move(successcompletion));
}

void DataStoreManager::removeMemBerCount(const std::string& gameId, const std::string& roomId,
                                         Completion successcompletion) {
  store::saveLater(
      [gameId, roomId](db::Context& context) {
        if (auto team = context.findFirst(kTeam, teamKey(gameId, roomId))) removeOne(*team);
        if (auto recommendation = context.findFirst(
                store::kPreferenceMsgs, store::same("gameid", gameId) && store::same("roomId", roomId)))
          removeOne(*recommendation);
      },
      std::move(successcompletion));
}

void DataStoreManager::addMemBerCount(const std::string& groupId, Completion successcompletion) {
  store::saveLater(
      [groupId](db::Context& context) {
        if (auto team = context.findFirst(kTeam, store::same("groupId", groupId)))
          team->set("memberCount", std::to_string(store::integer64(team->text("memberCount")) + 1));
      },
      std::move(successcompletion));
}

void DataStoreManager::removeMemBerCount(const std::string& groupId, Completion successcompletion) {
  store::saveLater(
      [groupId](db::Context& context) {
        if (auto team = context.findFirst(kTeam, store::same("groupId", groupId))) removeOne(*team);
      },
      std::move(successcompletion));
}

void DataStoreManager::updateMemBerCount(const std::string& gameId, const std::string& roomId,
                                         const std::string& memberCount,
                                         Completion successcompletion) {
  store::saveLater(
      [gameId, roomId, memberCount](db::Context& context) {
        if (auto team = context.findFirst(kTeam, teamKey(gameId, roomId)))
          team->set("memberCount", memberCount);
        // The team's recommendation counts its members too: left at the count it came with, it
        // would be off by the members counted since, and the next one added or removed there
        // would start from that.
        if (auto recommendation = context.findFirst(
                store::kPreferenceMsgs, store::same("gameid", gameId) && store::same("roomId", roomId)))
          recommendation->set("memberCount", memberCount);
      },
      std::move(successcompletion));
}
