#pragma once
// The one facade of the signed-in user's local database: messages, conversation rows, users and
// notices. Class operations only; results are dictionaries, never records.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "db/Record.h"

namespace base {
class Queue;
}
namespace db {
class Context;
}
class ConversationRow;
struct IncomingChatMessage;
class ReceivedMessageWriter;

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
  // Called on the calling thread once a save has gone through, with the dictionary stored and
  // whether its id was stored already (a repeat, which the save neither stored nor counted
  // again; saves that do not look for repeats always say false). A block may take the
  // dictionary alone. Where the save kept the dictionary for the block alone (the received chat
  // messages), the block may take it as its own (base::Json&) and move it on.
  class SaveSuccess {
   public:
    SaveSuccess() = default;
    SaveSuccess(std::nullptr_t) {}
    template <class Block>
      requires std::invocable<Block&, base::Json&, bool>
    SaveSuccess(Block block) {
      if (isEmpty(block)) return;
      block_ = std::move(block);
    }
    template <class Block>
      requires(std::invocable<Block&, const base::Json&> &&
               !std::invocable<Block&, base::Json&, bool>)
    SaveSuccess(Block block) {
      if (isEmpty(block)) return;
      block_ = [block = std::move(block)](const base::Json& message, bool) mutable {
        block(message);
      };
    }

    explicit operator bool() const { return static_cast<bool>(block_); }
    // The dictionary handed over: the block may keep it.
    void operator()(base::Json& message, bool repeat = false) const { block_(message, repeat); }
    // A dictionary the caller keeps: the block gets a copy of its own.
    void operator()(const base::Json& message, bool repeat = false) const {
      base::Json copy = message;
      block_(copy, repeat);
    }

   private:
    // An empty std::function or a null function pointer stays an empty block.
    template <class Block>
    static bool isEmpty(const Block& block) {
      if constexpr (std::is_pointer_v<Block> || IsFunction<Block>::value) {
        return !block;
      } else {
        return false;
      }
    }
    template <class T>
    struct IsFunction : std::false_type {};
    template <class Signature>
    struct IsFunction<std::function<Signature>> : std::true_type {};

    std::function<void(base::Json&, bool)> block_;
  };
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
  // Deletes the group's chat row only: the team assistant and group-applications rows stay as
  // they are, unread counts and all. Saves before returning.
  static void deleteGroupChatThumbMsg(const std::string& groupId);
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
  // dictionary once it is on the disk (the commit is synced), also when it was stored before
  // (then with repeat true: nothing was written or counted); never after a failed save. On a
  // queue's own thread (the chat queue) the messages stored in one turn of the queue commit
  // together, at most 512 at a time, and their saveSuccess blocks follow that commit there in
  // arrival order. On the main thread or a thread without a queue the message commits alone
  // before the call returns.
  // The dictionary is kept for saveSuccess: a caller done with its own hands it over (moves it).
  static void storeNewNormalChatMsgs(base::Json message, SaveSuccess saveSuccess);
  // The save itself, through the writer of the running save (whose rows the other messages of
  // that save share): false for a repeat, which writes nothing.
  static bool saveNewNormalChatMsgs(const IncomingChatMessage& message,
                                    ReceivedMessageWriter& writer);
  static void storeNewGroupMsgs(base::Json message, SaveSuccess saveSuccess,
                                bool needSaveThumbMessage = true);
  // Runs `then` on the calling thread once the received messages it has stored so far are on
  // the disk and their saveSuccess blocks have run: at once when none waits. What is sent back
  // for later messages (receipts) so keeps the order the messages arrived in.
  static void afterStoredMessages(std::function<void()> then);
  // The queue whose thread stores the received messages (the chat queue), set by the chat
  // connection's owner; held weakly.
  static void setIncomingQueue(std::weak_ptr<base::Queue> queue);
  // Runs `then` on that queue once every received message it took before is on the disk and its
  // saveSuccess block has run, and before it stores another: what `then` reads holds exactly the
  // messages whose notifications were posted before. At once on the calling thread when no such
  // queue is set (or it is the calling one).
  static void behindStoredMessages(std::function<void()> then);
  static bool saveGroupChatMsgs(const IncomingChatMessage& message, ReceivedMessageWriter& writer,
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
  // Both commit before they return: the message is sent right after, and its server receipt
  // may come back on the chat queue at once.
  static void storeMyGroupThumbMessage(const base::Json& message,
                                       bool needSaveThumbMessage = true);
  static void storeMyGroupThumbMessageNow(const base::Json& message,
                                          bool needSaveThumbMessage = true);
  // Committed before it returns, too.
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
  // An item whose id is stored already is a repeat: nothing is written or counted.
  static void saveDSNewsMsgs(const base::Json& message, SaveSuccess saveSuccess);
  // One character notice and its row; a repeated id as for the news.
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
  // Every stored recommendation in the store's order, as {attribute: value} of the record's
  // attributes that hold a value.
  static base::Json queryAllRecommend();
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
  // A toggle of a like of the same form whose "uuid" names the liked thing: when a like of it
  // waits already, both cancel out and that row goes; else the like waits. Saved later, in order.
  static void toggleOfflineZanWithDic(const base::Json& like);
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

  // The conversation list of one say-hi type, newest first: as typed rows (what the messages tab
  // lists) and as their dictionaries.
  static std::vector<ConversationRow> conversationRows(const std::string& sayHiType);
  static base::Json qAllThumbMessagesWithType(const std::string& sayHiType);
  static base::Json qureyAllThumbMessagesWithType(const std::string& sayHiType);
  // The newest row of that type, or null.
  static base::Json qSayHiMsg(const std::string& sayHiType);

  // False when the save failed, as above.
  static bool refreshNormalMessageOrGroupMessageStatusWithId(const std::string& msgId,
                                                             const std::string& status);
  // The user's own messages still marked sending ("2"): one-to-one, group and chat-room ones,
  // oldest first, each as {"messageuuid", "msgType", "status"}.
  static base::Json qureyMessagesStillSending();
  static void refreshMessageStatusWithId(const std::string& msgId, const std::string& status);
  // A peer's receipt: the status goes only to this user's own one-to-one message of that id
  // that was sent to `receiver` (and to the row that shows it). Whether there is such a message;
  // `failed`, when given, tells whether the save failed (and nothing changed).
  static bool refreshMessageStatusWithIdSentTo(const std::string& msgId,
                                               const std::string& receiver,
                                               const std::string& status,
                                               bool* failed = nullptr);
  static void refreshGroupMessageStatusWithId(const std::string& msgId,
                                              const std::string& status);
  static void refreshNormalMessageOrGroupMessageIdWithId(const std::string& msgId,
                                                         const std::string& serverId);
  // The server's receipt of a sent message: the status, then the server's id (none when it is
  // empty), in one save that looks the message and its row up once. False when the save failed
  // (nothing changed); true when it committed or there was nothing to change.
  static bool refreshNormalMessageOrGroupMessageStatusAndIdWithId(const std::string& msgId,
                                                                  const std::string& status,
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
  // completion gets (false, error) on the main queue. Saving the signed-in user posts "refreshMyInfomation".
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
  // Before the server's list of the user's groups is saved, later: deletes every group but those
  // this device knows he is out of (role "3" with "available" "1" or "2"). The list leaves such a
  // group out, so only the device remembers that its chat is closed and why.
  static void deleteDSGroupListBeforeRefresh();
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
  // Stores the notice and counts it on its row in one save before returning, then calls saved;
  // never after a failed save.
  static void saveDSGroupApplyMsg(const base::Json& message, NoticeSaved saveSuccess);
  // Whether a notice of that message id is kept (ids compared case-blind; "" is never kept).
  static bool isStoredDSGroupApplyMsg(const std::string& msgId);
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

  // ---- Channels ----
  // Subscribed channels (one per channel id) with their articles, the channel directory as its
  // screen last received it, and the two conversation rows they feed: the subscribed-channels
  // row ("sys00000200", "订阅游戏公众号") and the channel about-me row (by message type).

  // Stores a channel news ({"id", "name", "img", "chlInfoCount", "title", "releaseTime"}) and
  // raises the subscribed-channels row, later.
  static void saveChannelInfo(const base::Json& channel, Completion successcompletion);
  // A stored channel's name and image, and the row's payload when the row shows it; later.
  static void updateChannelInfo(const base::Json& channel, Completion successcompletion);
  // Sets the channel's unread article count to "0", later.
  static void changeChanelCount(const std::string& channelId, Completion successcompletion);
  // The channel's articles and the channel, later.
  static void deleteOneChannelWithChannelId(const std::string& channelId,
                                            Completion successcompletion);
  // Every article, every channel and the subscribed-channels row, later.
  static void deleteAllChannelInfoSuccesscompletion(Completion successcompletion);
  // (saved, error, repeat) on the main queue; repeat when the id was stored already, which
  // changes nothing.
  using RepeatCompletion = std::function<void(bool saved, std::string error, bool repeat)>;
  // Stores one article (by "id"), later. An article whose id is stored is a repeat.
  static void saveChannelDetails(const base::Json& item, RepeatCompletion successcompletion);
  // Upserts the directory record of "id", later.
  static void saveChannelInfoList(const base::Json& entry, Completion successcompletion);
  // Counts a channel notice about the user on the row of its message type, saved before
  // returning; then the completion on the calling thread with the save's result.
  static void saveChannelAboutMe(const base::Json& message, Completion successcompletion);
  // The channels, latest article first: {"chilId", "chlInfoCount", "img", "name", "title",
  // "releaseTime"}.
  static base::Json getChannelList();
  static base::Json getChannelInfoDic(const db::RecordPtr& channel);
  // A page of the channel's articles (id compared exactly), newest page first, each page oldest
  // first.
  static base::Json qureyMoreRRSWithChannelID(const std::string& channelId, int64_t fetchOffset,
                                              int64_t pageSize);
  static base::Json getChannelDetails(const db::RecordPtr& article);
  // The channel's articles by the integer value of "releaseTime".
  static base::Json getChannelDetailsDicWithChannelId(const std::string& channelId);
  // The directory record of the id (compared exactly); null when none.
  static base::Json getChannelInfoList(const std::string& channelId);
  static base::Json channelInfoList(const db::RecordPtr& entry);
  // The stored channel and its articles in the server's keys ("id", not "chilId").
  static base::Json queryChannelInfo(const std::string& channelId);
  static base::Json queryChannelDetails(const std::string& channelId);

  // ---- Unread reset of the fixed conversation rows ----

  // Sets "0" on the fixed row of the type (1 character news, 2 friend recommendations, 3 follows,
  // 4 daily news, 5 greetings, 6 group applications, 7 team assistant, 8 subscribed channels,
  // 9 channel notices about the user), saved before returning; other types do nothing.
  static void cleanUnReadCountWithType(int64_t type);
  // Whether a group chat line of that serial number is stored.
  static bool groupchatMsgIsExist(int64_t serialnumber);

  // ---- Teams ----
  // One record per team (game id and room id) in the server's keys; the exported team has the
  // type entry also as a dictionary under "type".

  // Reconciles and stores the members, stores the creator's character, upserts the team; later.
  static void saveTeamInfoWithDict(const base::Json& team, const std::string& gameId,
                                   Completion successcompletion);
  // Hands the stored members of the team missing from the list to the team manager.
  static void detailList(const base::Json& memberList, const std::string& roomId,
                         const std::string& gameId);
  // The team; null when it is not stored.
  static base::Json queryDSTeamInfo(const std::string& gameId, const std::string& roomId);
  static base::Json getDSTeamInfo(const db::RecordPtr& team);
  // Sets the user's membership type of a stored team, later.
  static void updataTeamListTeamUserShipType(const std::string& gameId, const std::string& roomId,
                                             const std::string& teamUsershipType,
                                             Completion successcompletion);
  // One member more (up to a numeric capacity) or less (not below 0) on the team and on its
  // recommendation, later.
  static void addMemBerCount(const std::string& gameId, const std::string& roomId,
                             Completion successcompletion);
  static void removeMemBerCount(const std::string& gameId, const std::string& roomId,
                                Completion successcompletion);
  // The same on the team of a chat group, the add without bound.
  static void addMemBerCount(const std::string& groupId, Completion successcompletion);
  static void removeMemBerCount(const std::string& groupId, Completion successcompletion);
  // Sets the member count to the text given, later.
  static void updateMemBerCount(const std::string& gameId, const std::string& roomId,
                                const std::string& memberCount, Completion successcompletion);

  // ---- Team members ----
  // Members (game id and member id), their team characters (team character id and game id) and
  // their memberships of a team's chat group (group id and user id) with two local states.

  // Upserts the member and his team character ("teamUser"), later.
  static void saveMemberUserInfo(const base::Json& member, const std::string& groupId,
                                 Completion successcompletion);
  // The same for a member the team's chat says has joined; `whenSaved` hears too whether the
  // member was stored before (the team's own answer may have listed him already).
  using JoinedCompletion = std::function<void(bool storedBefore, bool saved, std::string error)>;
  static void saveJoinedMemberUserInfo(const base::Json& member, const std::string& groupId,
                                       JoinedCompletion whenSaved);
  static base::Json getMemberList(const std::string& roomId, const std::string& gameId);
  static base::Json getMemberList(const std::string& groupId);
  // The member; null when none.
  static base::Json getMemberInfo(const std::string& groupId, const std::string& userId);
  static base::Json getmemberInfo(const db::RecordPtr& member);
  // The member's position text; "未选" when he or it is missing.
  static std::string getMemberPosition(const std::string& groupId, const std::string& userId);
  static base::Json getTeamUserInfo(const std::string& teamUserId, const std::string& gameId);
  static base::Json getTeamUserInfo(const db::RecordPtr& teamUser);
  // Deletes the member, later: by group and user; by team character and game.
  static void deleteMenberUserInfo(const std::string& groupId, const std::string& userId,
                                   Completion successcompletion);
  static void deleteMenberUserInfoByTeamUser(const std::string& memberTeamUserId,
                                             const std::string& gameId,
                                             Completion successcompletion);
  // Upserts a membership, later: an empty optional type gives "1"; a new one takes the default
  // state and click state "0", a stored one keeps both.
  static void saveTeamUser(const std::string& userId, const std::string& groupId,
                           const std::optional<std::string>& teamUsershipType,
                           const std::string& defaultState);
  static void saveTeamUser2(const std::string& userId, const std::string& groupId,
                            const std::optional<std::string>& teamUsershipType,
                            const std::string& state, const std::string& onClickState);
  // {groupId, userid, teamUsershipType, state} of the group's first membership of the type.
  static base::Json getTeamUser(const std::string& groupId, const std::string& teamUsershipType);
  // The membership's click state as an integer; 0 when none.
  static int64_t getTeamUserOnClickState(const std::string& groupId, const std::string& userId);
  static std::optional<std::string> getTeamUserState(const std::string& userId,
                                                     const std::string& groupId);
  static void updateTeamUser(const std::string& userId, const std::string& groupId,
                             const std::string& state, const std::string& onClickState,
                             Completion successcompletion);
  // Every membership of the group: the click state, and the state ("2" where the type reads 0).
  static void updateTeamUser(const std::string& groupId, const std::string& state,
                             const std::string& onClickState, Completion successcompletion);
  // The click state of every membership of the group.
  static void resetTeamUser(const std::string& groupId, const std::string& state,
                            const std::string& onClickState, Completion successcompletion);
  // Saved before returning.
  static void deleteTeamUser(const std::string& userId, const std::string& groupId);

  // ---- Team notices and ready checks ----
  // The counter rows of a team's chat group (sayHiType "3" join requests, "4" ready check) beside
  // its chat row ("1"), join requests (DSTeamNotificationMsg) and ready checks (DSPrepared).

  // A team system message raises the chat row, saved before returning; then saveSuccess.
  static void saveTeamThumbMsg(const base::Json& message, SaveSuccess saveSuccess);
  // A join request raises the chat and join-request rows and is kept, later. A request whose id
  // is stored is a repeat: nothing changes and the completion says so.
  static void saveTeamNotifityMsg(const base::Json& message, RepeatCompletion successcompletion);
  // A ready check: chat row, ready-check row and record, saved before returning; then
  // saveSuccess.
  static void saveTeamPreparedMsg(const base::Json& message, SaveSuccess saveSuccess);
  static int64_t getDSTeamNotificationMsgCount(const std::string& groupId,
                                               const std::string& sayHiType);
  // Sets the row's count to "0": saved before returning; later; either of two types.
  static void updateDSTeamNotificationMsgCount(const std::string& groupId,
                                               const std::string& sayHiType);
  static void updateDSTeamNotificationMsgCount(const std::string& groupId,
                                               const std::string& sayHiType,
                                               Completion successcompletion);
  static void updateDSTeamNotificationMsgCountOfTypes(const std::string& groupId,
                                                      const std::string& sayHiType,
                                                      const std::string& otherSayHiType);
  // The team's requests of a kind, newest first.
  static base::Json queDSTeamNotificationMsgByMsgTypeAndGroupId(const std::string& msgType,
                                                                 const std::string& groupId);
  static base::Json queryDSTeamNotificationMsg(const db::RecordPtr& notice);
  // The applicant's pending ("0") requests to the team take the state; saved before returning.
  static void updateTeamNotifityMsgState(const std::string& userId, const std::string& state,
                                         const std::string& groupId);
  static int64_t getTeamNotifityMsgCount(const std::string& state, const std::string& groupId);
  static void deleteTeamNotifityMsgState();
  static void deleteTeamNotifityMsgStateByGroupId(const std::string& groupId);
  static void deleteTeamNotifityMsgStateByMsgId(const std::string& msgId,
                                                Completion successcompletion);
  static void deleteDSPreparedByGroupId(const std::string& groupId);
  // Sets "0" on the first row of exactly that sender: saved before returning; later.
  static void clearUnReadMsg(const std::string& sender);
  static void clearUnReadMsg(const std::string& sender, Completion successcompletion);

  // ---- Team-push preferences and creators' characters ----

  static void savePreferenceArray(const base::Json& preferences, Completion successcompletion);
  static void savePreferenceInfo(const base::Json& preference, Completion successcompletion);
  static void savePreferenceInfo(const base::Json& preference, db::Context& loca);
  // Every preference, the highest preferenceId (as text) first.
  static base::Json queryPreferenceInfos();
  static base::Json queryPreferenceInfos(const std::string& isOpen);
  static base::Json queryPreferenceInfo(const std::string& gameId, const std::string& preferenceId);
  static base::Json queryPrefernce(const db::RecordPtr& preference);
  static void deletePreferenceInfo(const std::string& gameId, const std::string& preferenceId,
                                   Completion successcompletion);
  static void deletePreferenceInfoByCharacterId(const std::string& characterId,
                                                Completion successcompletion);
  static void clearferenceInfo(Completion successcompletion);
  static void changPreferenceInfo(const std::string& gameId, const std::string& preferenceId,
                                  const std::string& isOpen, Completion successcompletion);
  static void changPreferenceInfo(const std::string& isOpen, Completion successcompletion);
  static void changPreferenceInfo(const std::string& fromTime, const std::string& toTime,
                                  Completion successcompletion);
  static void saveCreateTeamUserInfo(const base::Json& creator, Completion successcompletion);
  static base::Json queryCreateTeamUserInfo(const std::string& gameId, const std::string& userId);
  static base::Json queryCreateTeamUserInfo(const db::RecordPtr& creator);
  static void deletePreferenceInfoByTeamUserId(const std::string& gameId,
                                               const std::string& teamUserId,
                                               Completion successcompletion);

  // ---- Team recommendations ----
  // One record per recommendation message (msgId), counted on the "teamHelper" row ("组队助手").

  // Stores it and raises the row, saved before returning; then saveSuccess with the message and
  // whether its id was stored already (a repeat changes nothing).
  static void savePreferenceMsg(const base::Json& message, NoticeSaved saveSuccess);
  // A page, the newest team ("createDate" as text) first.
  static base::Json getPrefernceMsgs(int64_t fetchOffset, int64_t pageSize);
  static base::Json getPrefernceMsgs();
  static base::Json getPreferenceMsg(const std::string& gameId, const std::string& preferenceId);
  static base::Json getPreMsgDic(const db::RecordPtr& recommendation);
  static void deletePreferenceMsg(const std::string& gameId, const std::string& preferenceId,
                                  Completion successcompletion);
  static void deletePreferenceMsg(const std::string& msgId, Completion successcompletion);
  static void deletePreferenceMsgByGameIdRoomId(const std::string& gameId,
                                                const std::string& roomId,
                                                Completion successcompletion);
  static void updatePreferenceMsg(const std::string& gameId, const std::string& preferenceId,
                                  Completion successcompletion);
  static void updatePreferenceMsg(const std::string& msgId, Completion successcompletion);
  static void updatePreferenceMsg(const std::string& gameId, const std::string& roomId,
                                  const std::string& memberCount, const std::string& maxVol,
                                  Completion successcompletion);
  // Deletes what arrived more than seven days ago, later.
  static void clearPreferenceWithTime(Completion successcompletion);
  static void clearPreference(Completion successcompletion);

  // ---- Teammate judging and teammate cards ----

  static void savePigInfo(const base::Json& profile, const std::string& characterId,
                          Completion successcompletion);
  static void savePigTagInfos(const base::Json& tags, const std::string& characterId,
                              const std::string& gameId, const std::string& pigId);
  static void savePigTagInfo(const base::Json& tag, const std::string& characterId,
                             const std::string& gameId, const std::string& pigId);
  static base::Json getPigInfo(const std::string& pigId);
  static base::Json getPigInfo(const std::string& characterId, const std::string& gameId);
  static base::Json getPigInfoByRealm(const std::string& characterName, const std::string& realm);
  static base::Json getPigTags(const std::string& characterId, const std::string& gameId,
                               const std::string& pigId);
  static base::Json createPigInfo(const db::RecordPtr& profile);
  static base::Json createPigTagInfo(const db::RecordPtr& tag);
  // Saved before returning; the tags stay.
  static void deletePigInfo(const std::string& characterId, const std::string& gameId);

  static void saveLolTeammateItemMsg(const base::Json& message, Completion successcompletion);
  static base::Json getLolTemmateItemMessages(const std::string& msgType);
  static base::Json createLolTemmateItemMessage(const db::RecordPtr& message);
  static void clearLolTeammetItemMessages(const std::string& msgType,
                                          Completion successcompletion);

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
