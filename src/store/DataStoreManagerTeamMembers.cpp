// Team members (one per game and member id), the team characters they take part with, and their
// memberships of a team's chat group with two local states.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kMember = "DSMemberUserInfo";
constexpr const char* kTeamUser = "DSTeamUserInfo";
constexpr const char* kTeamMembership = "DSTeamUser";
constexpr const char* kNoPosition = "未选";

// Member key -> attribute ("position" is the whole value as text).
const store::Fields kMemberFields = {
    {"gameid", "gameid"},     {"memberId", "memberId"},   {"memberTeamUserId", "memberTeamUserId"},
    {"roomId", "roomId"},     {"userid", "userid"},       {"nickname", "nickname"},
    {"img", "img"},           {"gender", "gender"},       {"teamUsershipType", "teamUsershipType"},
    {"joinDate", "joinDate"}, {"leaveDate", "leaveDate"}, {"position", "position"}};
// "position" key -> attribute.
const store::Fields kPositionFields = {
    {"type", "positionType"}, {"value", "positionValue"}, {"constId", "constId"}, {"mask", "mask"}};
const store::Fields kTeamUserFields = {{"characterId", "characterId"},
                                       {"characterName", "characterName"},
                                       {"gameid", "gameid"},
                                       {"memberInfo", "memberInfo"},
                                       {"realm", "realm"},
                                       {"teamUserId", "teamUserId"},
                                       {"userid", "userid"}};

db::Predicate teamMembershipKey(const std::string& groupId, const std::string& userId) {
  return store::same("groupId", groupId) && store::same("userid", userId);
}

base::Json membersWhere(const db::Predicate& predicate) {
  base::Json list = base::Json::array();
  for (const auto& member : store::findAll(kMember, predicate))
    list.push_back(DataStoreManager::getmemberInfo(member));
  return list;
}

void setTeamUserShip(db::Record& membership, const std::string& groupId, const std::string& userId,
                     const std::optional<std::string>& type) {
  membership.set("groupId", groupId);
  membership.set("userid", userId);
  membership.set("teamUsershipType", type ? *type : std::string("1"));
}

}  // namespace

void DataStoreManager::saveMemberUserInfo(const base::Json& member, const std::string& groupId,
                                          Completion successcompletion) {
  saveJoinedMemberUserInfo(
      member, groupId,
      [successcompletion = std::move(successcompletion)](bool, bool saved, std::string error) {
        if (successcompletion) successcompletion(saved, std::move(error));
      });
}

void DataStoreManager::saveJoinedMemberUserInfo(const base::Json& member, const std::string& groupId,
                                                JoinedCompletion whenSaved) {
  base::Json values = store::readFields(member, kMemberFields);
  values.update(store::readFields(store::nested(member, "position"), kPositionFields));
  values["groupId"] = groupId;
  const base::Json teamUser = store::readFields(store::nested(member, "teamUser"), kTeamUserFields);
  auto storedBefore = std::make_shared<bool>(false);
  store::saveLater(
      [values, teamUser, storedBefore](db::Context& context) {
        const db::Predicate key = store::same("gameid", values["gameid"].get<std::string>()) &&
                                  store::same("memberId", values["memberId"].get<std::string>());
        *storedBefore = context.findFirst(kMember, key) != nullptr;
        auto record = store::findOrCreate(context, kMember, key);
        store::setFields(*record, values);
        auto character = store::findOrCreate(
            context, kTeamUser,
            store::same("teamUserId", teamUser["teamUserId"].get<std::string>()) &&
                store::same("gameid", teamUser["gameid"].get<std::string>()));
        store::setFields(*character, teamUser);
      },
      [storedBefore, whenSaved = std::move(whenSaved)](bool saved, std::string error) {
        if (whenSaved) whenSaved(*storedBefore, saved, std::move(error));
      });
}

base::Json DataStoreManager::getMemberList(const std::string& roomId, const std::string& gameId) {
  return membersWhere(store::same("roomId", roomId) && store::same("gameid", gameId));
}

base::Json DataStoreManager::getMemberList(const std::string& groupId) {
  return membersWhere(store::same("groupId", groupId));
}

base::Json DataStoreManager::getMemberInfo(const std::string& groupId, const std::string& userId) {
  const auto member = store::findFirst(kMember, teamMembershipKey(groupId, userId));
  return member ? getmemberInfo(member) : base::Json(nullptr);
}

base::Json DataStoreManager::getmemberInfo(const db::RecordPtr& member) {
  if (!member) return nullptr;
  base::Json out = store::fieldsOf(*member, kMemberFields);
  out.update(store::fieldsOf(*member, kPositionFields));
  out["groupId"] = member->text("groupId");
  const auto state = getTeamUserState(GameCommon::getNewStringWithId(member->text("userid")),
                                      GameCommon::getNewStringWithId(member->text("groupId")));
  out["state"] = state && !state->empty() ? *state : std::string("0");
  base::Json teamUser = getTeamUserInfo(member->text("memberTeamUserId"), member->text("gameid"));
  if (!teamUser.is_null()) out["teamUser"] = std::move(teamUser);
  return out;
}

std::string DataStoreManager::getMemberPosition(const std::string& groupId,
                                                const std::string& userId) {
  const auto member = store::findFirst(kMember, teamMembershipKey(groupId, userId));
  if (!member || GameCommon::isEmtity(member->text("positionValue"))) return kNoPosition;
  return member->text("positionValue");
}

base::Json DataStoreManager::getTeamUserInfo(const std::string& teamUserId,
                                             const std::string& gameId) {
  return getTeamUserInfo(store::findFirst(
      kTeamUser, store::same("teamUserId", teamUserId) && store::same("gameid", gameId)));
}

base::Json DataStoreManager::getTeamUserInfo(const db::RecordPtr& teamUser) {
  return teamUser ? store::fieldsOf(*teamUser, kTeamUserFields) : base::Json(nullptr);
}

void DataStoreManager::deleteMenberUserInfo(const std::string& groupId, const std::string& userId,
                                            Completion successcompletion) {
  store::saveLater(
      [groupId, userId](db::Context& context) {
        store::deleteFirst(context, kMember, teamMembershipKey(groupId, userId));
      },
      std::move(successcompletion));
}

void DataStoreManager::deleteMenberUserInfoByTeamUser(const std::string& memberTeamUserId,
                                                      const std::string& gameId,
                                                      Completion successcompletion) {
  store::saveLater(
      [memberTeamUserId, gameId](db::Context& context) {
        store::deleteFirst(
            context, kMember,
            store::same("memberTeamUserId", memberTeamUserId) && store::same("gameid", gameId));
      },
      std::move(successcompletion));
}

void DataStoreManager::saveTeamUser(const std::string& userId, const std::string& groupId,
                                    const std::optional<std::string>& teamUsershipType,
                                    const std::string& defaultState) {
  store::saveLater([userId, groupId, teamUsershipType, defaultState](db::Context& context) {
    auto membership = context.findFirst(kTeamMembership, teamMembershipKey(groupId, userId));
    if (!membership) {
      membership = context.create(kTeamMembership);
      membership->set("state", defaultState);
      membership->set("onClickState", "0");
    }
    setTeamUserShip(*membership, groupId, userId, teamUsershipType);
  });
}

void DataStoreManager::saveTeamUser2(const std::string& userId, const std::string& groupId,
                                     const std::optional<std::string>& teamUsershipType,
                                     const std::string& state, const std::string& onClickState) {
  store::saveLater([userId, groupId, teamUsershipType, state, onClickState](db::Context& context) {
    auto membership = store::findOrCreate(context, kTeamMembership, teamMembershipKey(groupId, userId));
    setTeamUserShip(*membership, groupId, userId, teamUsershipType);
    membership->set("state", state);
    membership->set("onClickState", onClickState);
  });
}

base::Json DataStoreManager::getTeamUser(const std::string& groupId,
                                         const std::string& teamUsershipType) {
  const auto membership =
      store::findFirst(kTeamMembership, store::same("groupId", groupId) &&
                                        store::same("teamUsershipType", teamUsershipType));
  if (!membership) return nullptr;
  base::Json out = base::Json::object();
  for (const char* key : {"groupId", "userid", "teamUsershipType", "state"})
    out[key] = membership->text(key);
  return out;
}

int64_t DataStoreManager::getTeamUserOnClickState(const std::string& groupId,
                                                  const std::string& userId) {
  const auto membership = store::findFirst(kTeamMembership, teamMembershipKey(groupId, userId));
  return membership ? store::integer64(membership->text("onClickState")) : 0;
}

std::optional<std::string> DataStoreManager::getTeamUserState(const std::string& userId,
                                                              const std::string& groupId) {
  const auto membership = store::findFirst(kTeamMembership, teamMembershipKey(groupId, userId));
  if (!membership) return std::nullopt;
  return GameCommon::getNewStringWithId(membership->text("state"));
}

void DataStoreManager::updateTeamUser(const std::string& userId, const std::string& groupId,
                                      const std::string& state, const std::string& onClickState,
                                      Completion successcompletion) {
  store::saveLater(
      [userId, groupId, state, onClickState](db::Context& context) {
        if (auto membership = context.findFirst(kTeamMembership, teamMembershipKey(groupId, userId))) {
          membership->set("onClickState", onClickState);
          membership->set("state", state);
        }
      },
      std::move(successcompletion));
}

void DataStoreManager::updateTeamUser(const std::string& groupId, const std::string& state,
                                      const std::string& onClickState,
                                      Completion successcompletion) {
  store::saveLater(
      [groupId, state, onClickState](db::Context& context) {
        for (const auto& membership :
             context.findAll({kTeamMembership, store::same("groupId", groupId)})) {
          membership->set("onClickState", onClickState);
          const bool creator = store::integer64(membership->text("teamUsershipType")) == 0;
          membership->set("state", creator ? std::string("2") : state);
        }
      },
      std::move(successcompletion));
}

void DataStoreManager::resetTeamUser(const std::string& groupId, const std::string& /*state*/,
                                     const std::string& onClickState,
                                     Completion successcompletion) {
  store::saveLater(
      [groupId, onClickState](db::Context& context) {
        for (const auto& membership :
             context.findAll({kTeamMembership, store::same("groupId", groupId)}))
          membership->set("onClickState", onClickState);
      },
      std::move(successcompletion));
}

void DataStoreManager::deleteTeamUser(const std::string& userId, const std::string& groupId) {
  store::saveNow([&](db::Context& context) {
    store::deleteFirst(context, kTeamMembership, teamMembershipKey(groupId, userId));
  });
}
