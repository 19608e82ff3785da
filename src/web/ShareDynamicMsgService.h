#pragma once
// The in-app share service; for now it writes local system cards (a received one-to-one message
// carrying a share card) without sending anything to a server.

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

 private:
  ShareDynamicMsgService() = default;
};
