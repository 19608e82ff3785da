// What the app has learned about group members: one card per user, shared by all the user's
// groups, and one membership per user and group (type, shown character, nickname in the group).

#include <string>

#include "app/GameCommon.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Splits what is known about a group member into a card keyed by user and a membership keyed by
// group and user. Both save methods write the two records in one save, and the queries join them
// again into a single object. The user id links the halves, so it has to be present on both.
// Because the card is shared, a change made through one group shows in all of the user's groups.
constexpr const char* kMemberCard = "DSGroupUser";
constexpr const char* kGroupMembership = "DSGroupUserId";

// Member key -> card attribute ("nameSort" is written only when it is not empty).
const store::Fields kMemberCardFields = {{"nameSort", "gnamesort"},
                                   {"alias", "galias"},
                                   {"gender", "ggender"},
                                   {"img", "gimg"},
                                   {"state", "gstate"},
                                   {"superstar", "gsuperstar"},
                                   {"nickname", "gnickname"},
                                   {"msg", "gmsg"},
                                   {"updateUserLocationDate", "gupdateUserLocationDate"}};

// Member key -> membership attribute ("groupid" is the group argument).
const store::Fields kGroupMembershipFields = {{"characterId", "gcharacterId"},
                                         {"characterName", "gcharacterName"},
                                         {"gameid", "ggameid"},
                                         {"groupNickName", "ggroupNickName"},
                                         {"simpleRealm", "gsimpleRealm"},
                                         {"groupid", "groupid"},
                                         {"userid", "userid"},
                                         {"type", "type"}};

db::Predicate cardKey(const std::string& userId) { return store::same("userId", userId); }

// Neither id is enough alone: a group has many members and a user can be in many groups.
db::Predicate groupMembershipKey(const std::string& groupId, const std::string& userId) {
  return store::same("groupid", groupId) && store::same("userid", userId);
}

}  // namespace

void DataStoreManager::saveDSGroupUser(const base::Json& member, const std::string& groupId,
                                       Completion completion) {
  const std::string userId = store::trimmed(member, "userid");
  base::Json card = store::readFields(member, kMemberCardFields);
  // Erasing the empty letter keeps setFields from overwriting a sort letter the card already has.
  if (GameCommon::isEmtity(card["gnamesort"].get<std::string>())) card.erase("gnamesort");
  base::Json membership = store::readFields(member, kGroupMembershipFields);
  // The argument replaces whatever group id the member object carried, so the stored value matches
  // the key used to find the membership.
  membership["groupid"] = groupId;
  store::saveLater(
      [userId, groupId, card, membership](db::Context& context) {
        auto user = store::findOrCreate(context, kMemberCard, cardKey(userId));
        // The card serves all groups, so it names no group and no type; those belong to the
        // membership.
        user->set("groupId", "");
        user->set("gtype", "");
        user->set("userId", userId);
        store::setFields(*user, card);
        auto pair = store::findOrCreate(context, kGroupMembership, groupMembershipKey(groupId, userId));
        store::setFields(*pair, membership);
      },
      std::move(completion));
}

void DataStoreManager::updataUserGroupNickName(const std::string& groupId,
                                               const std::string& userId,
                                               const std::string& groupNickName,
                                               Completion successCompletion) {
  // The sort letter is worked out from the group nickname but stored on the shared card, so it
  // applies to the user in other groups too.
  const std::string letter = getNameIndex(groupNickName);
  store::saveLater(
      [groupId, userId, groupNickName, letter](db::Context& context) {
        // Either record may not exist yet. Both are created if needed, and their key fields are
        // written so that later lookups find them.
        auto user = store::findOrCreate(context, kMemberCard, cardKey(userId));
        user->set("userId", userId);
        if (!letter.empty()) user->set("gnamesort", letter);
        auto pair = store::findOrCreate(context, kGroupMembership, groupMembershipKey(groupId, userId));
        pair->set("groupid", groupId);
        pair->set("userid", userId);
        pair->set("ggroupNickName", groupNickName);
      },
      std::move(successCompletion));
}

std::string DataStoreManager::getNameIndex(const std::string& name) {
  // A name that counts as empty skips the pinyin conversion and takes the letter for unknown
  // names.
  if (GameCommon::isEmtity(name)) return store::kUnknownLetter;
  return store::letterFor("", GameCommon::convertChineseToPinYin(name), name);
}

base::Json DataStoreManager::queryGroupUserList(const std::string& groupId) {
  base::Json list = base::Json::array();
  // Each membership costs a further card lookup in queryGroupUser, so the work grows with the size
  // of the group.
  for (const auto& membership : store::findAll(kGroupMembership, store::same("groupid", groupId)))
    list.push_back(queryGroupUser(membership));
  return list;
}

base::Json DataStoreManager::queryGroupUser(const db::RecordPtr& membership) {
  if (!membership) return nullptr;
  base::Json member = queryGroupUserIdInfo(membership);
  // The membership is the required half here: a member whose card is missing is still listed, with
  // the membership fields alone.
  const base::Json card =
      queryGroupUserInfo(store::findFirst(kMemberCard, cardKey(membership->text("userid"))));
  // The card query gives null when there is no card, and null cannot be merged. The two field
  // tables share no names, so the merge overwrites nothing.
  if (card.is_object()) member.update(card);
  return member;
}

base::Json DataStoreManager::queryGroupUserInfoByUserId(const std::string& userId,
                                                        const std::string& groupId) {
  base::Json member = queryGroupUserInfo(store::findFirst(kMemberCard, cardKey(userId)));
  // Here the card is the required half, the reverse of queryGroupUser: without it the result is
  // null even if a membership exists.
  if (!member.is_object()) return nullptr;
  const base::Json membership =
      queryGroupUserIdInfo(store::findFirst(kGroupMembership, groupMembershipKey(groupId, userId)));
  // A user with a card but no membership in this group is returned with the card fields alone.
  if (membership.is_object()) member.update(membership);
  return member;
}

base::Json DataStoreManager::queryGroupUserIdInfo(const db::RecordPtr& membership) {
  if (!membership) return nullptr;
  return store::fieldsOf(*membership, kGroupMembershipFields);
}

base::Json DataStoreManager::queryGroupUserInfo(const db::RecordPtr& card) {
  if (!card) return nullptr;
  return store::fieldsOf(*card, kMemberCardFields);
}
