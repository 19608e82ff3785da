#pragma once
// The one facade of the signed-in user's local database: messages, conversation rows, users and
// notices. Class operations only; results are dictionaries, never records.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "db/Record.h"

namespace db {
class Context;
}

// The friend-circle count record of a user.
struct DSCircleCount {
  std::string userid;
  int32_t friendsCount = 0;  // new posts by friends
  int32_t mineCount = 0;     // new comments and likes on the user's own posts
};

class DataStoreManager {
 public:
  // (saved, error) on the main queue: saved when the changes reached the file; (false, "") when
  // nothing changed; (false, error) when the save failed.
  using Completion = std::function<void(bool saved, std::string error)>;
  // Called on the calling thread once a save has gone through, with the dictionary stored.
  using SaveSuccess = std::function<void(const base::Json&)>;
  // Called on the main queue with the saved flag only.
  using SavedBlock = std::function<void(bool saved)>;

  DataStoreManager() = delete;

  // ---- Opening and closing the user's database ----

  // Closes the open database and opens "<userId>.sqlite" with the model (modelName "LocalStore").
  // A user id that is not a plain id opens nothing.
  static void setDefaultDataBase(const std::string& userId, const std::string& modelName);
  // Closes the open database (at termination).
  static void tearDownDataBase();

  // ---- Conversation rows ----

  // The user's "normalchat" row, if stored, moves to the list of that say-hi type; saves before
  // returning. No row is created.
  static void storeThumbMsgUser(const std::string& userId, const std::string& type);
  static void uploadMessageSayHiType(const std::string& userId, const std::string& sayHiType,
                                     Completion completion);
  // Writes the group assistant row with nothing unread.
  static void createGroupHelperMessage(Completion completion);
  // Adds (number - 20) to the group chat row's unread count when the number is above 20.
  static void updateGroupMsgNum(const std::string& number, const std::string& groupId,
                                Completion completion);
  // Writes the group-applications row from one application notice (a queryDSGroupApplyMsg entry).
  static void uploadStoreMsg(const base::Json& application);

  static void deleteThumbMsgWithSender(const std::string& sender, Completion completion);
  static void deleteSayHiMsgWithSenderAndSayType(const std::string& senderType,
                                                 const std::string& sayHiType,
                                                 Completion completion);
  // Deletes the group's rows except the team assistant's (saves before returning), then rebuilds
  // the group-applications row from the newest remaining application.
  static void deleteThumbMsgWithGroupId(const std::string& groupId);
  static void deleteJoinGroupApplication(Completion completion);
  static void clearThumbMsgByMsgType(const std::string& msgType, SavedBlock block);

  // Group-application notices.
  static void deleteJoinGroupApplicationWithMsgId(const std::string& msgId);
  // Deletes every notice but the group billboards.
  static void clearJoinGroupApplicationMsg(Completion completion);
  static void deleteJoinGroupApplicationByGroupId(const std::string& groupId);
  // Every application notice but billboards, newest first, as dictionaries.
  static base::Json queryDSGroupApplyMsg();

  // The unread counts of the group's team-notification and ready-check rows, added up.
  static int64_t getDSTeamNotificationMsgCount(const std::string& groupId);

  // ---- Incoming messages ----

  // Stores one received message with its conversation row, and calls saveSuccess with the
  // dictionary once it is on the disk (the commit is synced), also when it was stored before;
  // never after a failed save. On a queue's own thread (the chat queue) the messages stored in
  // one turn of the queue commit together, at most 64 at a time, and their saveSuccess blocks
  // follow that commit there in arrival order. On the main thread or a thread without a queue
  // the message commits alone before the call returns.
  static void storeNewNormalChatMsgs(const base::Json& message, SaveSuccess saveSuccess);
  static void saveNewNormalChatMsgs(const base::Json& message, db::Context& context);
  static void storeNewGroupMsgs(const base::Json& message, SaveSuccess saveSuccess,
                                bool needSaveThumbMessage = true);
  // Runs `then` on the calling thread once the received messages it has stored so far are on
  // the disk and their saveSuccess blocks have run: at once when none waits. What is sent back
  // for later messages (receipts) so keeps the order the messages arrived in.
  static void afterStoredMessages(std::function<void()> then);
  static void saveGroupChatMsgs(const base::Json& message, db::Context& context,
                                bool needSaveThumbMessage);
  static void saveDSGroupMsg(const base::Json& message, Completion completion);
  static void saveGroupHistoryMessage(const base::Json& message);
  static void changeAudioTypeWithMsgId(const std::string& msgId, const std::string& table,
                                       Completion completion);
  static void deleteGroupMsgWithSenderAndSayType(const std::string& groupId);
  static std::string getBubbleIdWithGroupId(const std::string& groupId);

  // ---- Own outgoing messages ----

  static void storeMyMessage(const base::Json& message);
  static void storeMyMessage2(const base::Json& message);
  static void storeMyPayloadmsg(const base::Json& message);
  static void storeMyGroupThumbMessage(const base::Json& message,
                                       bool needSaveThumbMessage = true);
  static void storeTeamInviteInGroupMessage(const base::Json& message);
  static void storeMyGroupMessage(const base::Json& message, Completion completion,
                                  bool needSaveThumbMessage = true);

  // ---- Payloads, unread resets and deletes ----

  static void changeMyMessage(const std::string& msgId, const std::string& payload);
  static void changeMyGroupMessage(const std::string& msgId, const std::string& payload);
  static void blankMsgUnreadCountForUser(const std::string& userId, Completion completion);
  static void blankMsgUnreadCountFormsgType(const std::string& msgType);
  static void deleteMsgInCommentWithUUid(const std::string& msgId);
  static void deleteGroupMsgInCommentWithUUid(const std::string& msgId);
  static void deleteMsgsWithSender(const std::string& userId, const std::string& type,
                                   Completion completion);
  static void deleteAllNewsMsgs(Completion completion);
  static void clearAllChatMessage(SavedBlock block);

  // ---- Daily news, other notices and friend recommendations ----
  // Notices the chat handlers store, each kind gathered under a fixed conversation row
  // ("sys00000011", "1", "12345"). The handlers send the receipt from saveSuccess, which runs only
  // after the notice is in the file.

  // One news item, its game's summary ({"gameid"} of the item's JSON "title") and the news row.
  static void saveDSNewsMsgs(const base::Json& message, SaveSuccess saveSuccess);
  static void saveOtherMsgsWithData(const base::Json& message, SaveSuccess saveSuccess);
  // Every other notice, newest first: {"messageuuid", "msgContent", "msgType", "myTitle",
  // "sendTime" (the message time in whole milliseconds)}.
  static base::Json queryAllOtherMsg();
  // Deletes every other notice and their row.
  static void cleanOtherMsg(Completion completion);
  // Deletes one other notice; the row stays.
  static void deleteOtherMsgWithUUID(const std::string& msgId, Completion completion);
  // The persons (server dictionaries) with state "0", and the recommendations row with one unread;
  // saveSuccess gets msgInfo.
  static void saveRecommendWithData(const base::Json& persons, const base::Json& msgInfo,
                                    SaveSuccess saveSuccess);
  // Saves before returning.
  static void updateRecommendStatus(const std::string& state, const std::string& userId);
  static void updateRecommendImgAndNickNameWithUser(const std::string& userId,
                                                    const std::string& nickName,
                                                    const std::string& img);
  // Empties the about-me notices of the friend circle.
  static void deleteAllcomment();

  // ---- Comments and likes made while offline ----
  // A queue per kind, keyed by "uuid" (case-blind), that the offline sender empties once the
  // network returns. The reads hand out records for use on the calling thread.

  // {"uuid", "msgId", "comments", "destCommentId", "destUserid", "type"}; saved later.
  static void saveCommentsWithDic(const base::Json& comment);
  static std::vector<db::RecordPtr> queryallcomments();
  static void removeOfflineCommentsWithuuid(const std::string& uuid);
  // {"uuid", "msgId", "type"}; saved later. A like saved again without a type keeps its type.
  static void saveOfflineZanWithDic(const base::Json& like);
  static std::vector<db::RecordPtr> queryallOfflineZan();
  static void removeOfflineZanWithuuid(const std::string& uuid);

  // ---- Group activity ----
  // The activity figures of the user's groups, one record per group.

  // Upserts the GroupActive record of entry["groupId"] later; entries that are not dictionaries
  // are ignored.
  static void saveGroupActive(const base::Json& entry, Completion completion);

  // ---- Message queries and status ----

  // Chat history pages, oldest first.
  static base::Json qureyCommonMessagesWithUserID(const std::string& userId, int64_t fetchOffset,
                                                  int64_t pageSize);
  static base::Json qureyGroupMessagesSortBySerialnumberAndTime(const std::string& groupId,
                                                                int64_t fetchOffset,
                                                                int64_t pageSize);
  // Messages with endserialnumber <= serial number < startserialnumber.
  static base::Json qureyGroupMessagesSortBySerialnumberAndTimeStartserialnumber(
      const std::string& groupId, int64_t startserialnumber, int64_t endserialnumber);
  static base::Json qureyGroupMessagesSortBySerialnumberAndTime(const std::string& groupId,
                                                                int64_t serialnumber,
                                                                int64_t pageSize,
                                                                int64_t receiveTime);
  // The group's newest message dictionary, or null.
  static base::Json qThumbMessagesWithGroupId(const std::string& groupId);
  static std::string getMsgId(const std::string& groupId, const std::string& serialnumber);

  // The conversation list of one say-hi type, newest first.
  static base::Json qAllThumbMessagesWithType(const std::string& sayHiType);
  static base::Json qureyAllThumbMessagesWithType(const std::string& sayHiType);
  // The newest row of that type, or null.
  static base::Json qSayHiMsg(const std::string& sayHiType);

  static void refreshNormalMessageOrGroupMessageStatusWithId(const std::string& msgId,
                                                             const std::string& status);
  static void refreshMessageStatusWithId(const std::string& msgId, const std::string& status);
  static void refreshGroupMessageStatusWithId(const std::string& msgId,
                                              const std::string& status);
  static void refreshNormalMessageOrGroupMessageIdWithId(const std::string& msgId,
                                                         const std::string& serverId);
  static void refreshThumbMsgsAfterDeleteCommonMsg(const base::Json& message,
                                                   const std::string& userId, bool ifDel);
  static void refreshGroupThumbMsgsAfterDeleteCommonMsg(const base::Json& message,
                                                        const std::string& groupId, bool ifDel);

  // Building blocks of the queries above.
  static base::Json qureyGroupMessagesGroupID(const std::string& groupId, int64_t fetchOffset,
                                              int64_t pageSize,
                                              const std::vector<std::string>& sortKeys);
  static base::Json groupMsgsArray(const std::vector<db::RecordPtr>& records);
  static base::Json groupMsg(const db::Record& record);
  static base::Json normalMsg(const db::Record& record);
  static base::Json queryDSThumbMessage(const db::Record& record);
  // A stored date as "%f" text; the current time when there is none.
  static std::string getMsgTimeStr(std::optional<double> date);
  // The serial number inside a server message id (third "_" part), else "0".
  static std::string subMsgNumber(const std::string& msgId);

  // ---- Users ----
  // One record per user the app has met, with the relation to the signed-in user ("shiptype":
  // "1" friend, "2" followed, "3" fan), and the contact-list letters in use (DSNameIndex).

  // Stores a server user dictionary later; a dictionary without "userid" is dropped and its
  // completion never called. Saving the signed-in user posts "refreshMyInfomation".
  static void newSaveAllUserWithUserManagerList(const base::Json& user, const std::string& shiptype,
                                                Completion completion);
  // Sets "level", "needExperience", "baseExperience" and "experience" of a stored user, later.
  static void updateExperience(const std::string& userId, const base::Json& userLeveInfo,
                               Completion completion);
  static void changshiptypeWithUserId(const std::string& userId, const std::string& type,
                                      Completion completion);
  // The same; posts "reloadContent" (object "0") once the change is stored.
  static void changshiptypeWithUserId(const std::string& userId, const std::string& type);
  // A new remark name and letter, later; the user's old letter goes when nobody keeps it.
  static void saveFriendRemarkName(const std::string& remarkName, const std::string& userId,
                                   const std::string& newNameIndex, Completion completion);
  // Saves before returning; the completion is not called.
  static void updateUserGameIds(const std::string& gameIds, const std::string& userId,
                                Completion completion);
  // Drops a friends-list letter that no other user of that relation keeps (type "1" only).
  static void cleanIndexWithNameIndex(const std::string& nameIndex, const std::string& type);
  // Deletes the user's friend recommendation; saves before returning.
  static void deleteMemberFromListWithUserid(const std::string& userId);

  // The stored user as a user dictionary ("userid", "nickname", "level", ...); a dictionary of
  // empty texts when the user is not stored.
  static base::Json getUserInfoFromDbByUserid(const std::string& userId);
  static base::Json getUserDictionary(const db::RecordPtr& user);
  // The stored record itself (for this thread's use only), or nullptr.
  static db::RecordPtr getInfoWithUserId(const std::string& userId);
  // The nickname (with its trailing space), else the account name; the id itself when unknown.
  static std::string queryNickNameForUser(const std::string& userId);
  // The first head image id; "no" when the user or its images are unknown.
  static std::string queryFirstHeadImageForUser_userManager(const std::string& userId);
  // The stored game ids; nullopt when never set; "" when the user is not stored.
  static std::optional<std::string> queUserGameIds(const std::string& userId);
  // The signed-in user's letter, "" when not stored.
  static std::string getMyNameIndex();
  // The contact list of the users of either relation: {"userids", "nameKey": sorted letters,
  // "userList": {letter: [user dictionaries by title rarity]}}.
  static base::Json newQuerySections(const std::string& shipType, const std::string& shipType2);

  // ---- Users' latest posts ----
  // The newest post of a user as the feed last showed it; the profile shows it from here.

  // Keeps the signed-in user's newest post (the fields of a post dictionary; a missing or null
  // value is stored as ""), later.
  static void saveDSlatestDynamic(const base::Json& post);
  // Refreshes the name, alias and head images of the user's stored post, later.
  static void updateDSlatestDynamic(const std::string& userId, const std::string& nickName,
                                    const std::string& image, const std::string& alias);
  // The user's stored post as a dictionary of texts; an empty dictionary when none is stored.
  static base::Json queryLatestDynamic(const std::string& userId);

  // ---- Friend-circle counts ----
  // One record per user: new posts by friends and new notices about the user.

  // The user's count record, or nullopt when none is stored.
  static std::optional<DSCircleCount> querymessageWithUserid(const std::string& userId);

  // ---- Pulled feed records: circle counts, channel news, topics ----

  // Adds the count to the user's mine count (type 1) or friends' count (type 2), keeps the
  // picture (type 1 also as the own picture); the completion runs on the main queue after the
  // save.
  static void saveCricleCountWithType(int64_t type, const std::string& img, int64_t msgCount,
                                      const std::string& userid, Completion successcompletion);
  // Stores the channel ({"id", "name", "img", "chlInfoCount", "title", "releaseTime"}) and
  // raises its conversation row ("sys00000200"); the completion runs on the main queue.
  static void saveChannelInfo(const base::Json& channel, Completion successcompletion);
  // Stores one channel news item (upsert by "id"); the completion runs on the main queue.
  static void saveChannelDetails(const base::Json& item, Completion successcompletion);
  // The stored channel, its news items, and the topics as dictionaries (the server's keys).
  static base::Json queryChannelInfo(const std::string& channelId);
  static base::Json queryChannelDetails(const std::string& channelId);
  static base::Json queryTopicList();
  // Deletes every topic; the completion runs on the main queue when the save ends.
  static void clearTopicList(Completion completion);
  // Stores one topic (upsert by "id"), waiting for the save.
  static void saveTopicInfo(const base::Json& topic);

  // ---- Black list ----
  // Users whose messages the signed-in user does not take; a copy of the server's list. Ids
  // compare without regard to letter case.

  // Stores {"blackUserid", "nickname", "img", "createDate"} later; type "1" added on this device,
  // "2" copied from the server.
  static void SaveBlackListWithDic(const base::Json& user, const std::string& type);
  // Replaces the whole stored list (every type) by the server's entries in one save, later; a
  // value that is not a list changes nothing.
  static void replaceBlackList(const base::Json& list, const std::string& type);
  static void clearBlackList(Completion completion);
  // Saves before returning.
  static void deletePersonFromBlackListWithUserid(const std::string& userId);
  // Every entry as {"userid", "nickname", "headimg", "time", "type"}, in store order.
  static base::Json queryAllBlackListInfo();
  static std::vector<std::string> queryAllBlackListUserid();
  static bool isBlack(const std::string& userId);
};
