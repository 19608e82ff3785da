/*
 * Turns a chat-room text message into a stored line. onMessage unwraps the text, then fills in the
 * rest of the dictionary, and ChatRoomLine::store runs the receipt and the announcement from its
 * completion.
 */
#include "chat/dispatch/ChatRoomHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"
#include "store/ChatRoomDataStoreManager.h"

std::shared_ptr<ChatRoomHandler> ChatRoomHandler::sharedChatRoomHandler() {
  // The constructor is private, so std::make_shared could not reach it.
  static const std::shared_ptr<ChatRoomHandler> instance(new ChatRoomHandler());
  return instance;
}

std::string ChatRoomHandler::subMsgNumber(const std::string& msgId) {
  return ChatRoomDataStoreManager::subMsgNumber(msgId);
}

void ChatRoomHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string groupId = GameCommon::fieldText(dict, "groupid");
  // The text is the body's "content"; any other body gives an empty line.
  const base::Json body =
      base::parseJson(GameCommon::fieldText(dict, "msg"), false).value_or(base::Json());
  dict["msg"] = body.is_object() ? GameCommon::fieldText(body, "content") : std::string();
  // A line of no room is dropped unacknowledged.
  if (GameCommon::isEmtity(groupId)) return;
  dict["serialnumber"] = subMsgNumber(GameCommon::fieldText(dict, "msgId"));
  ChatRoomLine::annotate(dict, groupId);
  auto self = sharedChatRoomHandler();
  // Both callbacks hold their own copy of dict, so every field must be set before this call; the
  // receipt goes by group id and message id.
  ChatRoomLine::store(
      dict,
      [self, dict, groupId] {
        self->feedBackGroupMessage(groupId, GameCommon::fieldText(dict, "msgId"), "group",
                                   groupId);
      },
      [dict](bool isNew) {
        if (isNew) announce("ChatRoomMessage", dict);
      });
}
