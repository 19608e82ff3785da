#pragma once
// The in-app share service: it turns a share card (or an uploaded picture) into an outgoing
// one-to-one chat message, hands it to the chat connection, then announces and stores it; it
// writes local system cards, and shares a friend-circle post to the outside services. The chat
// screen sends its own one-to-one messages through the same steps.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Json.h"

class ShareDynamicMsgService {
 public:
  static constexpr const char* kSendFailed = "发送失败";
  // The public page of a friend-circle post, on the public web host.
  static constexpr const char* kPostPagePath = "/zorvi/releasemsg.html";
  // Titles given to the outside services are cut to this many UTF-16 units.
  static constexpr size_t kOutsideTitleLimit = 100;

  using Success = std::function<void()>;
  using Failure = std::function<void(const std::string& message)>;

  static ShareDynamicMsgService& singleton();

  ShareDynamicMsgService(const ShareDynamicMsgService&) = delete;
  ShareDynamicMsgService& operator=(const ShareDynamicMsgService&) = delete;

  // Stores a one-to-one message from fromUserId to toUserId whose payload is a share card
  // (type "3", kind isDyn) as a received one, then posts "otherMessage" on the main queue with
  // the stored message. Nothing is sent.
  void sendSystemMsg(const std::string& msg, const std::string& msgTitle, const std::string& dynamicImage,
                     const std::string& fromUserId, const std::string& toUserId, const std::string& isDyn);

  // Sends the card (payload JSON text) with the title as its text to the friend. A friend
  // without an id gets nothing: the failure runs at once.
  void sendToFriend2(const std::string& msg, const std::string& toUserId, Success success, Failure failure,
                     const std::string& payloadStr);
  // The same with a failure that takes no text.
  void sendToFriend2(const std::string& msg, const std::string& toUserId, Success success,
                     std::function<void()> failure, const std::string& payloadStr);
  // Sends an uploaded picture by its key as a chat picture message ("[图片]"); an empty key does
  // nothing and calls neither block.
  void sendNormalChatImageMsg(const std::string& imageKey, const std::string& toUserId, Success success,
                              Failure failure);
  // Hands one prepared outgoing message to the chat connection. Taken: "msgId" = "messageuuid",
  // "my_normalchatmsg" posted with it, success, then stored. Refused (not connected): failure
  // with "发送失败", nothing posted or stored, and the receipt tracker lets the message go again.
  void sendToFriend(const base::JsonRef& message, Success success, Failure failure);
  // Builds the message element from an outgoing message (status "2", registered with the
  // receipt tracker) and hands it over; whether the connection took it.
  bool reSendMsg(const base::JsonRef& message);
  // Builds one message element ("payload" child only for a payload that is not empty) and hands
  // it to the chat connection; false when not connected.
  bool sendMessage(const std::string& msg, const std::string& nowTime, const std::string& uuid,
                   const std::string& from, const std::string& to, const std::string& msgType,
                   const std::string& fileType, const std::string& type, const std::string& payload);
  // {"msg", "sender", "time", "receiver", "msgType", "messageuuid", "status"}.
  base::Json createMsgDictionarys(const std::string& msg, const std::string& nowTime, const std::string& uuid,
                                  const std::string& msgStatus, const std::string& senderId,
                                  const std::string& receiveId, const std::string& msgType) const;

  // Shares a friend-circle post to an outside service: 1 Weibo, 2 Qzone, 3 WeChat moments,
  // 4 WeChat friend, 5 QQ friend; any other index does nothing.
  void shareToOther(const std::string& msgId, const std::string& msgTitle, const std::string& description,
                    const std::string& image, const std::string& userNickName, int64_t index);
  // The public address of a post: the public web host + "/zorvi/releasemsg.html?id=<id>".
  std::string getShareUrl(const std::string& msgId) const;
  // The public web host's address ($ZORVI_PUBLIC_WEB_HOST, else the application server's).
  static std::string publicWebHost();

 private:
  ShareDynamicMsgService() = default;
};
