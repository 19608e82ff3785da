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
  std::string img;           // the picture of the latest sender of either kind
  std::string myImg;         // the picture of the latest sender of a notice about the user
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

  // ---- Game characters ----
  // One record per character and user (ids compare without regard to case), as the server
  // reports it. The character dictionary: "auth", "failedmsg", "gameid", "id", "img", "name",
  // "simpleRealm" (the realm), "value1", "value2", "value3", "gameUsershipId", "sort".

  // Upserts one character of the user later; its list position ("sort") is left as it was.
  static void saveDSCharacters(const base::Json& character, const std::string& userId);
  // Replaces the user's whole set (every game) by the list, in list order, in one save.
  static void saveDSCharacters2(const base::Json& characters, const std::string& userId,
                                Completion successCompletion);
  // One element of that list, inside the running save's context ("sort" included).
  static void saveCharacter(const base::Json& character, const std::string& userId,
                            db::Context& loco);
  // Deletes the first record of the character id (whatever its user), later.
  static void deleteDSCharactersByCharactersId(const std::string& charactersId,
                                               Completion successCompletion);
  // The same, saved before returning.
  static void deleteDSCharactersByCharactersId(const std::string& charactersId);
  // The user's characters by the integer value of "sort" (unset or not a number: 0).
  static base::Json queryCharacters(const std::string& userId);
  // The user's characters of one game, in store order.
  static base::Json queryCharacters(const std::string& userId, const std::string& gameid);
  // One character of a game of the user (of the signed-in user); null when none.
  static base::Json queryCharacter(const std::string& charactersId, const std::string& gameId,
                                   const std::string& userId);
  static base::Json queryCharacter(const std::string& charactersId, const std::string& gameId);
  // The first record of the character id, whatever its user; null when none.
  static base::Json queryCharacter(const std::string& charactersId);
  // A record's character dictionary; null for nullptr.
  static base::Json getCharacter(const db::RecordPtr& character);

  // ---- Titles ----
  // Holdings of titles by users' characters (DSTitle, one per holding id and user) and the
  // titles' definitions (DSTitleObject, one per title id; never deleted). The title dictionary:
  // "characterid", "charactername", "clazz", "gameid", "hasDate", "hide", "titleId", "realm",
  // "id", "userid", "userimg", "sortnum" and "titleObj" (the definition, {} when none is stored).

  // Upserts the definition ("titleObj"; anything else writes the blank definition of the empty
  // id), then the holding; two saves, later.
  static void saveDSTitle(const base::Json& title);
  static void saveDSTitleObject(const base::Json& titleObject);
  // Upserts every holding of the list with its definition in one save.
  static void saveDSTitle2(const base::Json& titles, Completion successCompletion);
  // The steps of that save, inside the running save's context.
  static void saveTitle(const base::Json& title, db::Context& loco);
  static void saveTitleObject(const base::Json& titleObject, db::Context& loco);
  // Deletes holdings, later: all of the user's, of one hide value of the user.
  static void deleteAllDSTitle(const std::string& userId);
  static void deleteDSTitleByType(const std::string& hide, const std::string& userId);
  // Deletes the character's holdings, saved before returning; and later, with a completion.
  static void deleteDSTitleByCharactersId(const std::string& characterId);
  static void deleteDSTitleByCharactersId(const std::string& characterId,
                                          Completion successCompletion);
  // Sets "hide" of the first holding of the id (whichever user holds it), later.
  static void changTitleHideState(const std::string& ids, const std::string& hide,
                                  Completion successCompletion);
  // The user's holdings of a hide value by the integer value of "sortnum".
  static base::Json queryTitle(const std::string& userId, const std::string& hide);
  // All of the user's holdings by the integer value of the holding id.
  static base::Json queryTitlesByUserId(const std::string& userId);
  // The definition of the title id; an empty dictionary when none is stored.
  static base::Json queryDSTitleObject(const std::string& titleId);

  // ---- Users' latest posts ----
  // The newest post of a user as the feed last showed it, one record per user ("userid"); the
  // profile shows it from here.

  // Upserts the post of its "userid" later, every field written (missing or null: ""). A value
  // that is not a dictionary stores nothing.
  static void saveDSlatestDynamic(const base::Json& post);
  // Deletes the user's stored post, later.
  static void deleteDSlatestDynamic(const std::string& userId);
  // Refreshes the name, alias and head images of the user's stored post, later.
  static void updateDSlatestDynamic(const std::string& userId, const std::string& nickName,
                                    const std::string& image, const std::string& alias);
  // The user's stored post ("alias", "commentnum", "createDate", "msgId", "img", "msg",
  // "nickname", "rarenum", "superstar", "thumb", "title", "type", "urlLink", "userid", "userimg",
  // "username", "zannum"); an empty dictionary when none is stored.
  static base::Json queryLatestDynamic(const std::string& userId);

  // ---- Groups ----
  // One record per group the user belongs to or has looked at, in the server's keys, with the
  // device's own "available" ("0" usable, "1" dissolved, "2" removed or left).

  // Carries the group's name and picture into its notices, then upserts the group, later.
  static void saveDSGroupList(const base::Json& group);
  static void deleteAllDSGroupList();
  // The groups the user is in ("groupUsershipType" not "3", "type" not "2"), in store order.
  static base::Json queryGroupInfoList();
  // How many of those are usable.
  static int64_t queryGroupCount();
  // One group; null when it is not stored.
  static base::Json queryGroupInfoByGroupId(const std::string& groupId);
  static base::Json queryGroupInfo(const db::RecordPtr& group);
  // Sets the user's role in a stored group, later; an unknown group changes nothing.
  static void updateGroupShipType(const std::string& groupId, const std::string& userGroupType,
                                  Completion successcompletion);
  // The same, saved before returning.
  static void updateGroupShipType(const std::string& groupId, const std::string& userGroupType);
  // Sets availability and role, creating the record when missing; saved before returning.
  static void updateGroupState(const std::string& groupId, const std::string& groupState,
                               const std::string& groupUserShipType);
  // Saved before returning.
  static void deleteGroupInfoByGoupId(const std::string& groupId);

  // ---- Group members ----
  // A card per user (DSGroupUser) and a membership per user and group (DSGroupUserId); a member
  // dictionary joins the two.

  // Upserts the member's card and its membership of the group, later.
  static void saveDSGroupUser(const base::Json& member, const std::string& groupId,
                              Completion completion);
  // The member's nickname within the group, and its letter on the card, later.
  static void updataUserGroupNickName(const std::string& groupId, const std::string& userId,
                                      const std::string& groupNickName,
                                      Completion successCompletion);
  // The letter a list files the name under; "未知" for an empty name or one led by an emoji.
  static std::string getNameIndex(const std::string& name);
  // The group's members, in store order.
  static base::Json queryGroupUserList(const std::string& groupId);
  // A membership joined with its user's card (the membership's keys only without a card).
  static base::Json queryGroupUser(const db::RecordPtr& membership);
  // One member of one group; null when the user has no card.
  static base::Json queryGroupUserInfoByUserId(const std::string& userId,
                                               const std::string& groupId);
  static base::Json queryGroupUserIdInfo(const db::RecordPtr& membership);
  static base::Json queryGroupUserInfo(const db::RecordPtr& card);

  // ---- Group notices ----
  // Group system messages, one record per message id, all but the group billboards also counted
  // on the group-notices conversation row ("groupApplicationState").

  // Called on the calling thread after the save, with the message and whether its id was stored
  // already (a repeat is neither counted nor made new again).
  using NoticeSaved = std::function<void(const base::Json& message, bool repeat)>;
  // Stores the notice and counts it on its row in one save before returning, then calls saved.
  static void saveDSGroupApplyMsg(const base::Json& message, NoticeSaved saveSuccess);
  // Sets the state of the first notice of that application, later.
  static void changeJoinGroutStateWithApplicationId(const std::string& applicationId,
                                                    const std::string& groupId,
                                                    const std::string& state,
                                                    Completion completion);
  // Decides the new ("0") notices of the user, kind and group, saved before returning; then the
  // completion on the calling thread: (true, "") or (false, error) when the write failed. An
  // empty kind does nothing and never calls it.
  static void updateMsgState(const std::string& userId, const std::string& state,
                             const std::string& msgType, const std::string& groupId,
                             Completion completion);
  // Every notice but billboards (declared above), and the notices of one kind; newest first.
  static base::Json queryDSGroupApplyMsgByMsgType(const std::string& msgType);
  static base::Json queryDSGroupApplyMsg(const db::RecordPtr& notice);
  // Later: the group's name and picture, the nickname, the picture into its notices.
  static void upDataDSGroupApplyMsgByGroupId(const std::string& groupId,
                                             const std::string& groupName,
                                             const std::string& groupBackgroundImg);
  static void changedDSGroupApplyMsgWithGroupId(const std::string& groupId,
                                                const std::string& name);
  static void changedDSGroupApplyMsgImgWithGroupId(const std::string& groupId,
                                                   const std::string& img);
  // Deletes the group's notices, its chat messages and its record, later.
  static void deleteMsgByGroupId(const std::string& groupId);

  // ---- Friend-circle counts and topics ----
  // One count record per user: new notices about the user (type 1) and new posts by friends.
  // The discover-page topics, one per game and topic id.

  // Adds the count to the user's mine count (type 1) or friends' count (any other type), both
  // kept within 32 bits, and keeps the first picture of the list (type 1 also as the own
  // picture); the completion runs on the main queue after the save.
  static void saveCricleCountWithType(int64_t type, const std::string& img, int64_t msgCount,
                                      const std::string& userid, Completion successcompletion);
  // The same with a count of one.
  static void saveCricleCountWithType(int64_t type, const std::string& img,
                                      const std::string& userid, Completion successcompletion);
  // The user's count record, or nullopt when none is stored.
  static std::optional<DSCircleCount> querymessageWithUserid(const std::string& userId);
  // Zero one count of a stored record, later; then post "refreshCircleCount" on the main queue,
  // whatever came of the save.
  static void clearMeCircleCountWithUserid(const std::string& userId);
  static void clearFriendCircleCountWithUserid(const std::string& userId);
  // Stores one topic (upsert by game and "id"), saved before returning.
  static void saveTopicInfo(const base::Json& topic);
  // Deletes every topic; the completion runs on the main queue when the save ends.
  static void clearTopicList(Completion completion);
  // Every topic, in store order.
  static base::Json queryTopicList();
  // The first topic of the id (whatever its game); null when none.
  static base::Json getTopicInfoDict(const std::string& topicId);
  // The game's topics, the highest id first.
  static base::Json getTopicInfos(const std::string& gameid);
  static base::Json getTopicInfo(const db::RecordPtr& topic);

  // ---- Level tasks and group activity ----

  // Upserts a level task ({"taskId", "taskName", "taskDetail", "experience", "type",
  // "taskState", "mainId"}), later.
  static void saveUserLevel(const base::Json& task, Completion successcompletion);
  // Sets the state of a stored task, later.
  static void changeLevelInfoStateBy(const std::string& taskId, const std::string& state,
                                     Completion successcompletion);
  // The signed-in user's "level", "baseExperience", "needExperience", "experience" and the
  // tasks under "taskLis".
  static base::Json getUserLevelInfo();
  // Every task by the integer value of "mainId".
  static base::Json getUserLevelInf();
  static base::Json getUserLevelInfo(const db::RecordPtr& task);
  // Upserts the GroupActive record of entry["groupId"] later; entries that are not dictionaries
  // are ignored.
  static void saveGroupActive(const base::Json& entry, Completion completion);
  // A group's activity figures; null when none are stored.
  static base::Json getGroupActiveDict(const std::string& groupId);
  static base::Json getGroupActiveInfo(const db::RecordPtr& active);

  // ---- Pulled feed records: channel news ----

  // Stores the channel ({"id", "name", "img", "chlInfoCount", "title", "releaseTime"}) and
  // raises its conversation row ("sys00000200"); the completion runs on the main queue.
  static void saveChannelInfo(const base::Json& channel, Completion successcompletion);
  // Stores one channel news item (upsert by "id"); the completion runs on the main queue.
  static void saveChannelDetails(const base::Json& item, Completion successcompletion);
  // The stored channel and its news items as dictionaries (the server's keys).
  static base::Json queryChannelInfo(const std::string& channelId);
  static base::Json queryChannelDetails(const std::string& channelId);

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
