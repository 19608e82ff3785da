// The send pipeline of the chat screen: texts in one go; pictures and voice first as a waiting
// row naming the local file, then, once the upload produced the file's key, completed and sent
// under the same id. Every outgoing message is shown and stored, registered with the receipt
// tracker, then handed to the chat connection, in this order.

#include <cstdio>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/XMPPHelper.h"
#include "groups/GroupMemberInfoManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "net/SendFileManager.h"
#include "net/UserManager.h"
#include "web/ShareDynamicMsgService.h"

namespace {

using base::Json;

// Texts of 256 UTF-16 units or more are refused.
constexpr size_t kSendMaxTextUnits = 256;

std::string sendField(const Json& container, std::string_view key) {
  return GameCommon::fieldText(container, key);
}

// A setting that was never stored reads as empty text, so callers can join the result into an
// address without testing it first.
std::string sendDefaultsText(const std::string& key) {
  return base::UserDefaults::standard().stringForKey(key).value_or("");
}

// The payload is JSON text nested inside the message, so it is parsed a second time here. Empty
// text, text that does not parse and JSON that is not an object all give an empty object, which
// lets callers look up fields without checking.
Json sendParsedPayload(const Json& message) {
  const std::string text = sendField(message, "payload");
  if (text.empty()) return Json::object();
  auto parsed = base::parseJson(text);
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

// Sizes are read back from a stored payload, where they may be numbers or text: 640 and "640" both
// give 640.0. An absent field or a value of another kind gives 0.
double sendNumberField(const Json& payload, const char* key) {
  auto it = payload.find(key);
  if (it == payload.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return static_cast<double>(base::integerValue(it->get<std::string>()));
  return 0;
}

// Rounds to whole seconds and keeps no decimals, so 3.6 becomes "4" and 0.4 becomes "0".
std::string sendSeconds(float time) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(time));
  return buffer;
}

}  // namespace

// ---- Availability and addresses ----

bool KKChatController::isGroupAvaitable() const {
  // Chats other than groups have no group state to check and are always usable.
  if (type != "group") return true;
  // A group counts as dissolved only when both values match: available 1 with groupUsershipType 3
  // gives false, while available 1 with groupUsershipType 0 still gives true.
  return !(base::integerValue(available) == 1 && base::integerValue(groupUsershipType) == 3);
}

// Needs available 2 where isGroupAvaitable looks for 1, so the two refusals can never hold
// together. In the send path below only sendButton asks this; the later stages check
// isGroupAvaitable alone.
bool KKChatController::isOut() const {
  if (type != "group") return false;
  return base::integerValue(available) == 2 && base::integerValue(groupUsershipType) == 3;
}

// Applied to the recipient's address only. The sender's address is built from the plain domain, in
// group chats too.
std::string KKChatController::getDomain(const std::string& domain) const {
  return type == "group" ? GameCommon::getGroupDomain(domain) : domain;
}

// Any type but "normal" counts as a group chat here, whereas the dispatch methods below do nothing
// for a type they do not know.
std::string KKChatController::getMsgType() const {
  return type == "normal" ? "normalchat" : "groupchat";
}

// Group and team texts travel as JSON with the sender's display name, for example
// {"content":"hi","userNickName":"Ann"}; private texts pass unchanged. sendMessage applies this to
// the outgoing copy, so callers must hand over plain text or it would be wrapped twice. The row
// and the store keep the plain text, which reSendMsg relies on.
std::string KKChatController::getMsgBody(const std::string& text) {
  if (type != "group") return text;
  std::string name;
  const std::string myId = sendDefaultsText("MyUserId");
  // A team shows the user's own nickname, while a group prefers the name the user carries in that
  // group, as chosen by getGroupNickName.
  if (isTeam) {
    name = sendField(UserManager::singleton().getUser(myId), "nickname");
  } else {
    name = getGroupNickName(GroupMemberInfoManager::singleton().getGroupMemberInfo(myId, chatWithUser));
  }
  return base::toJsonText(Json{{"userNickName", name}, {"content", text}});
}

// ---- Send button and dispatch ----

void KKChatController::sendButton(ui::Control*) {
  // Both refusals come before the field is read or cleared, so the typed text stays where it is.
  if (!isGroupAvaitable()) {
    showInVisableDialog();
    return;
  }
  if (isOut()) {
    showOutDialog();
    return;
  }
  if (!textView) return;
  const std::string text = textView->text();
  // Trimming serves only this test. A text of blanks is ignored, but " hi " is sent with its
  // blanks.
  if (text.empty() || base::trimWhitespace(text).empty()) return;
  // The limit counts UTF-16 units, not characters or bytes: 255 units pass and 256 are refused. An
  // emoji that needs a surrogate pair counts as two, so 128 of them already reach the limit. The
  // field keeps its text so that the user can split it.
  if (base::utf16Length(text) >= kSendMaxTextUnits) {
    auto alert = std::make_shared<ui::AlertView>("提示", "发送字数太多，请分条发送",
                                                 std::weak_ptr<ui::AlertViewDelegate>(),
                                                 std::optional<std::string>("确定"));
    alert->show();
    return;
  }
  // The draft and the field are cleared only after the last check has passed. The text was copied
  // out above, so emptying the field does not touch what is sent.
  CacheDraftManager::singleton().removeDraftCache(Json(chatWithUser), *this);
  textView->setText("");
  // aiteArray holds the members picked for a mention while typing. Only those whose name still
  // stands in the final text move to needAiteArray, so deleting a name from the text withdraws the
  // mention. This has to run before sendMsg, because sendGroupChatTextMsg builds its payload from
  // needAiteArray.
  for (const auto& member : aiteArray) {
    // The test for an empty name is needed because searching for an empty string succeeds in any
    // text, which would mention a member who has no name at all.
    const std::string name = getGroupNickName(member);
    if (!name.empty() && text.find(name) != std::string::npos) needAiteArray.push_back(member);
  }
  // Emptied whether or not the names were found, so that a pick does not carry over into the next
  // text.
  aiteArray = Json::array();
  sendMsg(text);
}

// A team is a group with isTeam set, so the team branch must come before the plain group branch.
// The same order holds in the picture and voice dispatchers below. Any other type sends nothing.
void KKChatController::sendMsg(const std::string& text) {
  if (type == "normal") {
    sendNormalChatTextMsg(text, chatWithUser);
  } else if (type == "group" && isTeam) {
    sendTeamChatTextMsg(text, chatWithUser, roomId, gameId, "");
  } else if (type == "group") {
    sendGroupChatTextMsg(text, chatWithUser);
  }
}

// First stage of a picture: it shows and stores a waiting row and starts the upload, but sends
// nothing. The two unnamed texts are not used.
void KKChatController::sendImageMsgD(const std::string& thumbImage,
                                     const std::string& bigImagePath, const std::string&,
                                     const std::string&, double imageW, double imageH) {
  if (type == "normal") {
    sendNormalChatImageMsgD(thumbImage, bigImagePath, chatWithUser, imageW, imageH);
  } else if (type == "group" && isTeam) {
    sendTeamChatImageMsgD(thumbImage, bigImagePath, chatWithUser, roomId, gameId, "", imageW,
                          imageH);
  } else if (type == "group") {
    sendGroupChatImageMsgD(thumbImage, bigImagePath, chatWithUser, imageW, imageH);
  }
}

// Second stage of a picture, to be called with the key the upload produced. The uuid must be the
// one the waiting row was created with, since the row is looked up by it.
void KKChatController::sendImageMsg(const std::string& fileKey, const std::string& uuid) {
  if (type == "normal") {
    sendNormalChatImageMsg(fileKey, uuid, chatWithUser);
  } else if (type == "group" && isTeam) {
    sendTeamChatImageMsg(fileKey, uuid, chatWithUser, roomId, gameId, "");
  } else if (type == "group") {
    sendGroupChatImageMsg(fileKey, uuid, chatWithUser);
  }
}

// First stage of a voice message. Unlike a picture, whose id is made when its row is built, the id
// comes from the caller, who must pass the same one to sendAudioMsg later.
void KKChatController::sendAudioMsgD(const std::string& filePath, float time,
                                     const std::string& uuid, const std::string&) {
  if (type == "normal") {
    sendNormalChatAudioMsgD(filePath, time, uuid, chatWithUser);
  } else if (type == "group" && isTeam) {
    sendTeamChatAudioMsgD(filePath, time, uuid, chatWithUser, roomId, gameId, "");
  } else if (type == "group") {
    sendGroupChatAudioMsgD(filePath, time, uuid, chatWithUser);
  }
}

void KKChatController::sendAudioMsg(const std::string& fileKey, const std::string& uuid) {
  if (type == "normal") {
    sendNormalChatAudioMsg(fileKey, uuid, chatWithUser);
  } else if (type == "group" && isTeam) {
    sendTeamChatAudioMsg(fileKey, uuid, chatWithUser, roomId, gameId, "");
  } else if (type == "group") {
    sendGroupChatAudioMsg(fileKey, uuid, chatWithUser);
  }
}

// ---- Texts ----

void KKChatController::sendNormalChatTextMsg(const std::string& text, const std::string& userId) {
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  const std::string nowTime = GameCommon::getCurrentTime();
  const std::string domain = sendDefaultsText("domain");
  // The "2" is the same value reSendMsg gives as status to a row on its way out. Rows that still
  // wait for an upload are made with "10" instead.
  base::JsonRef message = base::makeJsonRef(
      MessageService::createMsgDictionarys(text, nowTime, uuid, "2", "you", userId, "normalchat"));
  // The three steps share one message object, so a change made while storing, such as the status,
  // is also seen by the later steps. Storing comes first so that a quick receipt finds a row to
  // update.
  addNewMessageToTable(message);
  trackSending(message);
  sendMessage(text, nowTime, uuid, sendDefaultsText("MyUserId") + domain, userId + getDomain(domain),
              "normalchat", "text", "chat", "");
  // Runs after the hand-over, and asks the server for a greeting only if this user has not been
  // greeted before.
  ifFirstSayHelloWithUser();
}

void KKChatController::sendGroupChatTextMsg(const std::string& text, const std::string& groupId) {
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  const std::string nowTime = GameCommon::getCurrentTime();
  const std::string domain = sendDefaultsText("domain");
  base::JsonRef message = base::makeJsonRef(
      MessageService::createMsgDictionarys(text, nowTime, uuid, "2", "you", groupId, "groupchat"));
  // Both mention fields must be worked out before needAiteArray is emptied below.
  const std::string atAll = aiAll(needAiteArray);
  // With members 12, 34 and the entry for everyone picked, groupAtUser becomes "12,34" and
  // groupAtAll becomes "1". Without mentions both are empty texts.
  const Json payload{{"groupAtUser", detailAiUser(needAiteArray)},
                     {"groupAtAll", atAll},
                     {"bubble", DataStoreManager::getBubbleIdWithGroupId(groupId)},
                     {"groupUserShipType", groupUsershipType}};
  // Serialised once, so the stored row and the outgoing message carry exactly the same payload.
  const std::string payloadText = base::toJsonText(payload);
  (*message)["payload"] = payloadText;
  // Mentions belong to this one text; left in place, they would be repeated in the next.
  needAiteArray = Json::array();
  // A mention of everyone is also reported to the server by its own request, whose outcome does
  // not affect the sending of this text.
  if (!atAll.empty()) toAiTall(chatWithUser);
  addNewMessageToTable(message);
  trackSending(message);
  sendMessage(text, nowTime, uuid, sendDefaultsText("MyUserId") + domain, groupId + getDomain(domain),
              "groupchat", "text", "chat", payloadText);
}

void KKChatController::sendTeamChatTextMsg(const std::string& text, const std::string& groupId,
                                           const std::string& room, const std::string& game,
                                           const std::string& teamPosition) {
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  const std::string nowTime = GameCommon::getCurrentTime();
  const std::string domain = sendDefaultsText("domain");
  base::JsonRef message = base::makeJsonRef(
      MessageService::createMsgDictionarys(text, nowTime, uuid, "2", "you", groupId, "groupchat"));
  // Note the order: game goes before room here, while this method receives room first. All are
  // strings, so a swap would compile without complaint.
  const std::string payloadText =
      MessageService::createPayLoadStr(teamPosition, game, room, std::string("teamchat"));
  (*message)["teamPosition"] = teamPosition;
  (*message)["payload"] = payloadText;
  addNewMessageToTable(message);
  trackSending(message);
  sendMessage(text, nowTime, uuid, sendDefaultsText("MyUserId") + domain, groupId + getDomain(domain),
              "groupchat", "text", "chat", payloadText);
}

// ---- Pictures ----

std::string KKChatController::createPayLoadStr(const std::string& msg,
                                               const std::string& thumbImage,
                                               const std::string& bigImagePath, double imageW,
                                               double imageH) {
  // "thumb" and "title" carry the local paths of the small and the big picture, and "msg" carries
  // the uploaded file's key. While the upload is running "msg" is empty, and the second stage
  // fills it.
  return base::toJsonText(Json{{"thumb", thumbImage},
                               {"title", bigImagePath},
                               {"msg", msg},
                               {"type", "img"},
                               {"width", imageW},
                               {"height", imageH}});
}

// The team variant adds the team fields to the same picture fields. Its many neighbouring string
// parameters are told apart by position alone, with gameid before room.
std::string KKChatController::createPayLoadStr(const std::string& msg,
                                               const std::string& thumbImage,
                                               const std::string& bigImagePath,
                                               const std::string& teamPosition,
                                               const std::string& gameid,
                                               const std::string& room, const std::string& team,
                                               double imageW, double imageH) {
  return base::toJsonText(Json{{"thumb", thumbImage},
                               {"title", bigImagePath},
                               {"msg", msg},
                               {"type", "img"},
                               {"width", imageW},
                               {"height", imageH},
                               {"teamPosition", teamPosition},
                               {"gameid", gameid},
                               {"roomId", room},
                               {"team", team}});
}

namespace {

// The group variant records the user's role in the group beside the picture fields. As in the
// other picture payloads, msg is empty until the file key is known.
std::string sendGroupImagePayload(const std::string& msg, const std::string& thumb,
                              const std::string& title, double width, double height,
                              const std::string& role) {
  return base::toJsonText(Json{{"thumb", thumb},
                               {"title", title},
                               {"msg", msg},
                               {"type", "img"},
                               {"width", width},
                               {"height", height},
                               {"groupUserShipType", role}});
}

// The first field holds the local file path while the voice message waits and the file key once it
// is uploaded; sender goes from "0" to "1" at the same moment.
std::string sendGroupAudioPayload(const std::string& messageId, const std::string& timeSize,
                              const std::string& sender, const std::string& role) {
  return base::toJsonText(Json{{"messageid", messageId},
                               {"timeSize", timeSize},
                               {"sender", sender},
                               {"type", "audio"},
                               {"groupUserShipType", role}});
}

}  // namespace

// Picks the payload layout that fits this chat, with an empty key because nothing has been
// uploaded yet. The team test must come first: a team also has type "group" and would otherwise
// get the plain group layout.
std::string KKChatController::imagePayload(const std::string& thumbImage,
                                           const std::string& bigImagePath, double imageW,
                                           double imageH) const {
  if (type == "group" && isTeam) {
    return createPayLoadStr("", thumbImage, bigImagePath, "", gameId, roomId, "teamchat", imageW, imageH);
  }
  if (type == "group") {
    return sendGroupImagePayload("", thumbImage, bigImagePath, imageW, imageH, groupUsershipType);
  }
  return createPayLoadStr("", thumbImage, bigImagePath, imageW, imageH);
}

// The row gets a placeholder text and a fresh id; the paths and the size live in the payload,
// where sendNormalChatImageMsg reads them back after the upload.
void KKChatController::sendNormalChatImageMsgD(const std::string& thumbImage,
                                               const std::string& bigImagePath,
                                               const std::string& userId, double imageW,
                                               double imageH) {
  base::JsonRef message = base::makeJsonRef(MessageService::createMsgDictionarys(
      "[图片]", GameCommon::getCurrentTime(), GameCommon::shareGameCommon().uuid(), "10", "you",
      userId, "normalchat"));
  (*message)["payload"] = createPayLoadStr("", thumbImage, bigImagePath, imageW, imageH);
  // The "image" mark routes the row to addNewOneMessageToTableImage, which starts the upload.
  // Tracking and sending are left to reSendMsg, since there is no file key to send yet.
  addNewMessageToTable(message, "image");
}

// Differs from the private version in its payload, which carries the user's role, and in being
// addressed to the group.
void KKChatController::sendGroupChatImageMsgD(const std::string& thumbImage,
                                              const std::string& bigImagePath,
                                              const std::string& groupId, double imageW,
                                              double imageH) {
  base::JsonRef message = base::makeJsonRef(MessageService::createMsgDictionarys(
      "[图片]", GameCommon::getCurrentTime(), GameCommon::shareGameCommon().uuid(), "10", "you",
      groupId, "groupchat"));
  (*message)["payload"] =
      sendGroupImagePayload("", thumbImage, bigImagePath, imageW, imageH, groupUsershipType);
  addNewMessageToTable(message, "image");
}

// The position is kept twice, inside the payload and as a field of the message itself, as team
// texts do.
void KKChatController::sendTeamChatImageMsgD(const std::string& thumbImage,
                                             const std::string& bigImagePath,
                                             const std::string& groupId, const std::string& room,
                                             const std::string& game,
                                             const std::string& teamPosition, double imageW,
                                             double imageH) {
  base::JsonRef message = base::makeJsonRef(MessageService::createMsgDictionarys(
      "[图片]", GameCommon::getCurrentTime(), GameCommon::shareGameCommon().uuid(), "10", "you",
      groupId, "groupchat"));
  (*message)["payload"] = createPayLoadStr("", thumbImage, bigImagePath, teamPosition, game, room,
                                           "teamchat", imageW, imageH);
  (*message)["teamPosition"] = teamPosition;
  addNewMessageToTable(message, "image");
}

namespace {

// The completed picture payload as it is sent: this device's file paths stay in the stored row
// only.
Json sendSentImagePayload(Json payload) {
  // Works on its own copy, so the row's payload is untouched. The file key in "msg", the type and
  // the size remain for the receiver.
  payload["thumb"] = "";
  payload["title"] = "";
  return payload;
}

// Where an upload's file key completes a waiting message.
enum class SendUploadedIn { Normal, Group, Team };

// Gives the waiting message the payload made with the uploaded file's key, stores it and sends
// it; a message no longer among the rows is marked failed ("8") in the store.
template <typename MakePayload>
void sendCompleteUpload(KKChatController& screen, const std::string& fileKey,
                    const std::string& messageId, SendUploadedIn where,
                    const std::string& teamPosition, MakePayload makePayload) {
  // Without a key there is nothing to send, and the row is left just as it was, still waiting.
  if (fileKey.empty()) return;
  base::JsonRef message = screen.getMsgWithId(messageId);
  if (!message || message->empty()) {
    screen.refreMessageStatusByMessageId(messageId, "8");
    return;
  }
  // The waiting payload is read before it is overwritten: it is the source of the picture's paths
  // and size, or of the voice length, that the new payload needs. If it cannot be parsed,
  // makePayload gets an empty object and those fields become empty or 0.
  const std::string stored = makePayload(sendParsedPayload(*message));
  // Private and group messages are changed through separate store calls; a team message goes with
  // the groups.
  if (where == SendUploadedIn::Normal) {
    DataStoreManager::changeMyMessage(messageId, stored);
  } else {
    DataStoreManager::changeMyGroupMessage(messageId, stored);
  }
  (*message)["payload"] = stored;
  screen.initShowBigImageArray();
  if (where == SendUploadedIn::Team) (*message)["teamPosition"] = teamPosition;
  // reSendMsg takes text, id and payload from the row itself, so the new payload and the team
  // position must be in place by now.
  screen.reSendMsg(message);
  // A picture or voice message can be the first contact with a user just as a text can, so it also
  // triggers the greeting check.
  if (where == SendUploadedIn::Normal) screen.ifFirstSayHelloWithUser();
}

}  // namespace

// The last argument goes unused, because reSendMsg addresses the message to chatWithUser. Paths
// and size are carried over from the waiting payload; only "msg" changes, from empty to the key.
void KKChatController::sendNormalChatImageMsg(const std::string& fileKey,
                                              const std::string& messageId, const std::string&) {
  sendCompleteUpload(*this, fileKey, messageId, SendUploadedIn::Normal, "", [&](const Json& waiting) {
    return createPayLoadStr(fileKey, sendField(waiting, "thumb"), sendField(waiting, "title"),
                            sendNumberField(waiting, "width"), sendNumberField(waiting, "height"));
  });
}

// The role is taken from the screen as it stands now, after the upload, not from the waiting
// payload.
void KKChatController::sendGroupChatImageMsg(const std::string& fileKey,
                                             const std::string& messageId, const std::string&) {
  sendCompleteUpload(*this, fileKey, messageId, SendUploadedIn::Group, "", [&](const Json& waiting) {
    return sendGroupImagePayload(fileKey, sendField(waiting, "thumb"), sendField(waiting, "title"),
                             sendNumberField(waiting, "width"), sendNumberField(waiting, "height"),
                             groupUsershipType);
  });
}

// The team fields come from the arguments rather than from the waiting payload, so the caller has
// to pass the same room, game and position as in the first stage.
void KKChatController::sendTeamChatImageMsg(const std::string& fileKey,
                                            const std::string& messageId, const std::string&,
                                            const std::string& room, const std::string& game,
                                            const std::string& teamPosition) {
  sendCompleteUpload(*this, fileKey, messageId, SendUploadedIn::Team, teamPosition,
                 [&](const Json& waiting) {
    return createPayLoadStr(fileKey, sendField(waiting, "thumb"), sendField(waiting, "title"),
                            teamPosition, game, room, "teamchat", sendNumberField(waiting, "width"),
                            sendNumberField(waiting, "height"));
  });
}

// ---- Voice ----

void KKChatController::sendNormalChatAudioMsgD(const std::string& filePath, float time,
                                               const std::string& messageId,
                                               const std::string& userId) {
  // Built under the caller's id, which ties the row to the upload. The length is stored as text in
  // whole seconds, so a recording of 3.6 seconds is kept as "4".
  base::JsonRef message = base::makeJsonRef(MessageService::createMsgDictionarys(
      "[语音]", GameCommon::getCurrentTime(), messageId, "10", "you", userId, "normalchat"));
  (*message)["payload"] = MessageService::createPayLoadAudioStr(filePath, sendSeconds(time), "0");
  addNewMessageToTable(message);
}

void KKChatController::sendGroupChatAudioMsgD(const std::string& filePath, float time,
                                              const std::string& messageId,
                                              const std::string& groupId) {
  base::JsonRef message = base::makeJsonRef(MessageService::createMsgDictionarys(
      "[语音]", GameCommon::getCurrentTime(), messageId, "10", "you", groupId, "groupchat"));
  (*message)["payload"] = sendGroupAudioPayload(filePath, sendSeconds(time), "0", groupUsershipType);
  // Shown and stored as an ordinary row. Unlike a picture row, it does not start an upload from
  // here, so the caller has to see to that.
  addNewMessageToTable(message);
}

// The length sits between game and room in the payload call below, which is not the order of this
// method's own parameters.
void KKChatController::sendTeamChatAudioMsgD(const std::string& filePath, float time,
                                             const std::string& messageId,
                                             const std::string& groupId, const std::string& room,
                                             const std::string& game,
                                             const std::string& teamPosition) {
  base::JsonRef message = base::makeJsonRef(MessageService::createMsgDictionarys(
      "[语音]", GameCommon::getCurrentTime(), messageId, "10", "you", groupId, "groupchat"));
  (*message)["payload"] = MessageService::createPayLoadAudioStr(
      filePath, teamPosition, game, sendSeconds(time), room, "teamchat", "0");
  (*message)["teamPosition"] = teamPosition;
  addNewMessageToTable(message);
}

// The key takes the place of the local path, which is not carried over, unlike the paths of a
// picture. The length is copied as text, so it is not rounded a second time.
void KKChatController::sendNormalChatAudioMsg(const std::string& fileKey,
                                              const std::string& messageId, const std::string&) {
  sendCompleteUpload(*this, fileKey, messageId, SendUploadedIn::Normal, "", [&](const Json& waiting) {
    return MessageService::createPayLoadAudioStr(fileKey, sendField(waiting, "timeSize"), "1");
  });
}

// Keeps the length from the waiting payload and turns the sender mark from "0" to "1"; the role is
// the current one.
void KKChatController::sendGroupChatAudioMsg(const std::string& fileKey,
                                             const std::string& messageId, const std::string&) {
  sendCompleteUpload(*this, fileKey, messageId, SendUploadedIn::Group, "", [&](const Json& waiting) {
    return sendGroupAudioPayload(fileKey, sendField(waiting, "timeSize"), "1", groupUsershipType);
  });
}

// Only the length is read from the waiting payload; position, game and room are the arguments of
// this call.
void KKChatController::sendTeamChatAudioMsg(const std::string& fileKey,
                                            const std::string& messageId, const std::string&,
                                            const std::string& room, const std::string& game,
                                            const std::string& teamPosition) {
  sendCompleteUpload(*this, fileKey, messageId, SendUploadedIn::Team, teamPosition,
                 [&](const Json& waiting) {
    return MessageService::createPayLoadAudioStr(fileKey, teamPosition, game,
                                                 sendField(waiting, "timeSize"), room, "teamchat", "1");
  });
}

// ---- The last stage ----

void KKChatController::reSendMsg(const base::JsonRef& message) {
  // Everything is taken from the row, including its id, so a message that is sent again keeps its
  // identity and a receipt still matches the same row.
  if (!message) return;
  const std::string text = sendField(*message, "msg");
  const std::string uuid = sendField(*message, "messageuuid");
  const std::string msgType = sendField(*message, "msgType");
  std::string payload = sendField(*message, "payload");
  // The outgoing message gets the current time, while the time held in the row is not changed
  // here.
  const std::string nowTime = GameCommon::getCurrentTime();
  const std::string domain = sendDefaultsText("domain");
  // Checked before the status is set to "2", because a row given that status would wait for a
  // receipt that cannot come.
  if (!isGroupAvaitable()) {
    // An upload that ends after the group was dissolved: the message can never go out, and its
    // row says why instead of waiting for a receipt.
    refreMessageStatus2(message, "1");
    if (isTeam) {
      groupNotAvailable("inTeamSystemMsg", "该组队已经解散", chatWithUser);
    } else {
      groupNotAvailable("inGroupSystemMsg", "该群已经解散", chatWithUser);
    }
    return;
  }
  (*message)["status"] = "2";
  refreMessageStatus2(message, "2");
  // Registered before the hand-over below, so a receipt that comes back at once already finds its
  // message in the tracker.
  MessageAckService::singleton().addMessage(message);
  // A picture goes out without the paths of this device's files.
  const Json parsed = sendParsedPayload(*message);
  // Only pictures are rewritten; voice and other payloads go out as they are stored. A row without
  // a payload parses to an empty object, has no type, and keeps its empty payload.
  if (sendField(parsed, "type") == "img") payload = base::toJsonText(sendSentImagePayload(parsed));
  // Pictures and voice are also sent with "text" as file type, so what they are can be told from
  // the payload's own "type".
  sendMessage(text, nowTime, uuid, sendDefaultsText("MyUserId") + domain,
              chatWithUser + getDomain(domain), msgType, "text", "chat", payload);
}

// The common exit of the texts and of reSendMsg. The text methods do not test the group
// themselves: in a dissolved group their row is shown with status "1", and this check then stops
// the message. Text must arrive unwrapped, since getMsgBody is applied here.
void KKChatController::sendMessage(const std::string& text, const std::string& nowTime,
                                   const std::string& uuid, const std::string& from,
                                   const std::string& to, const std::string& msgType,
                                   const std::string& fileType, const std::string& chatType,
                                   const std::string& payload) {
  if (!isGroupAvaitable()) return;
  // One hand-over for every message the app sends: the share service's.
  ShareDynamicMsgService::singleton().sendMessage(getMsgBody(text), nowTime, uuid, from, to, msgType, fileType,
                                                  chatType, payload);
}

// ---- Showing and storing ----

void KKChatController::trackSending(const base::JsonRef& message) {
  // A message into a dissolved group is never sent (its row shows "1" and the line that says
  // why): no receipt can come, so nothing waits for one.
  if (!isGroupAvaitable()) return;
  MessageAckService::singleton().addMessage(message);
}

void KKChatController::addNewMessageToTable(const base::JsonRef& message) {
  addNewMessageToTable(message, "");
}

// Stores the message, then shows it, and in a dissolved group adds a line that says why it was not
// sent. The caller's own message object is changed on the way: it gains the group id and possibly
// a new status.
void KKChatController::addNewMessageToTable(const base::JsonRef& message,
                                            const std::string& MessageType) {
  if (!message) return;
  const bool picture = MessageType == "image";
  if (type == "group") {
    (*message)["groupId"] = chatWithUser;
    const bool usable = isGroupAvaitable();
    // Set before the row is stored and shown, so both copies carry the failed status from the
    // start. This replaces the "2" or "10" the message was created with.
    if (!usable) (*message)["status"] = "1";
    // Committed before the message can go out: the server's receipt is handled on the chat
    // queue and may come back before a store queued for later would run, and would then find no
    // row to mark delivered and give its server id. A picture's row is committed before its
    // upload starts, so a program stopped mid-upload finds it (and shows it failed).
    DataStoreManager::storeMyGroupThumbMessageNow(*message, !(isTeam && gameId == "2"));
    if (picture) {
      addNewOneMessageToTableImage(message);
    } else {
      addNewOneMessageToTable(message);
    }
    // The explaining line follows the message it explains, so the refused row is already in the
    // table when the line is added.
    if (!usable) {
      if (isTeam) {
        groupNotAvailable("inTeamSystemMsg", "该组队已经解散", chatWithUser);
      } else {
        groupNotAvailable("inGroupSystemMsg", "该群已经解散", chatWithUser);
      }
    }
    // Group messages end here and must not fall through to the store for private chats.
    return;
  }
  // Committed first, as above: the upload a picture's row starts finds its row stored.
  DataStoreManager::storeMyMessage(*message);
  if (picture) {
    addNewOneMessageToTableImage(message);
  } else {
    addNewOneMessageToTable(message);
  }
}

// Builds a local notice with an id of its own. It is shown and stored like a message but is
// neither tracked nor sent.
void KKChatController::groupNotAvailable(const std::string& payloadType,
                                         const std::string& message, const std::string& groupId) {
  base::JsonRef line = base::makeJsonRef(MessageService::createMsgDictionarys(
      message, GameCommon::getCurrentTime(), GameCommon::shareGameCommon().uuid(), "1", "you",
      groupId, "groupchat"));
  (*line)["payload"] = MessageService::createPayLoadStr(payloadType);
  (*line)["groupId"] = groupId;
  // Adds the row directly. Going through addNewMessageToTable would find the group dissolved again
  // and call this method again, without end.
  addNewOneMessageToTable(line);
  DataStoreManager::storeMyGroupMessage(*line, nullptr, !(isTeam && gameId == "2"));
}

// Shows the row first and then queues the upload of the big picture, whose path is the payload's
// "title". In a dissolved group, or while the path is still empty, the row is shown but nothing is
// uploaded.
void KKChatController::addNewOneMessageToTableImage(const base::JsonRef& message) {
  if (!message) return;
  addNewOneMessageToTable(message);
  const Json payload = sendParsedPayload(*message);
  // A picked photo's row uploads once its files are written.
  if (!isGroupAvaitable() || sendField(payload, "title").empty()) return;
  // The upload is queued under the message's id, by which the second stage finds the row again.
  // The screen must be owned by a shared_ptr for shared_from_this to work.
  SendFileManager::singleton().addUploadImage(
      sendField(*message, "messageuuid"), sendField(payload, "title"),
      std::dynamic_pointer_cast<ChatUploadFileDelegate>(shared_from_this()));
}

// ---- Say hello ----

void KKChatController::ifFirstSayHelloWithUser() {
  if (type == "group") return;
  // Reloaded from the settings on each call, so greetings recorded by other chat screens since the
  // last one are taken into account.
  tqSDArray = Json::array();
  if (auto stored = base::UserDefaults::standard().objectForKey("sayHello_tq_info_id");
      stored && stored->is_array()) {
    tqSDArray = *stored;
  }
  // The list holds the ids of users already greeted; a match ends the method without a request.
  for (const auto& id : tqSDArray) {
    if (id.is_string() && id.get<std::string>() == chatWithUser) return;
  }
  getSayHello();
}

// The partner is recorded only when the request succeeds. After a failure the list stays as it
// was, and the next message to this user tries again.
void KKChatController::getSayHello() {
  // The callback holds the screen weakly and the partner's id by copy, so a pending request does
  // not keep a closed screen alive and still knows whom it greeted.
  std::weak_ptr<KKChatController> weak = weakChat();
  const std::string partner = chatWithUser;
  RequestForResultManager::singleton().requestResult(
      Json{{"touserid", partner}}, [] {}, RequestCode::kSayHello,
      [weak, partner](const io::HttpOperationRef&, const Json&) {
        auto self = weak.lock();
        auto& defaults = base::UserDefaults::standard();
        // The request outlives the screen: without it, the stored list is the one to extend, or
        // every user greeted before would be forgotten.
        Json list = Json::array();
        // An open screen has the list in tqSDArray, loaded by ifFirstSayHelloWithUser just before
        // the request.
        if (self) {
          list = self->tqSDArray;
        } else if (auto stored = defaults.objectForKey("sayHello_tq_info_id")) {
          list = *stored;
        }
        // A stored value that is not a list is replaced by an empty one, so the partner can be
        // appended in either case.
        if (!list.is_array()) list = Json::array();
        list.push_back(partner);
        if (self) self->tqSDArray = list;
        DataStoreManager::storeThumbMsgUser(partner, "1");
        defaults.removeObjectForKey("sayHello_tq_info_id");
        defaults.setObject("sayHello_tq_info_id", list);
        // Posted after the new list is written, so an observer that reads the setting in response
        // already finds the partner in it.
        base::NotificationCenter::defaultCenter().post("uploadSayHiType");
      },
      [](const io::HttpOperationRef&, const Json&) {}, "");
}

// ---- Mentions ----

std::string KKChatController::aiAll(const Json& members) {
  // The result serves both as the payload's "groupAtAll" and as a yes or no: "1" if the entry for
  // everyone, with userid "aiterAll", was picked, otherwise empty.
  if (!members.is_array()) return "";
  for (const auto& member : members) {
    if (member.is_object() && sendField(member, "userid") == "aiterAll") return "1";
  }
  return "";
}

std::string KKChatController::detailAiUser(const Json& members) {
  // Joins the ids with commas and leaves out the entry for everyone, which aiAll reports
  // separately. Members 12, aiterAll and 34 give "12,34"; aiterAll alone gives an empty text.
  if (!members.is_array()) return "";
  std::string ids;
  for (const auto& member : members) {
    if (!member.is_object()) continue;
    const std::string id = sendField(member, "userid");
    if (id == "aiterAll") continue;
    // The comma goes in front of each id after the first, so a skipped entry leaves no doubled
    // comma behind.
    if (!ids.empty()) ids += ",";
    ids += id;
  }
  return ids;
}

// Reports a mention of everyone in this group. Both outcomes are only logged, so a failure does
// not hold back the text and is not shown to the user.
void KKChatController::toAiTall(const std::string& groupId) {
  RequestForResultManager::singleton().requestResult(
      Json{{"groupId", groupId}}, nullptr, RequestCode::kChatScreen713,
      [](const io::HttpOperationRef&, const Json& answer) {
        // The answer lists members: only at debug.
        base::log::debug("adsda-->>" + base::log::maskedJsonText(answer));
      },
      [](const io::HttpOperationRef&, const Json&) { base::log::info("faile"); }, "");
}

// The first name that is not empty wins: alias, then the name within the group, then the general
// nickname. sendButton looks for this very name in the text, so a change of the order also changes
// which mentions are recognised. A value that is not an object gives an empty name.
std::string KKChatController::getGroupNickName(const Json& member) {
  if (!member.is_object()) return "";
  if (std::string alias = sendField(member, "alias"); !alias.empty()) return alias;
  if (std::string nick = sendField(member, "groupNickName"); !nick.empty()) return nick;
  return sendField(member, "nickname");
}
