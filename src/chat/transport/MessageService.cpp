/*
 * Builds what the chat sends and keeps: message elements, JSON payload texts and the local record
 * of a message. The element builders share one step that fills in addresses and types, and differ
 * in what they add to it. The payload builders return finished JSON text, which still has to be
 * attached to an element or put into a record. No state is kept between calls; the one function
 * with outside effects builds a record, stores it and posts a notification from the store's
 * callback.
 */
#include "chat/transport/MessageService.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "chat/transport/MessageStanza.h"
#include "store/DataStoreManager.h"

// The first parameter, the time, is unnamed and unused, so the element gets no send time here; the
// time is kept in the local record. The uuid becomes the element's id and should be the one in the
// record's "messageuuid", as receipts are matched against that. The parameters are all strings, so
// swapped arguments still compile: fileType comes before msgType here but after it in
// KKSendMessageManager::sendMessage().
MessageStanza MessageService::createMessageElement(const std::string&, const std::string& uuid,
                                                   const std::string& from, const std::string& to,
                                                   const std::string& fileType,
                                                   const std::string& msgType,
                                                   const std::string& type) {
  MessageStanza message;
  message.setType(type);
  message.setTo(to);
  message.setFrom(from);
  message.setMsgType(msgType);
  message.setFileType(fileType);
  message.setId(uuid);
  return message;
}

// The text becomes the body exactly as given, so a group text has to be wrapped beforehand, as
// KKSendMessageManager does with getMsgBody(). No payload is set; a caller that has one adds it to
// the returned element.
MessageStanza MessageService::createMes(const std::string& nowTime, const std::string& text,
                                        const std::string& uuid, const std::string& from,
                                        const std::string& to, const std::string& fileType,
                                        const std::string& msgType, const std::string& type) {
  MessageStanza message = createMessageElement(nowTime, uuid, from, to, fileType, msgType, type);
  message.setBody(text);
  return message;
}

// Differs from createMes() in the group id, which is set on its own beside the "to" address.
MessageStanza MessageService::createGroupMes(const std::string& nowTime, const std::string& text,
                                             const std::string& uuid, const std::string& from,
                                             const std::string& to, const std::string& fileType,
                                             const std::string& msgType, const std::string& type,
                                             const std::string& groupId) {
  MessageStanza message = createMessageElement(nowTime, uuid, from, to, fileType, msgType, type);
  message.setGroupId(groupId);
  message.setBody(text);
  return message;
}

// bigImagePath is stored under "title", not under a key of its own name. The createPayLoadStr()
// overloads are told apart by argument count alone, since they take nothing but strings: three
// arguments give this image payload, four the one with "teamPosition", so a forgotten argument can
// compile and build the wrong payload.
std::string MessageService::createPayLoadStr(const std::string& msg,
                                             const std::string& thumbImage,
                                             const std::string& bigImagePath) {
  return base::toJsonText(
      {{"thumb", thumbImage}, {"title", bigImagePath}, {"msg", msg}, {"type", "img"}});
}

std::string MessageService::createPayLoadAudioStr(const std::string& messageId,
                                                  const std::string& timeSize,
                                                  const std::string& sender) {
  return base::toJsonText(
      {{"messageid", messageId}, {"timeSize", timeSize}, {"sender", sender}, {"type", "audio"}});
}

// Has the keys of the three-argument form plus four about the game and room. timeSize stands
// between gameid and roomId in the parameters, so check calls by position and not by the order of
// the keys.
std::string MessageService::createPayLoadAudioStr(const std::string& messageId,
                                                  const std::string& teamPosition,
                                                  const std::string& gameid,
                                                  const std::string& timeSize,
                                                  const std::string& roomId,
                                                  const std::string& team,
                                                  const std::string& sender) {
  return base::toJsonText({{"teamPosition", teamPosition},
                           {"gameid", gameid},
                           {"roomId", roomId},
                           {"team", team},
                           {"sender", sender},
                           {"messageid", messageId},
                           {"timeSize", timeSize},
                           {"type", "audio"}});
}

// Writes no "type" key, unlike the other payload builders here, so its reader cannot tell it apart
// by type.
std::string MessageService::createPayLoadStr(const std::string& teamPosition,
                                             const std::string& gameid, const std::string& roomId,
                                             const std::string& team) {
  return base::toJsonText(
      {{"teamPosition", teamPosition}, {"gameid", gameid}, {"roomId", roomId}, {"team", team}});
}

std::string MessageService::createPayLoadStr(const std::string& type) {
  return base::toJsonText(base::Json{{"type", type}});
}

namespace {

// The seven keys common to the three share payloads: a key added or renamed here changes
// createPayLoadStr() with seven arguments, createPayLoadStr2() and createPayLoadStr3() together.
// isDynac is written as "isDyn", and the type is the caller's choice, not fixed as for images and
// audio.
base::Json shareObject(const std::string& thumb, const std::string& title,
                       const std::string& shiptype, const std::string& messageid,
                       const std::string& msg, const std::string& type,
                       const std::string& isDynac) {
  return {{"thumb", thumb}, {"title", title}, {"shiptype", shiptype}, {"messageid", messageid},
          {"msg", msg},     {"type", type},   {"isDyn", isDynac}};
}

base::Json characterShareObject(const std::string& thumb, const std::string& title,
                                const std::string& shiptype, const std::string& messageid,
                                const std::string& msg, const std::string& type,
                                const std::string& isDynac, const std::string& characterId,
                                const std::string& gameid, const std::string& characterName,
                                const std::string& gamerealm) {
  base::Json object = shareObject(thumb, title, shiptype, messageid, msg, type, isDynac);
  object["characterId"] = characterId;
  object["gameid"] = gameid;
  object["characterName"] = characterName;
  object["gamerealm"] = gamerealm;
  return object;
}

}  // namespace

std::string MessageService::createPayLoadStr(const std::string& thumb, const std::string& title,
                                             const std::string& shiptype,
                                             const std::string& messageid, const std::string& msg,
                                             const std::string& type,
                                             const std::string& isDynac) {
  return base::toJsonText(shareObject(thumb, title, shiptype, messageid, msg, type, isDynac));
}

std::string MessageService::createPayLoadStr2(
    const std::string& thumb, const std::string& title, const std::string& shiptype,
    const std::string& messageid, const std::string& msg, const std::string& type,
    const std::string& isDynac, const std::string& characterId, const std::string& gameid,
    const std::string& characterName, const std::string& gamerealm) {
  return base::toJsonText(characterShareObject(thumb, title, shiptype, messageid, msg, type,
                                               isDynac, characterId, gameid, characterName,
                                               gamerealm));
}

std::string MessageService::createPayLoadStr3(
    const std::string& thumb, const std::string& title, const std::string& shiptype,
    const std::string& messageid, const std::string& msg, const std::string& type,
    const std::string& isDynac, const std::string& characterId, const std::string& gameid,
    const std::string& characterName, const std::string& gamerealm, const std::string& urlLink) {
  base::Json object = characterShareObject(thumb, title, shiptype, messageid, msg, type, isDynac,
                                           characterId, gameid, characterName, gamerealm);
  // The link is the one difference from createPayLoadStr2(). The key is written even for an empty
  // link, so a reader finds "url" present with an empty text.
  object["url"] = urlLink;
  return base::toJsonText(object);
}

// userId is written as "userid" in lower case, while "groupId" and "roomId" keep their capitals;
// readers must use these exact spellings.
std::string MessageService::createPayLoadStr(const std::string& type, const std::string& gameid,
                                             const std::string& roomId, const std::string& team,
                                             const std::string& groupId,
                                             const std::string& userId) {
  return base::toJsonText({{"type", type},
                           {"gameid", gameid},
                           {"roomId", roomId},
                           {"team", team},
                           {"groupId", groupId},
                           {"userid", userId}});
}

// MessageAckService depends on two of these keys: it matches receipts by "messageuuid" and picks
// the store to update by "msgType", where "chatroom" goes one way and anything else the other. The
// status is text, with "2" for a message still sending.
base::Json MessageService::createMsgDictionarys(const std::string& message,
                                                const std::string& nowTime,
                                                const std::string& uuid,
                                                const std::string& msgStatus,
                                                const std::string& senderId,
                                                const std::string& receiveId,
                                                const std::string& msgType) {
  return {{"msg", message},       {"sender", senderId},     {"time", nowTime},
          {"receiver", receiveId}, {"msgType", msgType},     {"messageuuid", uuid},
          {"status", msgStatus}};
}

// Puts a notice into the user's own copy of the group conversation. No element is built and
// nothing is registered for a receipt, so the record starts with status "1" and not with "2",
// which would mark it as still sending.
void MessageService::groupNotAvailable(const std::string& payloadType,
                                       const std::string& message, const std::string& groupId,
                                       const std::string& gameid, const std::string& roomId,
                                       const std::string& team, const std::string& userId) {
  const std::string nowTime = GameCommon::getCurrentTime();
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  base::Json record =
      createMsgDictionarys(message, nowTime, uuid, "1", "you", groupId, "groupchat");
  // The payload and group id must be in the record before the store call below, because the
  // callback copies the record at that point.
  record["payload"] = createPayLoadStr(payloadType, gameid, roomId, team, groupId, userId);
  record["groupId"] = groupId;
  // The callback owns its copy, so it does not depend on this function's locals, and observers get
  // the same uuid, time and payload that were handed to the store.
  DataStoreManager::storeMyGroupMessage(record, [record](bool, std::string) {
    base::NotificationCenter::defaultCenter().post("sendSystemMessage", nullptr, record);
  });
}
