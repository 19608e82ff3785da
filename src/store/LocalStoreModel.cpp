#include "store/LocalStoreModel.h"

#include <vector>

#include "db/Model.h"

namespace {

using db::Type;

db::Attribute text(const char* name) { return {name, Type::Text}; }
db::Attribute date(const char* name) { return {name, Type::Date}; }
db::Attribute integer(const char* name) { return {name, Type::Integer}; }
db::Attribute flag(const char* name) { return {name, Type::Boolean}; }
db::Attribute real(const char* name) { return {name, Type::Double}; }

// One declaration per entity: name, fields, indexed fields. A new entity is one more entry.
std::vector<db::Entity> localStoreEntities() {
  return {
      // Conversation rows of the messages tab.
      {"DSThumbMsgs",
       {text("sender"), text("senderNickname"), text("senderimg"), text("senderType"),
        text("msgType"), text("msgContent"), text("payLoad"), date("sendTime"),
        text("sendTimeStr"), text("receiveTime"), text("unRead"), text("messageuuid"),
        text("status"), text("sayHiType"), text("groupId"), text("serialnumber"),
        text("receiver")},
       {"sender", "msgType", "groupId", "sayHiType", "messageuuid", "senderType", "receiveTime"}},

      // Chat messages: one-to-one, group, chat room.
      {"DSCommonMsgs",
       {text("messageuuid"), text("sender"), text("receiver"), text("senderNickname"),
        text("msgContent"), text("msgType"), text("payload"), date("senTime"),
        text("receiveTime"), text("status"), text("audioType"), text("msgFilesID")},
       {"messageuuid", "sender", "receiver", "msgType", "receiveTime"}},
      {"DSGroupMsgs",
       {text("messageuuid"), text("sender"), text("receiver"), text("senderNickname"),
        text("msgContent"), text("msgType"), text("payload"), date("senTime"),
        text("receiveTime"), text("status"), text("audioType"), text("msgFilesID"),
        text("groupId"), text("teamPosition"), integer("serialnumber"), flag("hideStatus")},
       {"messageuuid", "groupId", "receiver", "msgType", "serialnumber", "senTime",
        "receiveTime"}},
      {"DSGroupBubbleImg", {text("groupId"), text("bubbleImg")}, {"groupId"}},
      {"DSChatRoomMessage",
       {text("messageuuid"), text("msgBody"), text("msgType"), text("fromId"), text("toId"),
        text("groupId"), text("status"), text("msgTime"), text("payload"), text("receiveTime"),
        integer("serialnumber"), flag("hideStatus"), text("audioType")},
       {"messageuuid", "groupId"}},

      // Users and the contact-list letters.
      {"DSuser",
       {text("userId"), text("userName"), text("phoneNumber"), text("nickName"),
        text("remarkName"), text("shiptype"), text("age"), text("gender"), text("birthday"),
        text("starSign"), text("signature"), text("hobby"), text("headImgID"),
        text("backgroundImg"), text("achievement"), text("achievementLevel"), real("distance"),
        text("refreshTime"), text("createTime"), text("superstar"), text("superremark"),
        text("gameids"), text("level"), text("needExperience"), text("baseExperience"),
        text("experience"), text("state"), text("nameIndex"), text("nameKey")},
       {"userId", "nameIndex", "shiptype"}},
      {"DSNameIndex", {text("index")}, {"index"}},
      {"DSAttentionNameIndex", {text("index")}, {"index"}},
      {"DSFansNameIndex", {text("index")}, {"index"}},

      // Comments and likes made while offline, waiting to be sent.
      {"DSOfflineComments",
       {text("uuid"), text("msgId"), text("comments"), text("destCommentId"), text("destUserid"),
        text("type")},
       {"uuid"}},
      {"DSOfflineZan", {text("uuid"), text("msgId"), text("type")}, {"uuid"}},

      // Friend recommendations, other notices, daily news, about-me notices.
      {"DSRecommendList",
       {text("userid"), text("userName"), text("nickName"), text("headImgID"), text("fromID"),
        text("fromStr"), text("recommendReason"), text("recommendMsg"), text("state"),
        date("sendTime")},
       {"userid"}},
      {"DSOtherMsgs",
       {text("messageuuid"), text("msgContent"), text("msgType"), text("myTitle"),
        date("sendTime")},
       {"messageuuid", "sendTime"}},
      {"DSNewsMsgs",
       {text("messageuuid"), text("msgcontent"), text("msgtype"), text("mytitle"), text("gameid"),
        date("sendtime")},
       {"gameid"}},
      {"DSNewsGameList", {text("gameid"), text("mytitle"), text("msgnum"), text("time")},
       {"gameid"}},
      {"DSCircleWithMe",
       {text("msgid"), text("userid"), text("username"), text("nickname"), text("alias"),
        text("superstar"), text("headImg"), text("comment"), text("createDate"), text("myType"),
        text("myMsgid"), text("myMsg"), text("myMsgImg"), text("myCreateDate"), text("unRead"),
        real("cellHeight")},
       {}},

      // The black list.
      {"DSBlackList",
       {text("userid"), text("nickname"), text("headimg"), text("time"), text("type")},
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
       {text("msgId"), text("msgType"), text("state"), text("senderId"), text("msgContent"),
        text("payload"), date("senTime"), text("receiveTime"), text("applicationId"),
        text("groupId"), text("groupName"), text("nickname"), text("userid"), text("userImg"),
        text("backgroundImg"), text("msg"), text("billboard"), text("billboardId"),
        text("createDate")},
       {"msgId", "msgType", "groupId", "receiveTime"}},
      {"DSTeamNotificationMsg",
       {text("msgId"), text("msgType"), text("fromId"), text("toId"), text("body"),
        date("msgTime"), text("payload"), text("groupId"), text("roomId"), text("gameid"),
        text("userid"), text("nickname"), text("gender"), text("userImg"), text("characterId"),
        text("characterName"), text("realm"), text("value1"), text("value2"), text("state"),
        text("unRead")},
       {"msgId", "groupId"}},
      {"DSPrepared",
       {text("msgId"), text("msgType"), text("fromId"), text("toId"), text("body"),
        date("msgTime"), text("payload"), text("groupId"), text("gameid"), text("roomId"),
        text("userId"), text("result")},
       {"msgId", "groupId"}},
      {"GroupActive",
       {text("groupId"), text("activeL"), text("groupActivePeopleNum"), text("groupActivePoints"),
        text("groupCurrentMemberNum"), text("groupMaxMemberNum")},
       {"groupId"}},
      {"DSLatestDynamic",
       {text("userid"), text("alias"), text("commentnum"), text("createDate"), text("msgId"),
        text("img"), text("msg"), text("nickname"), text("rarenum"), text("superstar"),
        text("thumb"), text("title"), text("type"), text("urlLink"), text("userimg"),
        text("username"), text("zannum")},
       {"userid"}},
      {"DSCircleCount",
       {text("userid"), integer("friendsCount"), integer("mineCount"), text("img"),
        text("myImg")},
       {"userid"}},
      // Channels with news for the user, their news items, and the discover-page topics.
      {"DSChannelInfo",
       {text("channelId"), text("name"), text("img"), text("chlInfoCount"), text("title"),
        text("releaseTime"), text("gameid"), text("infoList")},
       {"channelId"}},
      {"DSChannelDetails",
       {text("infoId"), text("chlId"), text("chlName"), text("chlImg"), text("title"),
        text("introduction"), text("img"), text("author"), text("releaseTime"), text("gameid"),
        text("msgType")},
       {"infoId", "chlId"}},
      {"DSTopic",
       {text("topicId"), text("title"), text("img"), text("gameid"), text("description"),
        text("createDate"), text("messageId"), text("urlLink"), text("href"), text("hide")},
       {"topicId"}},
      {"DSGroupUser",
       {text("userId"), text("gnamesort"), text("galias"), text("ggender"), text("gimg"),
        text("gsuperstar"), text("gnickname")},
       {"userId"}},
  };
}

}  // namespace

void declareLocalStoreModel(db::Model& model) {
  for (auto& entity : localStoreEntities()) model.addEntity(std::move(entity));
}
