#pragma once
// What every sender of a chat message builds: the outgoing "message" element, the JSON texts
// carried in its "payload" child, and the sender's own local message dictionary. No state.

#include <string>

#include "base/Json.h"

class MessageStanza;

class MessageService {
 public:
  MessageService() = delete;

  // ---- Elements ----
  // The first argument (the send time, as callers pass it) is not put on the element.

  // "message" with "type", "to", "from", "msgtype", "fileType", "id" in this order; no child.
  static MessageStanza createMessageElement(const std::string& nowTime, const std::string& uuid,
                                            const std::string& from, const std::string& to,
                                            const std::string& fileType,
                                            const std::string& msgType, const std::string& type);
  // The same element with one child "body" holding the text.
  static MessageStanza createMes(const std::string& nowTime, const std::string& message,
                                 const std::string& uuid, const std::string& from,
                                 const std::string& to, const std::string& fileType,
                                 const std::string& msgType, const std::string& type);
  // As createMes, with "groupid" after "id".
  static MessageStanza createGroupMes(const std::string& nowTime, const std::string& message,
                                      const std::string& uuid, const std::string& from,
                                      const std::string& to, const std::string& fileType,
                                      const std::string& msgType, const std::string& type,
                                      const std::string& groupId);

  // ---- Payload texts (JSON objects) ----

  // Picture: "thumb", "title" (the big image's path), "msg", "type" = "img".
  static std::string createPayLoadStr(const std::string& msg, const std::string& thumbImage,
                                      const std::string& bigImagePath);
  // Voice: "messageid", "timeSize", "sender", "type" = "audio".
  static std::string createPayLoadAudioStr(const std::string& messageId,
                                           const std::string& timeSize,
                                           const std::string& sender);
  // Voice in a team chat: the voice keys plus "teamPosition", "gameid", "roomId", "team".
  static std::string createPayLoadAudioStr(const std::string& messageId,
                                           const std::string& teamPosition,
                                           const std::string& gameid, const std::string& timeSize,
                                           const std::string& roomId, const std::string& team,
                                           const std::string& sender);
  // Text in a team chat: "teamPosition", "gameid", "roomId", "team".
  static std::string createPayLoadStr(const std::string& teamPosition, const std::string& gameid,
                                      const std::string& roomId, const std::string& team);
  // A chat screen's own system line: "type" only.
  static std::string createPayLoadStr(const std::string& type);
  // A shared post, topic or article: "thumb", "title", "shiptype", "messageid", "msg", "type",
  // "isDyn".
  static std::string createPayLoadStr(const std::string& thumb, const std::string& title,
                                      const std::string& shiptype, const std::string& messageid,
                                      const std::string& msg, const std::string& type,
                                      const std::string& isDynac);
  // A shared character: the share keys plus "characterId", "gameid", "characterName",
  // "gamerealm".
  static std::string createPayLoadStr2(const std::string& thumb, const std::string& title,
                                       const std::string& shiptype, const std::string& messageid,
                                       const std::string& msg, const std::string& type,
                                       const std::string& isDynac, const std::string& characterId,
                                       const std::string& gameid,
                                       const std::string& characterName,
                                       const std::string& gamerealm);
  // A shared character or battle record with a link: the keys of createPayLoadStr2 plus "url".
  static std::string createPayLoadStr3(const std::string& thumb, const std::string& title,
                                       const std::string& shiptype, const std::string& messageid,
                                       const std::string& msg, const std::string& type,
                                       const std::string& isDynac, const std::string& characterId,
                                       const std::string& gameid,
                                       const std::string& characterName,
                                       const std::string& gamerealm, const std::string& urlLink);
  // A team notice: "type", "gameid", "roomId", "team", "groupId", "userid".
  static std::string createPayLoadStr(const std::string& type, const std::string& gameid,
                                      const std::string& roomId, const std::string& team,
                                      const std::string& groupId, const std::string& userId);

  // ---- Local records ----

  // The sender's own record: "msg", "sender", "time", "receiver", "msgType", "messageuuid",
  // "status".
  static base::Json createMsgDictionarys(const std::string& message, const std::string& nowTime,
                                         const std::string& uuid, const std::string& msgStatus,
                                         const std::string& senderId,
                                         const std::string& receiveId,
                                         const std::string& msgType);
  // Writes a team notice into the group's conversation (status "1", sender "you"), and once
  // the store has run the save posts "sendSystemMessage" with the record. Nothing is sent.
  static void groupNotAvailable(const std::string& payloadType, const std::string& message,
                                const std::string& groupId, const std::string& gameid,
                                const std::string& roomId, const std::string& team,
                                const std::string& userId);
};
