#pragma once
// The in-app share service: it sends a share card to a friend as a one-to-one chat message, and
// writes local system cards (a received one-to-one message carrying a share card).

#include <functional>
#include <string>

class ShareDynamicMsgService {
 public:
  static ShareDynamicMsgService& singleton();

  ShareDynamicMsgService(const ShareDynamicMsgService&) = delete;
  ShareDynamicMsgService& operator=(const ShareDynamicMsgService&) = delete;

  // Stores a one-to-one message from fromUserId to toUserId whose payload is a share card
  // (type "3", flag isDyn), then posts "otherMessage" on the main queue with the stored message.
  void sendSystemMsg(const std::string& msg, const std::string& msgTitle,
                     const std::string& dynamicImage, const std::string& fromUserId,
                     const std::string& toUserId, const std::string& isDyn);

  // Sends the text with the payload to the friend as a one-to-one message (status "2", sender
  // "you"). When the chat connection takes it: posts "my_normalchatmsg" with the record, calls
  // success and stores the message (its receipt is awaited as for any sent message). When the
  // connection refuses it (not connected): calls failure and stores nothing.
  void sendToFriend2(const std::string& msg, const std::string& toUserId, std::function<void()> success,
                     std::function<void()> failure, const std::string& payloadStr);

 private:
  ShareDynamicMsgService() = default;
};
