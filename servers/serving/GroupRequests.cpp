/*
 * Answers the requests about existing groups: their records, members and roles, applications,
 * invitations, notices and mentions of everybody. A changing request usually checks the group and
 * the asker's role first, then writes, then tells the people concerned through notify, which hands
 * a message to the chat server. The group record and the member list belong to GroupBook, while
 * roles, group nicknames, applications, notices and daily counts lie in tables made by the
 * constructor. The owner is a field of the record and not a row in group_roles, so roleOf has to
 * join both sources. A dissolved group keeps its record, marked "dissolved", but has no members.
 */
#include "serving/GroupRequests.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Text.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ChatWire.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/LastActive.h"
#include "serving/MessageKeeper.h"
#include "serving/ProfileRequests.h"
#include "serving/RelationRequests.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

constexpr const char* kGroupSeedMark = "demo groups";
constexpr int kGroupPictureSide = 200;
// An application's states: waiting, accepted, rejected.
constexpr const char* kApplicationWaiting = "0";
// These texts are stored in the state column and are also what "233" sends as its answer, so
// changing them affects both the rows already stored and the clients.
constexpr const char* kApplicationAccepted = "1";
constexpr const char* kApplicationRejected = "2";
// The experience at which each level ends (level 1 ends at 9).
constexpr int64_t kGroupLevelEnds[] = {9, 21, 36, 54, 75, 99, 126, 156, 189, 225};

// The index letter a name is listed under: the first Latin letter of its spelling ("夜雨" is
// "ye yu": "Y"), "#" when it starts with no letter.
std::string groupIndexLetter(const std::string& name) {
  const std::string latin = base::transliterateToLatin(name);
  // The empty test has to come before latin[0] is judged. The cast matters because std::isalpha is
  // undefined for negative values, which a plain char above 127 may be.
  if (latin.empty() || !std::isalpha(static_cast<unsigned char>(latin[0]))) return "#";
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(latin[0]))));
}

// The ids of a text such as "1,2," (blank parts dropped, each id once).
std::vector<std::string> groupIdList(const std::string& text) {
  std::vector<std::string> ids;
  size_t start = 0;
  // With `<=` the loop also takes the blank part after a closing comma, which is then dropped. "
  // 1,2,1," gives "1" and "2": the second "1" is already in the list.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string id = text.substr(start, end - start);
    id.erase(0, id.find_first_not_of(" \t\r\n"));
    // For a blank part the line above has emptied the string; find_last_not_of then gives npos,
    // npos + 1 wraps to 0, and erasing from 0 in an empty string is allowed.
    id.erase(id.find_last_not_of(" \t\r\n") + 1);
    if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    start = end + 1;
  }
  return ids;
}

// How often a group may mention all its members in one day.
constexpr int64_t kMentionsOfAllADay = 3;

// The day of the stand-in's clock, "YYYY-MM-DD" in UTC.
std::string groupToday() {
  const std::time_t now = static_cast<std::time_t>(base::now());
  std::tm day{};
  gmtime_r(&now, &day);
  // The date takes ten characters and a closing zero, so sixteen are enough for years of four
  // digits.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

// Applications are stamped in seconds; notices take milliseconds straight from the clock instead.
std::string groupNowSeconds() {
  return std::to_string(static_cast<int64_t>(base::now()));
}

// The character a member is known by in a group: his first of the group's game, else his first.
base::Json characterInGame(const base::Json& characters, const std::string& gameId) {
  // An empty object stands for "no character", so callers can read its fields as empty texts
  // without a test of their own.
  if (!characters.is_array() || characters.empty()) return base::Json::object();
  for (const auto& character : characters)
    if (!gameId.empty() && FieldReader::field(character, "gameid") == gameId) return character;
  return characters[0];
}

}  // namespace

GroupRequests::GroupRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups,
                             StandInChatServer& chat, MessageKeeper& keeper,
                             ProfileRequests& profile)
    : store_(store),
      accounts_(accounts),
      groups_(groups),
      chat_(chat),
      keeper_(keeper),
      profile_(profile) {
  // IF NOT EXISTS lets this run at every start over a store that already has the tables. The
  // primary keys are more than tidiness: the ON CONFLICT clauses further down need exactly these
  // key columns. The defaults in group_roles let setRole and setNickName each insert a row while
  // naming only their own column.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS group_roles(group_id TEXT NOT NULL, user_id TEXT NOT NULL, "
      "role TEXT NOT NULL DEFAULT '2', nickname TEXT NOT NULL DEFAULT '', "
      "PRIMARY KEY(group_id, user_id));"
      "CREATE TABLE IF NOT EXISTS group_applications(application_id INTEGER PRIMARY KEY "
      "AUTOINCREMENT, group_id TEXT NOT NULL, user_id TEXT NOT NULL, character_id TEXT NOT NULL, "
      "gameid TEXT NOT NULL, msg TEXT NOT NULL, state TEXT NOT NULL, created TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS group_msg_settings(user_id TEXT NOT NULL, group_id TEXT NOT "
      "NULL, state TEXT NOT NULL, PRIMARY KEY(user_id, group_id));"
      "CREATE TABLE IF NOT EXISTS group_recommended(user_id TEXT PRIMARY KEY);"
      "CREATE TABLE IF NOT EXISTS group_notices(notice_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "group_id TEXT NOT NULL, sender TEXT NOT NULL, content TEXT NOT NULL, created TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS group_notice_receivers(notice_id INTEGER NOT NULL, user_id TEXT "
      "NOT NULL, msg_id TEXT NOT NULL, PRIMARY KEY(notice_id, user_id));"
      "CREATE TABLE IF NOT EXISTS group_notice_reads(notice_id INTEGER NOT NULL, user_id TEXT NOT "
      "NULL, PRIMARY KEY(notice_id, user_id));"
      "CREATE TABLE IF NOT EXISTS group_mentions_of_all(group_id TEXT NOT NULL, day TEXT NOT NULL, "
      "used INTEGER NOT NULL, PRIMARY KEY(group_id, day));"
      "CREATE TABLE IF NOT EXISTS group_day_visits(group_id TEXT NOT NULL, user_id TEXT NOT NULL, "
      "day TEXT NOT NULL, PRIMARY KEY(group_id, user_id, day));");
}

void GroupRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("230", Access::Session, [this](const AppRequest&, const std::string& userId) {
    // The first "230" of a user is also the occasion for his one group recommendation;
    // recommendOnce does nothing on later calls.
    base::Json list = groupList(userId);
    recommendOnce(userId);
    return RequestTable::ok(std::move(list));
  });
  table.add("231", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    // A dissolved group is still known by its name and picture (its former members' chats and
    // notices name it), with nobody in it.
    if (!groups_.find(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(groupRecord(groupId, userId));
  });
  table.add("346", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    // Unlike "231", the group's page is refused once the group is dissolved.
    if (!groups_.find(groupId) || isDissolved(groupId))
      return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(groupPage(groupId, userId));
  });
  table.add("240", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    const std::string state = request.param("state");
    if (state != "0" && state != "1" && state != "2") return RequestTable::refused("设置无效");
    if (!groups_.isMember(groupId, userId)) return RequestTable::refused("您不是该群成员");
    store_.write([&](ServingStore::Work& work) {
      // There is one row for each user and group, so a repeated setting replaces the earlier one.
      // The state was checked above, because "254" passes the stored text on as it is.
      work.run("INSERT INTO group_msg_settings(user_id, group_id, state) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(user_id, group_id) DO UPDATE SET state = excluded.state",
               {userId, groupId, state});
      return true;
    });
    return RequestTable::ok();
  });
  table.add("254", Access::Session, [this](const AppRequest&, const std::string& userId) {
    base::Json list = base::Json::array();
    for (const std::string& groupId : groups_.groupsOf(userId)) {
      // "0" is the setting of a group for which the user has never chosen anything, since no row
      // exists until "240" writes one.
      std::string state = "0";
      store_.read([&](ServingStore::Work& work) {
        const std::string stored = work.text(
            "SELECT state FROM group_msg_settings WHERE user_id = ?1 AND group_id = ?2",
            {userId, groupId});
        if (!stored.empty()) state = stored;
      });
      list.push_back({{"groupId", groupId}, {"messageState", state}});
    }
    return RequestTable::ok(std::move(list));
  });
  table.add("715", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    const std::string memberId = request.param("memberUserId");
    if (!groups_.isMember(groupId, memberId)) return RequestTable::refused("该用户不是群成员");
    // The asker is passed along so that the entry can show the alias he gave this member.
    return RequestTable::ok(member(groupId, memberId, userId));
  });
  table.add("332", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    if (!groups_.find(groupId) || isDissolved(groupId))
      return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(memberSections(groupId, userId));
  });
  table.add("250", Access::Session, [this](const AppRequest& request, const std::string&) {
    const std::string groupId = request.param("groupId");
    if (!groups_.find(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(levelFigures(groupId));
  });
  table.add("247", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return leave(request.param("groupId"), userId);
  });
  table.add("246", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return dissolve(request.param("groupId"), userId);
  });
  table.add("232", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return apply(request.params(), userId);
  });
  table.add("233", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return answerApplication(request.param("applicationId"), request.param("state"), userId);
  });
  table.add("251", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return withdraw(request.param("groupId"), userId);
  });
  table.add("238", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    if (!groups_.find(groupId) || isDissolved(groupId))
      return RequestTable::fail(kGroupHidden, "该群不存在");
    return RequestTable::ok(memberSections(groupId, userId));
  });
  table.add("239", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return saveInformation(request.params(), userId);
  });
  table.add("249", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    // One id is wrapped into a list, so "249" goes through the same checks as the removal of
    // several members in "711".
    return removeMembers(request.param("groupId"), {request.param("memberUserid")}, userId);
  });
  table.add("711", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    // The parameter is spelled "memberUserId" here but "memberUserid" in "249", "252" and "253";
    // the spellings are part of what clients send and must not be unified.
    return removeMembers(request.param("groupId"), groupIdList(request.param("memberUserId")),
                         userId);
  });
  table.add("252", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return handOver(request.param("groupId"), request.param("memberUserid"), userId);
  });
  table.add("253", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return changeAdministrator(request.param("groupId"), request.param("memberUserid"),
                               request.param("type"), userId);
  });
  table.add("714", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return setNickName(request.param("groupId"), request.param("nickName"), userId);
  });
  table.add("716", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return sendNotice(request.params(), userId);
  });
  table.add("670", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return memberList(request.param("groupId"), request.param("groupUserMills"), userId);
  });
  table.add("712", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    const std::string groupId = request.param("groupId");
    if (!groups_.isMember(groupId, userId)) return RequestTable::refused("你不是该群成员");
    // The number is sent as text, as "713" does after a mention.
    return RequestTable::ok(std::to_string(mentionsOfAllLeft(groupId)));
  });
  table.add("713", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return mentionAll(request.param("groupId"), userId);
  });
  table.add("719", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return noticeRead(request.param("noticeId"), userId);
  });
  table.add("717", Access::Session, [this](const AppRequest&, const std::string& userId) {
    return RequestTable::ok(noticeList(userId));
  });
  table.add("718", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return noticeDetail(request.param("noticeId"), userId);
  });
  table.add("258", Access::Session, [this](const AppRequest& request, const std::string& userId) {
    return invite(request.param("groupId"), request.param("userids"), userId);
  });
}

// Gives true when the groups were made by an earlier run or when this run stored everything, and
// false when a picture, a group, a member list or an administrator could not be stored.
bool GroupRequests::seedOnce(const base::Json& seed, CloudStorage& cloud) {
  if (!store_.takeMark(kGroupSeedMark)) return true;
  bool whole = true;
  for (const base::Json& picture : seed.value("pictures", base::Json::array())) {
    // The seed writes the color as hexadecimal digits: "ff0000" becomes 16711680.
    const unsigned color =
        static_cast<unsigned>(std::strtoul(FieldReader::field(picture, "color").c_str(), nullptr, 16));
    const auto bytes = cloudDrawnPicture(kGroupPictureSide, color);
    // `&=` remembers a failure while the loop goes on with the remaining pictures. Without drawn
    // bytes the upload is not attempted, as `&&` stops before it.
    whole &= bytes && cloud.put(FieldReader::field(picture, "key"), *bytes);
  }
  const base::Json list = seed.is_object() ? seed.value("groups", base::Json::array())
                                           : base::Json::array();
  for (const base::Json& group : list) {
    const std::string groupId = FieldReader::field(group, "groupId");
    if (groupId.empty()) continue;
    base::Json record = group.value("record", base::Json::object());
    std::string name = FieldReader::field(group, "name");
    std::string owner = FieldReader::field(group, "owner");
    if (auto known = groups_.find(groupId)) {
      // The demo world's group keeps its members and gains the seed's fields.
      base::Json merged = *known;
      // These three are passed to save on their own, so they are taken out of the record to keep
      // them from being stored twice with values that could drift apart.
      for (const std::string key : {"groupId", "groupName", "owner"}) merged.erase(key);
      // Fields of the seed win over stored ones: a stored level "1" and a seeded level "3" give
      // "3", while fields the seed does not name stay.
      merged.update(record);
      record = merged;
      if (name.empty()) name = FieldReader::field(*known, "groupName");
      if (owner.empty()) owner = FieldReader::field(*known, "owner");
    }
    whole &= groups_.save(groupId, name, owner, record);
    // A seed group without a "members" array leaves the member list as it is; with one, even an
    // empty one, the list is replaced.
    if (group.contains("members") && group["members"].is_array()) {
      std::vector<std::string> members;
      for (const auto& entry : group["members"])
        if (entry.is_string()) members.push_back(entry.get<std::string>());
      whole &= groups_.setMembers(groupId, members);
    }
    for (const base::Json& admin : group.value("administrators", base::Json::array())) {
      if (!admin.is_string()) continue;
      whole &= store_.write([&](ServingStore::Work& work) {
        // On conflict the role alone is set, so a nickname the member already has in the group
        // survives the seeding.
        work.run("INSERT INTO group_roles(group_id, user_id, role) VALUES(?1, ?2, '1') "
                 "ON CONFLICT(group_id, user_id) DO UPDATE SET role = '1'",
                 {groupId, admin});
        return true;
      });
    }
  }
  if (whole) base::log::info("stand-in store: the demo groups were made");
  return whole;
}

// Gives "0" for the owner, "1" for an administrator, "2" for a plain member and "3" for anybody
// else, including when the group is unknown. Membership is tested before ownership, so the owner
// of a dissolved group, whose member list is empty, gets "3".
std::string GroupRequests::roleOf(const std::string& groupId, const std::string& userId) {
  const auto group = groups_.find(groupId);
  if (!group || !groups_.isMember(groupId, userId)) return "3";
  // The record decides about the owner before the table is asked, so whatever group_roles holds
  // for him has no effect.
  if (FieldReader::field(*group, "owner") == userId) return "0";
  std::string role;
  store_.read([&](ServingStore::Work& work) {
    role = work.text("SELECT role FROM group_roles WHERE group_id = ?1 AND user_id = ?2",
                     {groupId, userId});
  });
  // A member without a row reads as an empty text here and counts as a plain member.
  return role == "1" ? "1" : "2";
}

// Goes through the current members, so a role row left for somebody who is no longer in the group
// does not make him a manager.
std::vector<std::string> GroupRequests::managers(const std::string& groupId) {
  std::vector<std::string> out;
  for (const std::string& memberId : groups_.members(groupId)) {
    const std::string role = roleOf(groupId, memberId);
    if (role == "0" || role == "1") out.push_back(memberId);
  }
  return out;
}

bool GroupRequests::isDissolved(const std::string& groupId) {
  const auto group = groups_.find(groupId);
  // An unknown group gives false, not true. Callers that need a living group therefore test find
  // as well.
  return group && FieldReader::field(*group, "dissolved") == "1";
}

// Builds the group as a client sees it: the stored record without its internal fields, plus the
// asker's role and the member count. An unknown group gives a record of mostly empty texts, so
// callers check for it first.
base::Json GroupRequests::groupRecord(const std::string& groupId, const std::string& userId) {
  base::Json group = groups_.find(groupId).value_or(base::Json::object());
  // The owner's id has to be read before the field is erased two lines below; the client gets his
  // nickname as "groupOwner" instead.
  const std::string owner = FieldReader::field(group, "owner");
  group.erase("owner");
  group.erase("dissolved");
  const auto ownerAccount = accounts_.findByUserId(owner);
  group["groupOwner"] = ownerAccount ? FieldReader::field(ownerAccount->user, "nickname") : "";
  group["groupUsershipType"] = roleOf(groupId, userId);
  group["currentMemberNum"] = std::to_string(groups_.members(groupId).size());
  // Older or sparse records may lack some of these fields; an empty text in their place lets
  // clients rely on each being there.
  for (const char* key : {"backgroundImg", "maxMemberNum", "gameid", "gameRealm", "level",
                          "experience", "activePoint", "createDate", "distance", "info",
                          "infoImg", "location", "groupType", "type", "bindCharacterInfo"})
    if (!group.contains(key)) group[key] = "";
  // "type" repeats "groupType" and replaces any stored "type". It has to follow the loop above,
  // which makes sure that "groupType" exists.
  group["type"] = group["groupType"];
  return group;
}

base::Json GroupRequests::groupList(const std::string& userId) {
  base::Json list = base::Json::array();
  for (const std::string& groupId : groups_.groupsOf(userId))
    if (!isDissolved(groupId)) list.push_back(groupRecord(groupId, userId));
  return list;
}

// Extends groupRecord with the heads row, what the members play, the asker's nickname in the group
// and the state of his application.
base::Json GroupRequests::groupPage(const std::string& groupId, const std::string& userId) {
  base::Json group = groupRecord(groupId, userId);
  const std::vector<std::string> members = groups_.members(groupId);
  base::Json heads = base::Json::array();
  base::Json playing = base::Json::array();
  for (const std::string& memberId : members) {
    const auto account = accounts_.findByUserId(memberId);
    // A member without an account appears in neither list, yet he is still counted in
    // "currentMemberNum", which is the size of the member list.
    if (!account) continue;
    // The page's members row holds four heads beside its count and before its arrow on the
    // narrowest screen; the rest are on the members page it opens.
    if (heads.size() < kMemberRowHeads)
      heads.push_back({{"userid", memberId}, {"img", FieldReader::field(account->user, "img")}});
    // What the member plays: the name of his character of the group's game under his picture.
    if (account->characters.is_array() && !account->characters.empty())
      playing.push_back({{"img", FieldReader::field(account->user, "img")},
                         {"name", FieldReader::field(characterInGame(account->characters,
                                                                     FieldReader::field(group, "gameid")),
                                                     "name")}});
  }
  group["memberList"] = std::move(heads);
  group["playingGame"] = std::move(playing);
  std::string nickname;
  bool waiting = false;
  store_.read([&](ServingStore::Work& work) {
    nickname = work.text("SELECT nickname FROM group_roles WHERE group_id = ?1 AND user_id = ?2",
                         {groupId, userId});
    waiting = work.value("SELECT 1 FROM group_applications WHERE group_id = ?1 AND user_id = ?2 "
                         "AND state = ?3",
                         {groupId, userId, kApplicationWaiting})
                  .has_value();
  });
  group["myNickName"] = nickname;
  // "0" means that an application of this user is waiting. "1" covers every other case: he is a
  // member, was rejected or has not applied.
  group["state"] = waiting ? "0" : "1";
  return group;
}

// Builds the entry used by "715", by the member sections and by the picker's list. A missing
// account still gives an entry, with empty texts, so a member does not vanish from the lists
// because of it.
base::Json GroupRequests::member(const std::string& groupId, const std::string& userId, const std::string& asker) {
  const auto account = accounts_.findByUserId(userId);
  const base::Json user = account ? account->user : base::Json::object();
  const auto group = groups_.find(groupId);
  // The character follows the group's game, so the same user may appear with different characters
  // in two groups.
  const base::Json character = account ? characterInGame(account->characters,
                                                         group ? FieldReader::field(*group, "gameid") : "")
                                       : base::Json::object();
  std::string nickname;
  std::string alias;
  // profile_remarks is not among the tables the constructor makes, so it has to exist before this
  // runs with an asker.
  store_.read([&](ServingStore::Work& work) {
    nickname = work.text("SELECT nickname FROM group_roles WHERE group_id = ?1 AND user_id = ?2",
                         {groupId, userId});
    // The name the asker gave the member, which every list of his shows first.
    if (!asker.empty())
      alias = work.text("SELECT alias FROM profile_remarks WHERE asker = ?1 AND target = ?2", {asker, userId});
  });
  // The name in the group goes before the account's nickname, and the index letter follows it:
  // nickname "夜雨" with the group nickname "Tom" is listed under "T", not "Y". The alias plays no
  // part in the letter.
  const std::string shown = nickname.empty() ? FieldReader::field(user, "nickname") : nickname;
  return {{"userid", userId},
          {"type", roleOf(groupId, userId)},
          {"nameSort", groupIndexLetter(shown)},
          {"alias", alias},
          {"nickname", FieldReader::field(user, "nickname")},
          {"gender", FieldReader::field(user, "gender")},
          {"img", FieldReader::field(user, "img")},
          {"state", "0"},
          {"superstar", "0"},
          {"characterId", FieldReader::field(character, "id")},
          {"characterName", FieldReader::field(character, "name")},
          {"gameid", FieldReader::field(character, "gameid")},
          {"groupNickName", nickname},
          {"msg", FieldReader::field(user, "signature")},
          {"simpleRealm", FieldReader::field(character, "realm")},
          {"updateUserLocationDate", lastActiveTime(store_, chat_, userId, user)}};
}

// Sorts the members into owner, administrators and the rest, keeping the order of the member list
// within each section.
base::Json GroupRequests::memberSections(const std::string& groupId, const std::string& asker) {
  base::Json owners = base::Json::array();
  base::Json admins = base::Json::array();
  base::Json others = base::Json::array();
  for (const std::string& memberId : groups_.members(groupId)) {
    base::Json entry = member(groupId, memberId, asker);
    // The role was already worked out by member, and it has to be copied out before `entry` is
    // moved into its section.
    const std::string role = FieldReader::field(entry, "type");
    (role == "0" ? owners : role == "1" ? admins : others).push_back(std::move(entry));
  }
  base::Json sections = base::Json::array();
  sections.push_back({{"name", "群主"}, {"list", std::move(owners)}});
  // The administrators' section is left out when empty, while the owner's and the plain members'
  // sections are sent even without entries.
  if (!admins.empty()) sections.push_back({{"name", "管理员"}, {"list", std::move(admins)}});
  sections.push_back({{"name", "群成员"}, {"list", std::move(others)}});
  return sections;
}

base::Json GroupRequests::levelFigures(const std::string& groupId) {
  const base::Json group = groups_.find(groupId).value_or(base::Json::object());
  // The level is used as an index below, so it is forced into 1 to 10: a missing level counts as 1
  // and a level of 12 as 10. Level 3 then reads kGroupLevelEnds[2], which is 36.
  const int64_t level = std::clamp<int64_t>(FieldReader::numberField(group, "level", 0), 1,
                                            static_cast<int64_t>(std::size(kGroupLevelEnds)));
  return {
      {"groupId", groupId},
      {"backgroundImg", FieldReader::field(group, "backgroundImg")},
      {"level", std::to_string(level)},
      {"experience", FieldReader::field(group, "experience").empty() ? "0" : FieldReader::field(group, "experience")},
      {"levelUpExperience", std::to_string(kGroupLevelEnds[level - 1])}};
}

base::Json GroupRequests::leave(const std::string& groupId, const std::string& userId) {
  if (!groups_.isMember(groupId, userId)) return RequestTable::refused("您不是该群成员");
  // A group needs its owner for handing over, dissolving and naming administrators, so he has to
  // dissolve it or hand it over first.
  if (roleOf(groupId, userId) == "0") return RequestTable::refused("群主不能退出，请解散该群");
  std::vector<std::string> members = groups_.members(groupId);
  members.erase(std::remove(members.begin(), members.end(), userId), members.end());
  groups_.setMembers(groupId, members);
  store_.write([&](ServingStore::Work& work) {
    // The row holds both role and nickname; with it gone, somebody who joins again starts as a
    // plain member without a group nickname.
    work.run("DELETE FROM group_roles WHERE group_id = ?1 AND user_id = ?2", {groupId, userId});
    return true;
  });
  // By now the member list no longer holds the leaver, so the line reaches those who stay.
  tellMembers(groupId, userId, false, "退出了本群");
  return RequestTable::ok();
}

// Marks the group as dissolved instead of deleting it, so its name and picture can still be looked
// up, and empties its member list.
base::Json GroupRequests::dissolve(const std::string& groupId, const std::string& userId) {
  auto group = groups_.find(groupId);
  if (!group || isDissolved(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
  if (roleOf(groupId, userId) != "0") return RequestTable::refused("只有群主可以解散该群");
  // The members are copied before the list is emptied below; afterwards nobody would be left to
  // tell.
  const std::vector<std::string> members = groups_.members(groupId);
  const std::string name = FieldReader::field(*group, "groupName");
  const std::string picture = FieldReader::field(*group, "backgroundImg");
  base::Json record = *group;
  for (const std::string key : {"groupId", "groupName", "owner"}) record.erase(key);
  record["dissolved"] = "1";
  groups_.save(groupId, name, FieldReader::field(*group, "owner"), record);
  // With an empty list isMember fails and roleOf gives "3" for everyone, the former owner
  // included, so the checks elsewhere refuse by themselves.
  groups_.setMembers(groupId, {});
  for (const std::string& memberId : members) {
    // The asker is the owner, as checked above, and knows of it already.
    if (memberId == userId) continue;
    notify(memberId, "disbandGroup", "群组[" + name + "]已被群主解散",
           {{"groupId", groupId}, {"groupName", name}, {"backgroundImg", picture}});
  }
  return RequestTable::ok();
}

// Stores the application as waiting, then sends it to the owner and the administrators. Its id
// travels in the notice, and a manager returns it with "233".
base::Json GroupRequests::apply(const base::Json& params, const std::string& userId) {
  const std::string groupId = FieldReader::field(params, "groupId");
  auto group = groups_.find(groupId);
  if (!group || isDissolved(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
  if (groups_.isMember(groupId, userId)) return RequestTable::refused("您已经是该群成员");
  int64_t applicationId = 0;
  store_.write([&](ServingStore::Work& work) {
    work.run(
        "INSERT INTO group_applications(group_id, user_id, character_id, gameid, msg, state, "
        "created) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        {groupId, userId, FieldReader::field(params, "characterId"), FieldReader::field(params, "gameid"),
         FieldReader::field(params, "msg"), kApplicationWaiting, groupNowSeconds()});
    // The id has to be taken inside the same write, right after the insert, because a later insert
    // would change it.
    applicationId = work.lastInsertId();
    return true;
  });
  const auto applicant = accounts_.findByUserId(userId);
  // An applicant without an account is announced with an empty nickname and picture; the
  // application itself is stored all the same.
  const std::string nickname = applicant ? FieldReader::field(applicant->user, "nickname") : "";
  const base::Json payload = {{"applicationId", std::to_string(applicationId)},
                              {"groupId", groupId},
                              {"groupName", FieldReader::field(*group, "groupName")},
                              {"backgroundImg", FieldReader::field(*group, "backgroundImg")},
                              {"userid", userId},
                              {"nickname", nickname},
                              {"userImg", applicant ? FieldReader::field(applicant->user, "img") : ""},
                              {"msg", FieldReader::field(params, "msg")}};
  for (const std::string& manager : managers(groupId))
    notify(manager, "joinGroupApplication", nickname + "申请加入群组", payload);
  return RequestTable::ok();
}

// Checks in order that the answer is valid, that the application exists, that the asker manages
// its group and that it is still waiting; only then is the state changed. The applicant is told
// after that, and at last the other managers.
base::Json GroupRequests::answerApplication(const std::string& applicationId,
                                            const std::string& state,
                                            const std::string& userId) {
  if (state != kApplicationAccepted && state != kApplicationRejected)
    return RequestTable::refused("操作无效");
  std::string groupId, applicant, current;
  store_.read([&](ServingStore::Work& work) {
    // The application id is the table's primary key, so the loop runs at most once. Without a row
    // `groupId` stays empty, which is the sign for "not found" below.
    for (const auto& row : work.rows("SELECT group_id, user_id, state FROM group_applications "
                                     "WHERE application_id = ?1",
                                     {FieldReader::number(applicationId, 0)})) {
      groupId = row[0].get<std::string>();
      applicant = row[1].get<std::string>();
      current = row[2].get<std::string>();
    }
  });
  if (groupId.empty()) return RequestTable::refused("申请不存在");
  // The right to answer is tested against the group stored with the application, since the request
  // names no group.
  const std::string role = roleOf(groupId, userId);
  if (role != "0" && role != "1") return RequestTable::refused("您没有权限处理该申请");
  // An application that was settled earlier gets its own code for each outcome, so the second of
  // two managers learns what the first one decided.
  if (current == kApplicationAccepted)
    return RequestTable::fail(kAlreadyAccepted, "该申请已被同意");
  if (current == kApplicationRejected)
    return RequestTable::fail(kAlreadyRejected, "该申请已被拒绝");
  if (current != kApplicationWaiting) return RequestTable::refused("该申请已撤销");
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE group_applications SET state = ?1 WHERE application_id = ?2",
             {state, FieldReader::number(applicationId, 0)});
    return true;
  });
  const auto group = groups_.find(groupId).value_or(base::Json::object());
  const std::string name = FieldReader::field(group, "groupName");
  const base::Json payload = {{"applicationId", applicationId},
                              {"groupId", groupId},
                              {"groupName", name},
                              {"backgroundImg", FieldReader::field(group, "backgroundImg")}};
  if (state == kApplicationAccepted) {
    std::vector<std::string> members = groups_.members(groupId);
    // The applicant may have come in by an invitation while his application was waiting. He is
    // then not added twice and the group gets no second line, but he still receives the
    // acceptance.
    if (std::find(members.begin(), members.end(), applicant) == members.end()) {
      members.push_back(applicant);
      groups_.setMembers(groupId, members);
      tellMembers(groupId, applicant, true, "加入了本群");
    }
    notify(applicant, "joinGroupApplicationAccept", "您加入群组[" + name + "]的申请已通过",
           payload);
    tellFriendsOfJoin(groupId, applicant);
  } else {
    notify(applicant, "joinGroupApplicationReject", "您加入群组[" + name + "]的申请被拒绝",
           payload);
  }
  // The other managers' notices of the application are settled as handled by another.
  base::Json change = payload;
  // This "4" exists in the notice alone; the table keeps "1" or "2" for the same application.
  change["state"] = "4";
  for (const std::string& manager : managers(groupId))
    if (manager != userId && manager != applicant)
      notify(manager, "joinGroupApplicationStateChange", "入群申请已被其他管理员处理", change);
  return RequestTable::ok();
}

// Deletes every waiting application of the user for this group, so that repeated ones go together.
// Accepted and rejected rows stay.
base::Json GroupRequests::withdraw(const std::string& groupId, const std::string& userId) {
  int64_t removed = 0;
  store_.write([&](ServingStore::Work& work) {
    removed = work.run("DELETE FROM group_applications WHERE group_id = ?1 AND user_id = ?2 AND "
                       "state = ?3",
                       {groupId, userId, kApplicationWaiting});
    return true;
  });
  // The number of deleted rows tells whether there was anything to withdraw; none leads to a
  // refusal.
  if (removed == 0) return RequestTable::refused("没有待审核的申请");
  return RequestTable::ok();
}

void GroupRequests::recommendOnce(const std::string& userId) {
  bool first = false;
  store_.write([&](ServingStore::Work& work) {
    // The row is the memory that this user has had his turn. Looking for it and adding it belong
    // to the same write, and `first` carries the outcome to the code after it.
    if (work.value("SELECT 1 FROM group_recommended WHERE user_id = ?1", {userId})) return false;
    work.run("INSERT INTO group_recommended(user_id) VALUES(?1)", {userId});
    first = true;
    return true;
  });
  if (!first) return;
  std::vector<std::string> candidates;
  store_.read([&](ServingStore::Work& work) {
    // The fixed order makes the choice repeatable: users for whom the same groups are open get the
    // same recommendation.
    for (const auto& row : work.rows("SELECT group_id FROM chat_groups ORDER BY group_id"))
      if (row[0].is_string()) candidates.push_back(row[0].get<std::string>());
  });
  for (const std::string& groupId : candidates) {
    // Groups the user is in already and dissolved ones are no use to him; the next test also
    // passes over groups that nobody is in.
    if (groups_.isMember(groupId, userId) || isDissolved(groupId)) continue;
    const auto group = groups_.find(groupId);
    if (!group || groups_.members(groupId).empty()) continue;
    const std::string name = FieldReader::field(*group, "groupName");
    notify(userId, "groupRecommend", "为您推荐群组[" + name + "]，快去看看吧",
           {{"groupId", groupId}, {"groupName", name}, {"backgroundImg", FieldReader::field(*group, "backgroundImg")}});
    // One fitting group is enough, so the search ends with the first notice sent.
    return;
  }
}

// Called by GroupCreateRequests once the new group is saved; called earlier, the notices would
// carry an empty name, as groupPayload reads it from the store.
void GroupRequests::creationAccepted(const std::string& groupId, const std::string& userId) {
  const base::Json payload = groupPayload(groupId);
  // The application to make the group is first taken for review, then passed.
  notify(userId, "groupApplicationUnderReview",
         "您创建群组[" + FieldReader::field(payload, "groupName") + "]的申请已提交，请等待审核", payload);
  notify(userId, "groupApplicationAccept",
         "您创建的群组[" + FieldReader::field(payload, "groupName") + "]已通过审核，快去邀请新成员吧", payload);
}

// Gives each of the user's groups one point of experience for his first visit of the day and
// raises the group's level when the point reaches the end of the current one.
void GroupRequests::noteTheDaysVisit(const std::string& userId) {
  const std::string today = groupToday();
  for (const std::string& groupId : groups_.groupsOf(userId)) {
    if (isDissolved(groupId)) continue;
    bool first = false;
    store_.write([&](ServingStore::Work& work) {
      // The key is group, user and day, so a second visit on the same day is ignored, changes no
      // row and leaves `first` false. The next day needs no reset, because it makes a new key.
      first = work.run("INSERT OR IGNORE INTO group_day_visits(group_id, user_id, day) VALUES(?1, ?2, ?3)",
                       {groupId, userId, today}) > 0;
      return first;
    });
    if (!first) continue;
    auto group = groups_.find(groupId);
    if (!group) continue;
    const int64_t levels = static_cast<int64_t>(std::size(kGroupLevelEnds));
    const int64_t level = std::clamp<int64_t>(FieldReader::numberField(*group, "level", 0), 1, levels);
    const int64_t experience = FieldReader::numberField(*group, "experience", 0) + 1;
    // A group of level 1 with 8 points gets its ninth, reaches the end at 9 and rises to level 2.
    // At level 10 the points keep growing but the level stays, and the test of `level` guards
    // that.
    const bool risen = level < levels && experience >= kGroupLevelEnds[level - 1];
    const std::string name = FieldReader::field(*group, "groupName");
    const std::string owner = FieldReader::field(*group, "owner");
    base::Json record = *group;
    // As save takes id, name and owner on their own, they are removed from the copy that becomes
    // the record.
    for (const std::string key : {"groupId", "groupName", "owner"}) record.erase(key);
    record["experience"] = std::to_string(experience);
    if (risen) record["level"] = std::to_string(level + 1);
    groups_.save(groupId, name, owner, record);
    if (!risen) continue;
    base::Json payload = groupPayload(groupId);
    payload["level"] = std::to_string(level + 1);
    // The payload and this loop come after the save, so members who fetch the group on this notice
    // find the new level. The visitor who earned the point is told too.
    for (const std::string& memberId : groups_.members(groupId))
      notify(memberId, "groupLevelUp", "群组[" + name + "]升到了" + std::to_string(level + 1) + "级", payload);
  }
}

// Tells the friends of somebody who has just joined. Whether a friend is in the group himself is
// not tested, so one who is gets this notice besides the line in the group's chat.
void GroupRequests::tellFriendsOfJoin(const std::string& groupId, const std::string& joinerId) {
  const auto joiner = accounts_.findByUserId(joinerId);
  if (!joiner) return;
  const std::string nickname = FieldReader::field(joiner->user, "nickname");
  base::Json payload = groupPayload(groupId);
  payload["userid"] = joinerId;
  payload["nickname"] = nickname;
  payload["userImg"] = FieldReader::field(joiner->user, "img");
  const std::string text = nickname + "加入了群组[" + FieldReader::field(payload, "groupName") + "]";
  for (const std::string& friendId : profile_.friendsOf(joinerId))
    if (friendId != joinerId) notify(friendId, "friendJoinGroup", text, payload);
}

// The part shared by most group notices. It reads the stored group at each call, so it has to be
// called after a save if the notice is to show a new name or picture.
base::Json GroupRequests::groupPayload(const std::string& groupId) {
  const base::Json group = groups_.find(groupId).value_or(base::Json::object());
  return {{"groupId", groupId},
          {"groupName", FieldReader::field(group, "groupName")},
          {"backgroundImg", FieldReader::field(group, "backgroundImg")}};
}

// Touches the role alone and keeps a nickname already in the row. Ownership is not given here: a
// row with role "0" would not make anybody an owner for roleOf.
void GroupRequests::setRole(const std::string& groupId, const std::string& userId,
                            const std::string& role) {
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO group_roles(group_id, user_id, role) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(group_id, user_id) DO UPDATE SET role = excluded.role",
             {groupId, userId, role});
    return true;
  });
}

// Lets the owner and the administrators change name, texts and pictures; other fields sent along
// are ignored.
base::Json GroupRequests::saveInformation(const base::Json& params, const std::string& userId) {
  const std::string groupId = FieldReader::field(params, "groupId");
  auto group = groups_.find(groupId);
  if (!group || isDissolved(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
  const std::string role = roleOf(groupId, userId);
  if (role != "0" && role != "1") return RequestTable::refused("您没有权限修改群资料");
  std::string name = FieldReader::field(*group, "groupName");
  const std::string owner = FieldReader::field(*group, "owner");
  base::Json record = *group;
  for (const std::string key : {"groupId", "groupName", "owner"}) record.erase(key);
  // Only the fields sent change; the others keep their values.
  if (params.contains("groupName")) name = FieldReader::field(params, "groupName");
  // A field sent with an empty text is cleared, while a field that is not sent is kept: presence
  // decides, not content.
  for (const char* key : {"info", "infoImg", "backgroundImg"})
    if (params.contains(key)) record[key] = FieldReader::field(params, key);
  if (!groups_.save(groupId, name, owner, record)) return RequestTable::refused("保存失败");
  // The other members' programs fetch the group again, so that its new name and picture reach
  // their conversation lists and open chats.
  const base::Json payload = groupPayload(groupId);
  // The one who made the change is left out, as his own program made the request.
  for (const std::string& memberId : groups_.members(groupId))
    if (memberId != userId) notify(memberId, "groupInfoChange", "群资料已修改", payload);
  return RequestTable::ok();
}

// Removes all the given members or none: the first loop refuses the whole request before anything
// has been written.
base::Json GroupRequests::removeMembers(const std::string& groupId,
                                        const std::vector<std::string>& ids,
                                        const std::string& userId) {
  if (!groups_.find(groupId) || isDissolved(groupId))
    return RequestTable::fail(kGroupHidden, "该群不存在");
  const std::string role = roleOf(groupId, userId);
  if (role != "0" && role != "1") return RequestTable::refused("您没有权限移除群成员");
  if (ids.empty()) return RequestTable::refused("请选择要移除的成员");
  for (const std::string& id : ids) {
    if (!groups_.isMember(groupId, id)) return RequestTable::refused("该用户不是群成员");
    // The role of the target is compared with that of the asker. Because of the test below, an
    // administrator cannot remove himself here either; he uses "247" to go.
    const std::string theirs = roleOf(groupId, id);
    // The owner is never removed; an administrator removes plain members only.
    if (theirs == "0" || (role == "1" && theirs != "2"))
      return RequestTable::refused("您没有权限移除该成员");
  }
  std::vector<std::string> members = groups_.members(groupId);
  for (const std::string& id : ids)
    members.erase(std::remove(members.begin(), members.end(), id), members.end());
  groups_.setMembers(groupId, members);
  store_.write([&](ServingStore::Work& work) {
    // Role and group nickname go with the membership, so a removed administrator who joins again
    // is a plain member.
    for (const std::string& id : ids)
      work.run("DELETE FROM group_roles WHERE group_id = ?1 AND user_id = ?2", {groupId, id});
    return true;
  });
  const base::Json payload = groupPayload(groupId);
  // The list was already saved, so with two members removed together neither gets the chat line
  // about the other. Each gets his own "kickOffGroup" notice, and those who stay get a line for
  // each.
  for (const std::string& id : ids) {
    notify(id, "kickOffGroup", "您已被移出群组[" + FieldReader::field(payload, "groupName") + "]", payload);
    tellMembers(groupId, id, false, "已被移出本群");
  }
  return RequestTable::ok();
}

// Changes the owner in the record and exchanges the roles of the two users. The new owner has to
// be an administrator already.
base::Json GroupRequests::handOver(const std::string& groupId, const std::string& memberId,
                                   const std::string& userId) {
  auto group = groups_.find(groupId);
  if (!group || isDissolved(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
  if (roleOf(groupId, userId) != "0") return RequestTable::refused("只有群主可以转让该群");
  if (roleOf(groupId, memberId) != "1") return RequestTable::refused("群主权限只能转移给群管理");
  base::Json record = *group;
  const std::string name = FieldReader::field(*group, "groupName");
  for (const std::string key : {"groupId", "groupName", "owner"}) record.erase(key);
  // The saved owner field is what makes the new owner, so the roles are left untouched if it
  // cannot be written.
  if (!groups_.save(groupId, name, memberId, record)) return RequestTable::refused("转让失败");
  // The former owner takes the new owner's place among the administrators.
  setRole(groupId, memberId, "2");
  // Without this row the former owner would fall back to a plain member, since the record no
  // longer names him.
  setRole(groupId, userId, "1");
  base::Json payload = groupPayload(groupId);
  payload["groupUsershipType"] = "0";
  notify(memberId, "groupUsershipTypeChange", "您已成为群组[" + name + "]的群主", payload);
  // The "type" sent back is the asker's new role, that of an administrator.
  return RequestTable::ok(base::Json{{"type", "1"}});
}

base::Json GroupRequests::changeAdministrator(const std::string& groupId,
                                              const std::string& memberId,
                                              const std::string& type,
                                              const std::string& userId) {
  if (!groups_.find(groupId) || isDissolved(groupId))
    return RequestTable::fail(kGroupHidden, "该群不存在");
  if (type != "1" && type != "2") return RequestTable::refused("操作无效");
  if (roleOf(groupId, userId) != "0") return RequestTable::refused("只有群主可以设置管理员");
  // Past the check above the asker is the owner, so a target with role "0" can only be himself;
  // his role cannot be changed this way.
  const std::string theirs = roleOf(groupId, memberId);
  if (theirs == "3") return RequestTable::refused("该用户不是群成员");
  if (theirs == "0") return RequestTable::refused("操作无效");
  // Type "1" appoints an administrator and "2" takes the office away; the same two texts serve as
  // the role that is stored.
  const std::string role = type == "1" ? "1" : "2";
  setRole(groupId, memberId, role);
  base::Json payload = groupPayload(groupId);
  // The notice carries the new role, so the member's program learns it without asking again.
  payload["groupUsershipType"] = role;
  const std::string name = FieldReader::field(payload, "groupName");
  notify(memberId, "groupUsershipTypeChange",
         role == "1" ? "您已成为群组[" + name + "]的管理员"
                     : "您已被取消群组[" + name + "]的管理员资格",
         payload);
  return RequestTable::ok();
}

base::Json GroupRequests::setNickName(const std::string& groupId, const std::string& nickName,
                                      const std::string& userId) {
  if (!groups_.isMember(groupId, userId)) return RequestTable::refused("您不是该群成员");
  store_.write([&](ServingStore::Work& work) {
    // A new row takes the default role '2', and an existing one keeps its role, so an
    // administrator stays one after renaming himself. An empty nickname is stored too and makes
    // the lists show the account's nickname again.
    work.run("INSERT INTO group_roles(group_id, user_id, nickname) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(group_id, user_id) DO UPDATE SET nickname = excluded.nickname",
             {groupId, userId, nickName});
    return true;
  });
  return RequestTable::ok();
}

// Works on a copy of the member list that is saved after the last id has passed, so a refusal in
// the middle of the loop leaves the group unchanged.
base::Json GroupRequests::invite(const std::string& groupId, const std::string& userIds,
                                 const std::string& userId) {
  if (!groups_.find(groupId) || isDissolved(groupId))
    return RequestTable::fail(kGroupHidden, "该群不存在");
  const std::string role = roleOf(groupId, userId);
  if (role != "0" && role != "1") return RequestTable::refused("只有群主和管理员可以邀请好友");
  const std::vector<std::string> ids = groupIdList(userIds);
  if (ids.empty()) return RequestTable::refused("请选择要邀请的好友");
  // The stand-in accepts every invitation for its user at once: only of users he chose to know,
  // and all or none.
  std::vector<std::string> members = groups_.members(groupId);
  std::vector<std::string> joined;
  for (const std::string& id : ids) {
    if (!accounts_.findByUserId(id)) return RequestTable::refused("用户不存在");
    // Somebody who is in the group already is passed over without a refusal and gets no notice.
    if (std::find(members.begin(), members.end(), id) != members.end()) continue;
    const std::string relation = profile_.relation(userId, id);
    if (relation != "1" && relation != "2") return RequestTable::refused("只能邀请你的好友或关注的人");
    // The order of the arguments matters: it asks whether the invited user has blocked the asker,
    // not the reverse.
    if (profile_.hasBlocked(id, userId)) return RequestTable::refused("无法邀请该用户");
    members.push_back(id);
    // `joined` holds the newcomers alone, so the notices below do not go to those who were members
    // before.
    joined.push_back(id);
  }
  groups_.setMembers(groupId, members);
  const base::Json payload = groupPayload(groupId);
  for (const std::string& id : joined) {
    notify(id, "joinGroupApplicationAccept", "您已加入群组[" + FieldReader::field(payload, "groupName") + "]", payload);
    tellFriendsOfJoin(groupId, id);
    // The newcomers were saved together before this loop, so of two who join at once each also
    // gets the line about the other.
    tellMembers(groupId, id, true, "加入了本群");
  }
  return RequestTable::ok();
}

// Stores the notice with its receivers and sends each of them two messages: a chat message from
// the sender, then the bulletin for the group's notices.
base::Json GroupRequests::sendNotice(const base::Json& params, const std::string& userId) {
  const std::string groupId = FieldReader::field(params, "groupId");
  const std::string content = FieldReader::field(params, "content");
  if (!groups_.find(groupId) || isDissolved(groupId))
    return RequestTable::fail(kGroupHidden, "该群不存在");
  const std::string role = roleOf(groupId, userId);
  if (role != "0" && role != "1") return RequestTable::refused("您没有权限发布群通知");
  if (content.empty()) return RequestTable::refused("请输入有效的文字！");
  const std::vector<std::string> receivers = groupIdList(FieldReader::field(params, "toUserId"));
  if (receivers.empty()) return RequestTable::refused("请先选择");
  // All receivers are checked before anything is stored, so one wrong id stops the notice for
  // everybody.
  for (const std::string& id : receivers)
    if (!groups_.isMember(groupId, id)) return RequestTable::refused("该用户不是群成员");
  int64_t noticeId = 0;
  // Taken once, so the stored notice and the bulletin carry the same time.
  const std::string created = std::to_string(static_cast<int64_t>(base::nowMs()));
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT INTO group_notices(group_id, sender, content, created) VALUES(?1, ?2, ?3, ?4)",
             {groupId, userId, content, created});
    noticeId = work.lastInsertId();
    return true;
  });
  // The notice id in the payload is what the receiver's program returns with "719" to report the
  // notice as read.
  const base::Json payload = {{"type", "sendGroupNotice"},
                              {"groupId", groupId},
                              {"noticeId", std::to_string(noticeId)}};
  for (const std::string& id : receivers) {
    std::string msgId = base::uuidString();
    // Removing the dashes of the UUID leaves the 32 hexadecimal digits that message ids have here.
    msgId.erase(std::remove(msgId.begin(), msgId.end(), '-'), msgId.end());
    // A one-to-one message from the sender: it shows in the receiver's chat with him.
    WireTexts message;
    message.set(msg::kMsgId, msgId);
    message.set(msg::kFrom, userId + "@" + chat_.domain());
    message.set(msg::kMsgType, "normalchat");
    message.set(msg::kBody, content);
    message.set(msg::kPayload, base::toJsonText(payload));
    // A message that cannot be kept is logged and the loop goes on; the receiver is still recorded
    // below and so appears among those who have not read the notice.
    if (!chat_.deliver(id, std::move(message)))
      base::log::error("app server: a group notice for user " + id + " could not be kept");
    store_.write([&](ServingStore::Work& work) {
      work.run("INSERT OR REPLACE INTO group_notice_receivers(notice_id, user_id, msg_id) "
               "VALUES(?1, ?2, ?3)",
               {noticeId, id, msgId});
      return true;
    });
  }
  // The notice is also the group's new bulletin: each receiver's program keeps it among the
  // group's notices, apart from the applications.
  const auto group = groups_.find(groupId).value_or(base::Json::object());
  const auto publisher = accounts_.findByUserId(userId);
  const base::Json bulletin = {
      {"groupId", groupId},
      {"groupName", FieldReader::field(group, "groupName")},
      {"billboard", content},
      {"billboardId", std::to_string(noticeId)},
      {"createDate", created},
      {"userid", userId},
      {"nickname", publisher ? FieldReader::field(publisher->user, "nickname") : ""}};
  for (const std::string& id : receivers) notify(id, "groupBillboard", content, bulletin);
  return RequestTable::ok();
}

// Splits the receivers of a notice into two lists of cards. Each receiver lands in exactly one of
// them, so the sizes add up to the number of receivers, which noticeList relies on for its total.
void GroupRequests::noticeReaders(int64_t noticeId, base::Json& read, base::Json& unread) {
  // Both lists are reset to arrays, so whatever the caller passed in is dropped and a notice
  // without receivers gives two empty arrays instead of null.
  read = base::Json::array();
  unread = base::Json::array();
  std::vector<std::pair<std::string, std::string>> receivers;
  store_.read([&](ServingStore::Work& work) {
    // The rows come in the order they were added, so the cards usually follow the order in which
    // the sender chose the receivers.
    for (const auto& row : work.rows("SELECT user_id, msg_id FROM group_notice_receivers WHERE "
                                     "notice_id = ?1 ORDER BY rowid",
                                     {noticeId}))
      receivers.emplace_back(row[0].get<std::string>(), row[1].get<std::string>());
  });
  std::vector<std::string> readers;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT user_id FROM group_notice_reads WHERE notice_id = ?1", {noticeId}))
      readers.push_back(row[0].get<std::string>());
  });
  for (const auto& [receiver, msgId] : receivers) {
    // Read once his program said so ("719", when its chat showed the notice): one that only took
    // it, or still has it waiting here, has not read it.
    const bool waiting = std::find(readers.begin(), readers.end(), receiver) == readers.end();
    // A receiver whose account is missing still gets a card, with empty texts, and keeps being
    // counted.
    const auto account = accounts_.findByUserId(receiver);
    const base::Json user = account ? account->user : base::Json::object();
    const std::string active = lastActiveTime(store_, chat_, receiver, user);
    base::Json card = {{"userid", receiver},
                       {"nickName", FieldReader::field(user, "nickname")},
                       {"img", FieldReader::field(user, "img")},
                       {"gender", FieldReader::field(user, "gender")},
                       {"updateUserLocationDate", active}};
    (waiting ? unread : read).push_back(std::move(card));
  }
}

base::Json GroupRequests::noticeRead(const std::string& noticeId, const std::string& userId) {
  const int64_t id = FieldReader::number(noticeId, 0);
  bool receiver = false;
  store_.write([&](ServingStore::Work& work) {
    // Only somebody the notice was sent to may mark it as read; otherwise the reader counts of a
    // notice could be changed by any user with its number.
    receiver = work.value("SELECT 1 FROM group_notice_receivers WHERE notice_id = ?1 AND user_id = ?2",
                          {id, userId})
                   .has_value();
    if (receiver)
      work.run("INSERT OR IGNORE INTO group_notice_reads(notice_id, user_id) VALUES(?1, ?2)", {id, userId});
    // A second report of the same notice is ignored by the insert but answered with ok again, as
    // `receiver` tells of the sending and not of a new row.
    return receiver;
  });
  return receiver ? RequestTable::ok() : RequestTable::refused("该通知不存在");
}

// Gives the member list for the picker together with a version made from its contents. The client
// sends the version it holds, and when nothing has changed it gets an empty list with the same
// version.
base::Json GroupRequests::memberList(const std::string& groupId, const std::string& knownVersion,
                                     const std::string& userId) {
  if (!groups_.find(groupId) || isDissolved(groupId)) return RequestTable::fail(kGroupHidden, "该群不存在");
  if (!groups_.isMember(groupId, userId)) return RequestTable::refused("你不是该群成员");
  base::Json list = base::Json::array();
  // The version follows what the picker shows of each member: a change of any makes a new one.
  uint64_t hash = 1469598103934665603ULL;
  // The separator after each text keeps the field borders in the hash: without it "ab" and "c"
  // would give the same as "a" and "bc". The multiplication may overflow, which for unsigned
  // numbers is defined and simply wraps.
  auto mix = [&hash](const std::string& text) {
    for (const unsigned char c : text + '\x1f') hash = (hash ^ c) * 1099511628211ULL;
  };
  for (const std::string& id : groups_.members(groupId)) {
    // The entry holds the asker's own aliases, so two members of one group can get different
    // versions for the same list.
    base::Json entry = member(groupId, id, userId);
    const std::string shown = FieldReader::field(entry, "groupNickName").empty()
                                  ? FieldReader::field(entry, "nickname")
                                  : FieldReader::field(entry, "groupNickName");
    // The picker uses the index of RelationRequests in place of the letter that member put in. It
    // has to be set before the fields are mixed, because "nameSort" is one of them.
    entry["nameSort"] = RelationRequests::nameIndexOf(shown);
    // The time of last activity is deliberately not mixed in by this list: it would give a new
    // version whenever a member was active and the whole list would be sent again.
    for (const char* key : {"userid", "nameSort", "alias", "groupNickName", "nickname", "img", "gender"})
      mix(FieldReader::field(entry, key));
    list.push_back(std::move(entry));
  }
  // The remainder keeps the version to at most twelve digits.
  const std::string version = std::to_string(hash % 1000000000000ULL);
  // A client that holds this version gets no list again.
  if (version == knownVersion) list = base::Json::array();
  return RequestTable::ok({{"groupUserMills", version}, {"groupUserList", std::move(list)}});
}

// No row for today means that nothing has been used: 3 are left. After two mentions 1 is left, and
// the lower bound keeps the result from going below 0.
int64_t GroupRequests::mentionsOfAllLeft(const std::string& groupId) {
  std::string used;
  store_.read([&](ServingStore::Work& work) {
    used = work.text("SELECT used FROM group_mentions_of_all WHERE group_id = ?1 AND day = ?2",
                     {groupId, groupToday()});
  });
  return std::max<int64_t>(0, kMentionsOfAllADay - (used.empty() ? 0 : std::stoll(used)));
}

base::Json GroupRequests::mentionAll(const std::string& groupId, const std::string& userId) {
  const std::string role = roleOf(groupId, userId);
  if (!groups_.isMember(groupId, userId) || (role != "0" && role != "1"))
    return RequestTable::refused("只有群主和管理员可以@全体成员");
  // The count belongs to the group, not to the asker: if the owner has used two, an administrator
  // has one left, and a fourth mention of the day is refused.
  if (mentionsOfAllLeft(groupId) <= 0) return RequestTable::refused("今天@全体成员的次数已用完");
  store_.write([&](ServingStore::Work& work) {
    // The first mention of a day inserts a row with 1, later ones raise it. Because the day is
    // part of the key, the limit starts afresh at midnight UTC without any cleaning up.
    work.run("INSERT INTO group_mentions_of_all(group_id, day, used) VALUES(?1, ?2, 1) "
             "ON CONFLICT(group_id, day) DO UPDATE SET used = used + 1",
             {groupId, groupToday()});
    return true;
  });
  // Counted again after the write, so the client gets what is left once this mention is included.
  return RequestTable::ok(std::to_string(mentionsOfAllLeft(groupId)));
}

// Lists the notices the asker has sent, not those he received, each with its read and unread
// counts.
base::Json GroupRequests::noticeList(const std::string& userId) {
  std::vector<std::vector<base::Json>> rows;
  store_.read([&](ServingStore::Work& work) {
    // The rows are copied out first, so that noticeReaders starts its own reads after this one has
    // ended. Ids grow with each notice, so descending order puts the newest first.
    for (const auto& row : work.rows("SELECT notice_id, group_id, content, created FROM "
                                     "group_notices WHERE sender = ?1 ORDER BY notice_id DESC",
                                     {userId}))
      rows.push_back(row);
  });
  base::Json list = base::Json::array();
  for (const auto& row : rows) {
    const int64_t noticeId = row[0].get<int64_t>();
    const std::string groupId = row[1].get<std::string>();
    base::Json read, unread;
    noticeReaders(noticeId, read, unread);
    const auto group = groups_.find(groupId).value_or(base::Json::object());
    list.push_back({{"noticeId", std::to_string(noticeId)},
                    {"groupId", groupId},
                    {"groupName", FieldReader::field(group, "groupName")},
                    {"content", row[2]},
                    {"createTime", row[3]},
                    {"totalCount", std::to_string(read.size() + unread.size())},
                    {"hasRead", std::to_string(read.size())},
                    {"notRead", std::to_string(unread.size())}});
  }
  return list;
}

base::Json GroupRequests::noticeDetail(const std::string& noticeId, const std::string& userId) {
  std::string groupId, content, created;
  store_.read([&](ServingStore::Work& work) {
    // The sender is part of the condition, so the notice of somebody else is answered just like
    // one that does not exist, and who has read it stays with its sender.
    for (const auto& row : work.rows("SELECT group_id, content, created FROM group_notices WHERE "
                                     "notice_id = ?1 AND sender = ?2",
                                     {FieldReader::number(noticeId, 0), userId})) {
      groupId = row[0].get<std::string>();
      content = row[1].get<std::string>();
      created = row[2].get<std::string>();
    }
  });
  if (groupId.empty()) return RequestTable::refused("通知不存在");
  base::Json read, unread;
  // The same split as in noticeList, but here the cards themselves are sent and not just their
  // number.
  noticeReaders(FieldReader::number(noticeId, 0), read, unread);
  const auto group = groups_.find(groupId).value_or(base::Json::object());
  return RequestTable::ok({{"noticeId", noticeId},
                           {"groupId", groupId},
                           {"groupName", FieldReader::field(group, "groupName")},
                           {"content", content},
                           {"createTime", created},
                           {"hasReadUser", std::move(read)},
                           {"notReadUser", std::move(unread)}});
}

// The common way out for the notices of this class. It gives nothing back: a message that could
// not be kept is logged, and the caller's change to the group stands.
void GroupRequests::notify(const std::string& userId, const std::string& msgType,
                           const std::string& text, const base::Json& payload) {
  // Message ids are 32 hexadecimal digits.
  std::string id = base::uuidString();
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  // No sender is set, unlike in sendNotice, where the message has to appear in the chat with a
  // person.
  WireTexts message;
  message.set(msg::kMsgId, id);
  message.set(msg::kMsgType, msgType);
  message.set(msg::kBody, text);
  message.set(msg::kPayload, base::toJsonText(payload));
  // The dissolution and the members' comings and goings are lines of the group's chat, after
  // what was said in it.
  const bool groupLine = msgType == "disbandGroup" || msgType == "inGroupSystemMsgJoinGroup" ||
                         msgType == "inGroupSystemMsgQuitGroup";
  // For the three kinds of group lines the group is taken from the payload, so a caller that sends
  // one of them must put "groupId" into it, as dissolve and tellMembers do.
  const bool kept = groupLine
                        ? chat_.deliverInGroup(userId, FieldReader::field(payload, "groupId"), std::move(message))
                        : chat_.deliver(userId, std::move(message));
  if (!kept)
    base::log::error("app server: a \"" + msgType + "\" notice for user " + userId +
                     " could not be kept");
}

// Writes a line about one member into the group's chat for the others. It reads the member list as
// it is now, so callers save the changed list first.
void GroupRequests::tellMembers(const std::string& groupId, const std::string& subjectId, bool joined,
                                const std::string& whatHappened) {
  std::string nickname;
  std::string img;
  // Without an account the nickname stays empty, and the line then consists of the event alone.
  if (auto account = accounts_.findByUserId(subjectId)) {
    nickname = FieldReader::field(account->user, "nickname");
    img = FieldReader::field(account->user, "img");
  }
  base::Json payload = groupPayload(groupId);
  payload["type"] = "inGroupSystemMsg";
  payload["userid"] = subjectId;
  payload["nickname"] = nickname;
  payload["img"] = img;
  // The text is joined without a space, as Chinese needs none: "夜雨" and "加入了本群" give "夜雨加入了本群".
  const std::string line = nickname + whatHappened;
  for (const std::string& memberId : groups_.members(groupId))
    if (memberId != subjectId)
      notify(memberId, joined ? "inGroupSystemMsgJoinGroup" : "inGroupSystemMsgQuitGroup", line, payload);
}

}  // namespace serving
