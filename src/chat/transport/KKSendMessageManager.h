#pragma once
// Sends a plain text into a group conversation without the chat screen: builds the element and
// the sender's own record as the chat screen does, registers it for its receipt and stores it.

#include <functional>
#include <string>

#include "base/Json.h"

class KKSendMessageManager {
 public:
  using Success = std::function<void()>;
  using Failure = std::function<void(const std::string& reason)>;

  static KKSendMessageManager& singleton();

  KKSendMessageManager(const KKSendMessageManager&) = delete;
  KKSendMessageManager& operator=(const KKSendMessageManager&) = delete;

  // Sends the text to the group; once it went out the record is stored and
  // "meSendGroupChatMessage" posted with it.
  void sendGroupChatTextMsg(const std::string& text, const std::string& groupId);

  // Builds the element (body by chat type; a "payload" child only for a non-empty payload) and
  // hands it to the chat connection: success when it went out, else failure("发送失败").
  void sendMessage(const std::string& text, const std::string& nowTime, const std::string& uuid,
                   const std::string& from, const std::string& to, const std::string& msgType,
                   const std::string& fileType, const std::string& type,
                   const std::string& payload, const std::string& chattype,
                   const Success& success, const Failure& failure);

  // "group": adds "groupId" (the receiver) and stores it as a group message; "normal": stores it
  // as a one-to-one message; anything else: nothing.
  void addNewMessageToTable(base::Json& message, const std::string& chattype);

  base::Json createMsgDictionarys(const std::string& message, const std::string& nowTime,
                                  const std::string& uuid, const std::string& msgStatus,
                                  const std::string& senderId, const std::string& receiveId,
                                  const std::string& msgType);
  // The group domain for "group", else the domain as it is.
  std::string getDomain(const std::string& domain, const std::string& chattype);
  // "group": {"userNickName", "content"} as JSON text; else the text itself.
  std::string getMsgBody(const std::string& text, const std::string& chattype);

 private:
  KKSendMessageManager() = default;
};
