#include "store/LocalStoreModel.h"

#include <vector>

#include "db/Model.h"

namespace {

using db::Type;

db::Attribute text(const char* name) { return {name, Type::Text}; }
// Text that look-ups compare ignoring case (ids, kinds, list keys).
db::Attribute key(const char* name) { return {name, Type::Text, true}; }
db::Attribute date(const char* name) { return {name, Type::Date}; }
db::Attribute integer(const char* name) { return {name, Type::Integer}; }
db::Attribute flag(const char* name) { return {name, Type::Boolean}; }
db::Attribute real(const char* name) { return {name, Type::Double}; }

// One declaration per entity: name, fields, and the indexes of its look-ups (narrowing fields
// first, then the field a list sorts by). A new entity is one more entry.
std::vector<db::Entity> localStoreEntities() {
  return {
      // Conversation rows of the messages tab.
      {"DSThumbMsgs",
       {key("sender"), text("senderNickname"), text("senderimg"), key("senderType"),
        key("msgType"), text("msgContent"), text("payLoad"), date("sendTime"),
        text("sendTimeStr"), text("receiveTime"), text("unRead"), key("messageuuid"),
        text("status"), key("sayHiType"), key("groupId"), text("serialnumber"),
        text("receiver")},
       {// A partner's row of a message type; the fixed rows by their sender alone.
        {"partnerRow", {"sender", "msgType"}},
        // A group's row of a list; all rows of a group.
        {"groupRow", {"groupId", "msgType", "sayHiType"}},
        // A list's rows, sorted as they are read. Not by time in the index: every received
        // message changes its row's time, and an index by time would be rewritten with it.
        {"list", {"sayHiType"}},
        // The fixed rows found by their kind, and a kind's rows cleared.
        "msgType",
        // The row whose last message a receipt or the server's id changes.
        "messageuuid"}},

      // Chat messages: one-to-one, group, chat room.
      {"DSCommonMsgs",
       {key("messageuuid"), key("sender"), key("receiver"), text("senderNickname"),
        text("msgContent"), text("msgType"), text("payload"), date("senTime"),
        text("receiveTime"), text("status"), text("audioType"), text("msgFilesID")},
       // A message by its id; a partner's messages are those it sent or received, each kind
       // newest first, so that a page of them is read from the two indexes alone. Only own
       // messages name a receiver: a received one is not in that index.
       {"messageuuid", {"sender", {"sender", "receiveTime"}, true},
        {"receiver", {"receiver", "receiveTime"}, true, true}}},
      {"DSGroupMsgs",
       {key("messageuuid"), text("sender"), key("receiver"), text("senderNickname"),
        text("msgContent"), key("msgType"), text("payload"), date("senTime"),
        text("receiveTime"), text("status"), text("audioType"), text("msgFilesID"),
        key("groupId"), text("teamPosition"), integer("serialnumber"), flag("hideStatus")},
       // A message by its id; a group's messages (by group id, or by receiver as own messages
       // have it, received ones not), by serial number.
       {"messageuuid", {"groupSerial", {"groupId", "serialnumber"}},
        {"receiver", {"receiver"}, false, true}}},
      {"DSGroupBubbleImg", {key("groupId"), text("bubbleImg")}, {"groupId"}},
      {"DSChatRoomMessage",
       {key("messageuuid"), text("msgBody"), text("msgType"), text("fromId"), text("toId"),
        key("groupId"), text("status"), text("msgTime"), text("payload"), text("receiveTime"),
        integer("serialnumber"), flag("hideStatus"), text("audioType")},
       {"messageuuid", "groupId"}},

      // Users and the contact-list letters.
      {"DSuser",
       {key("userId"), text("userName"), text("phoneNumber"), text("nickName"),
        text("remarkName"), text("shiptype"), text("age"), text("gender"), text("birthday"),
        text("starSign"), text("signature"), text("hobby"), text("headImgID"),
        text("backgroundImg"), text("achievement"), text("achievementLevel"), real("distance"),
        text("refreshTime"), text("createTime"), text("superstar"), text("superremark"),
        text("gameids"), text("level"), text("needExperience"), text("baseExperience"),
        text("experience"), text("state"), key("nameIndex"), text("nameKey")},
       // A user by id; the users of a contact-list letter, by achievement level.
       {"userId", {"letter", {"nameIndex", "achievementLevel"}}}},
      {"DSNameIndex", {key("index")}, {"index"}},
      {"DSAttentionNameIndex", {text("index")}, {}},
      {"DSFansNameIndex", {text("index")}, {}},

      // Comments and likes made while offline, waiting to be sent.
      {"DSOfflineComments",
       {key("uuid"), text("msgId"), text("comments"), text("destCommentId"), text("destUserid"),
        text("type")},
       {"uuid"}},
      {"DSOfflineZan", {key("uuid"), text("msgId"), text("type")}, {"uuid"}},

      // Friend recommendations, other notices, daily news, about-me notices.
      {"DSRecommendList",
       {key("userid"), text("userName"), text("nickName"), text("headImgID"), text("fromID"),
        text("fromStr"), text("recommendReason"), text("recommendMsg"), text("state"),
        date("sendTime")},
       {"userid"}},
      {"DSOtherMsgs",
       {key("messageuuid"), text("msgContent"), text("msgType"), text("myTitle"),
        date("sendTime")},
       // A notice by id; all notices, newest first.
       {"messageuuid", "sendTime"}},
      {"DSNewsMsgs",
       {key("messageuuid"), text("msgcontent"), text("msgtype"), text("mytitle"), text("gameid"),
        date("sendtime")},
       // An item delivered again is found by its id.
       {"messageuuid"}},
      {"DSNewsGameList", {key("gameid"), text("mytitle"), text("msgnum"), text("time")},
       {"gameid"}},
      {"DSCircleWithMe",
       {text("msgid"), text("userid"), text("username"), text("nickname"), text("alias"),
        text("superstar"), text("headImg"), text("comment"), text("createDate"), text("myType"),
        text("myMsgid"), text("myMsg"), text("myMsgImg"), text("myCreateDate"), text("unRead"),
        real("cellHeight")},
       {}},

      // The black list.
      {"DSBlackList",
       {key("userid"), text("nickname"), text("headimg"), text("time"), text("type")},
       {"userid"}},

      // Kept so that databases made by earlier versions open; nothing reads or writes them.
      {"DSReceivedHellos",
       {text("userId"), text("nickName"), text("headImgID"), text("receiveTime"), text("unRead")},
       {}},
      {"DSMyNewsList", {text("newsId"), text("userid"), text("msg"), text("createDate")}, {}},
      {"DSFriendsNewsList", {text("newsId"), text("userid"), text("msg"), text("createDate")}, {}},
      {"DSBillboard", {text("billboardId"), text("groupId"), text("billboard"), text("createDate")},
       {}},
      {"DSUnreadCount", {text("type"), text("count")}, {}},

      // Records of the game, group and team store that the message store reads or deletes.
      {"DSGroupApplyMsg",
       {key("msgId"), key("msgType"), key("state"), text("senderId"), text("msgContent"),
        text("payload"), date("senTime"), text("receiveTime"), key("applicationId"),
        key("groupId"), text("groupName"), text("nickname"), key("userid"), text("userImg"),
        text("backgroundImg"), text("msg"), text("billboard"), text("billboardId"),
        text("createDate")},
       // A notice by id; a group's notices; the notices, newest first.
       {"msgId", "groupId", "receiveTime"}},
      {"DSTeamNotificationMsg",
       {key("msgId"), key("msgType"), text("fromId"), text("toId"), text("body"),
        date("msgTime"), text("payload"), key("groupId"), text("roomId"), text("gameid"),
        key("userid"), text("nickname"), text("gender"), text("userImg"), text("characterId"),
        text("characterName"), text("realm"), text("value1"), text("value2"), key("state"),
        text("unRead"), text("receiveTime")},
       // A notice by id; a team's notices of a kind, newest first.
       {"msgId", {"teamNotices", {"groupId", "msgType", "receiveTime"}, true}}},
      {"DSPrepared",
       {key("msgId"), text("msgType"), text("fromId"), text("toId"), text("body"),
        date("msgTime"), text("payload"), key("groupId"), text("gameid"), text("roomId"),
        text("userId"), text("result")},
       {"msgId", "groupId"}},
      {"GroupActive",
       {key("groupId"), text("activeL"), text("groupActivePeopleNum"), text("groupActivePoints"),
        text("groupCurrentMemberNum"), text("groupMaxMemberNum")},
       {"groupId"}},
      {"DSLatestDynamic",
       {key("userid"), text("alias"), text("commentnum"), text("createDate"), text("msgId"),
        text("img"), text("msg"), text("nickname"), text("rarenum"), text("superstar"),
        text("thumb"), text("title"), text("type"), text("urlLink"), text("userimg"),
        text("username"), text("zannum"), text("titleObj")},
       {"userid"}},
      {"DSCircleCount",
       {key("userid"), integer("friendsCount"), integer("mineCount"), text("img"),
        text("myImg")},
       {"userid"}},
      // Channels with news for the user, their news items, and the discover-page topics.
      {"DSChannelInfo",
       {key("channelId"), text("name"), text("img"), text("chlInfoCount"), text("title"),
        text("releaseTime"), text("gameid"), text("infoList")},
       // A channel by id; the channels, latest article first.
       {"channelId", {"list", {"releaseTime"}, true}}},
      {"DSChannelDetails",
       {key("infoId"), key("chlId"), text("chlName"), text("chlImg"), text("title"),
        text("introduction"), text("img"), text("author"), text("releaseTime"), text("gameid"),
        text("msgType")},
       // An article by id; a channel's articles, newest first.
       {"infoId", {"channelArticles", {"chlId", "releaseTime"}, true}}},
      {"DSChannelInfoList",
       {key("chlId"), text("name"), text("img"), text("introduction"), text("author"),
        text("theme"), text("ownUserId"), text("superstar"), text("isSubscri"),
        text("infoState"), text("createTime"), text("gameid")},
       {"chlId"}},
      {"DSTopic",
       {key("topicId"), text("title"), text("img"), key("gameid"), text("description"),
        text("createDate"), text("messageId"), text("urlLink"), text("href"), text("hide")},
       // A topic of a game; a topic by id; a game's topics.
       {{"gameTopic", {"gameid", "topicId"}}, "topicId"}},

      // Game characters of users and their titles.
      {"DSCharacters",
       {key("charactersId"), key("userid"), key("gameid"), text("name"), text("realm"),
        text("img"), text("auth"), text("failedmsg"), text("value1"), text("value2"),
        text("value3"), text("gameUsershipId"), text("sort")},
       // A user's characters (of a game); a character by id.
       {{"userCharacters", {"userid", "gameid"}}, "charactersId"}},
      {"DSTitle",
       {key("ids"), key("userid"), text("titleId"), key("characterid"), text("charactername"),
        text("realm"), text("gameid"), text("clazz"), key("hide"), text("hasDate"),
        text("sortnum"), text("userimg")},
       // A holding by id; a user's holdings (of a hide value); a character's holdings.
       {"ids", {"userHide", {"userid", "hide"}}, "characterid"}},
      {"DSTitleObject",
       {key("titleId"), text("title"), text("simpletitle"), text("titlekey"), text("titletype"),
        text("rank"), text("ranktype"), text("rankvaltype"), text("rarenum"), text("rarememo"),
        text("remark"), text("remarkDetail"), text("icon"), text("img"), text("evolution"),
        text("sortnum"), text("gameid"), text("createDate")},
       {"titleId"}},

      // Groups, their members (a card per user, a membership per user and group) and levels.
      {"DSGroupList",
       {key("groupId"), text("groupName"), text("backgroundImg"), text("state"),
        text("currentMemberNum"), text("maxMemberNum"), text("gameid"), text("gameRealm"),
        text("level"), text("experience"), text("activePoint"), text("createDate"),
        text("distance"), text("info"), text("infoImg"), text("location"),
        text("bindCharacterInfo"), key("groupUsershipType"), key("groupType"), text("groupType2"),
        key("available")},
       {"groupId"}},
      {"DSGroupUser",
       {key("userId"), text("gnamesort"), text("galias"), text("ggender"), text("gimg"),
        text("gsuperstar"), text("gnickname"), text("gstate"), text("gmsg"),
        text("gupdateUserLocationDate"), text("groupId"), text("gtype")},
       {"userId"}},
      {"DSGroupUserId",
       {key("groupid"), key("userid"), text("type"), text("gcharacterId"),
        text("gcharacterName"), text("ggameid"), text("gsimpleRealm"), text("ggroupNickName")},
       // A group's members; one membership.
       {{"membership", {"groupid", "userid"}}}},
      // Teams: the team, its members with their team characters and memberships.
      {"DSTeamList",
       {key("gameId"), key("roomId"), key("groupId"), text("teamName"), text("teamInfo"),
        text("descriptions"), text("typeId"), text("memberCount"), text("maxVol"),
        text("minLevelId"), text("minPower"), text("crossServer"), text("createDate"),
        text("dismissDate"), text("myMemberId"), text("teamUsershipType"), text("characterId"),
        text("characterImg"), text("characterName"), text("memberInfo"), text("realm"),
        text("teamUserId"), text("userid"), text("gender"), text("img"), text("typeConstId"),
        text("typeMask"), text("typeOrder"), text("typeType"), text("typeValue")},
       // A team by game and room; the team of a chat group.
       {{"team", {"gameId", "roomId"}}, "groupId"}},
      {"DSMemberUserInfo",
       {key("gameid"), key("memberId"), key("memberTeamUserId"), key("roomId"), key("groupId"),
        key("userid"), text("nickname"), text("img"), text("gender"), text("teamUsershipType"),
        text("joinDate"), text("leaveDate"), text("position"), text("positionType"),
        text("positionValue"), text("constId"), text("mask")},
       // A member by game and member id; a team's members; a chat group's members; a member by
       // team character.
       {{"member", {"gameid", "memberId"}},
        {"teamMembers", {"roomId", "gameid"}},
        {"groupMembers", {"groupId", "userid"}},
        {"teamCharacter", {"memberTeamUserId", "gameid"}}}},
      {"DSTeamUserInfo",
       {key("teamUserId"), key("gameid"), text("userid"), text("characterId"),
        text("characterName"), text("realm"), text("memberInfo")},
       {{"character", {"teamUserId", "gameid"}}}},
      {"DSTeamUser",
       {key("groupId"), key("userid"), key("teamUsershipType"), text("state"),
        text("onClickState")},
       {{"membership", {"groupId", "userid"}}}},

      // Team push: the user's preferences, creators' characters and the recommended teams.
      {"DSPreferenceInfo",
       {key("preferenceId"), key("gameId"), text("userid"), text("teamUserId"),
        key("characterId"), text("characterName"), text("characterImg"), text("realm"),
        text("memberInfo"), text("failedmsg"), text("typeId"), text("typeOrder"),
        text("typeValue"), text("typeMask"), text("typeType"), text("typeConstId"), text("desc"),
        text("keyword"), text("matchCount"), text("forGirls"), text("powerable"), key("isOpen"),
        text("fromTime"), text("toTime")},
       // A preference by game and id; the preferences, highest id first; by switch; by
       // character.
       {{"preference", {"gameId", "preferenceId"}},
        {"list", {"preferenceId"}, true},
        "isOpen",
        "characterId"}},
      {"DSCreateTeamUserInfo",
       {key("teamUserId"), key("userid"), key("gameid"), text("characterId"),
        text("characterName"), text("characterImg"), text("realm"), text("memberInfo")},
       {{"creator", {"gameid", "teamUserId"}}, {"user", {"gameid", "userid"}}}},
      {"DSPreferenceMsg",
       {key("msgId"), text("msgType"), text("fromId"), text("toId"), date("msgTime"),
        text("payload"), text("userCount"), text("roomCount"), text("characterName"),
        text("descriptions"), key("preferenceId"), key("gameid"), text("msgCount"),
        text("msgreceiveTime"), key("roomId"), text("characterImg"), text("characterId"),
        text("crossServer"), text("memberCount"), text("groupId"), text("teamInfo"),
        text("realm"), text("roomName"), text("myMemberId"), text("createDate"), text("maxVol"),
        text("typeId"), text("dismissDate"), text("typeOrder"), text("typeValue"),
        text("typeMask"), text("typeType"), text("typeConstId"), text("nickname"),
        text("memberInfo"), text("img"), text("userid"), text("gender"), text("teamUserId")},
       // A recommendation by id; by preference; by team; the inbox, newest team first; the
       // purge by arrival.
       {"msgId",
        {"preference", {"gameid", "preferenceId"}},
        {"team", {"gameid", "roomId"}},
        {"inbox", {"createDate"}, true},
        "msgreceiveTime"}},

      // Teammate judging: profiles and their tags; teammate-card messages.
      {"DSPigInfo",
       {key("pigId"), key("characterId"), text("userId"), key("charactername"), key("realm"),
        key("gameid"), text("img"), text("level"), text("weight"), text("maxWeight"),
        text("judgeContent"), text("voice"), text("tags")},
       {"pigId", {"character", {"characterId", "gameid"}}, {"name", {"charactername", "realm"}}}},
      {"DSPigTags",
       {key("characterId"), key("gameId"), key("pigId"), key("tagId"), text("tagName")},
       {{"profileTags", {"characterId", "gameId", "pigId", "tagId"}}}},
      {"DSLolTeammateItemMsg",
       {key("msgid"), text("type"), text("touserId"), text("fromuserId"), key("msgtype"),
        text("msgTime"), text("groupid"), text("server_id"), text("serialNumber"),
        text("number"), text("payload"), text("body")},
       {"msgid", "msgtype"}},

      {"DSUserLevel",
       {key("taskId"), text("taskName"), text("taskDetail"), text("experience"), text("type"),
        text("taskState"), text("mainId")},
       {"taskId"}},
  };
}

}  // namespace

void declareLocalStoreModel(db::Model& model) {
  for (auto& entity : localStoreEntities()) model.addEntity(std::move(entity));
}
