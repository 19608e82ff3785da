/*
 * Turns share cards and uploaded pictures into one-to-one chat messages, and posts into shares for
 * outside services. The chat senders build one message object and pass it to sendToFriend, which
 * checks the connection, stores the record and calls reSendMsg; that registers the message with
 * the receipt tracker, and sendMessage hands the finished element to the app's XMPP helper. The
 * message is passed by reference, so fields written at one step are seen by the next ones.
 * sendSystemMsg takes its own path, which stores and announces a card without using the
 * connection.
 */
#include "web/ShareDynamicMsgService.h"

#include <cstdlib>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/XMPPHelper.h"
#include "net/AppServer.h"
#include "net/ImageService.h"
#include "store/DataStoreManager.h"
#include "web/ShareToOther.h"

namespace {

// A key that isn't set goes in as an empty string, so address building gets a string to join
// either way.
std::string shareServiceDefault(const std::string& key) {
  return GameCommon::getNewStringWithId(base::UserDefaults::standard().stringForKey(key).value_or(""));
}

// Counts UTF-16 units, not bytes: 100 units come back whole, 101 lose the last one. A Chinese
// character is one unit here but three bytes in UTF-8, so a byte count would cut far too early.
std::string shareServiceCut(const std::string& text) {
  if (base::utf16Length(text) <= ShareDynamicMsgService::kOutsideTitleLimit) return text;
  return base::utf16SubstringTo(text, ShareDynamicMsgService::kOutsideTitleLimit);
}

}  // namespace

// The instance is built on the first call, and the language runs that construction once even if
// several threads arrive together.
ShareDynamicMsgService& ShareDynamicMsgService::singleton() {
  static ShareDynamicMsgService instance;
  return instance;
}

void ShareDynamicMsgService::sendSystemMsg(const std::string& msg, const std::string& msgTitle,
                                           const std::string& dynamicImage, const std::string& fromUserId,
                                           const std::string& toUserId, const std::string& isDyn) {
  const base::Json card = {{"thumb", dynamicImage}, {"title", msgTitle}, {"shiptype", ""}, {"messageid", ""},
                           {"msg", msg},            {"type", "3"},       {"isDyn", isDyn}};
  // The card goes in as JSON text under "payload", so a reader has to parse it separately from the
  // message. The receiver is under "toId" and the fresh id under "msgId" here, unlike outgoing
  // messages with their "receiver" and "messageuuid".
  const base::Json message = {{"msg", msg},
                              {"sender", fromUserId},
                              {"time", GameCommon::getCurrentTime()},
                              {"toId", toUserId},
                              {"msgType", "normalchat"},
                              {"msgId", GameCommon::shareGameCommon().uuid()},
                              {"payload", card.dump()},
                              {"sayHiType", "1"}};
  // Posting from the store's callback keeps observers from hearing of the message before the store
  // has answered. The hop to the main queue captures its own copy, since the callback's reference
  // may be gone by then.
  DataStoreManager::storeNewNormalChatMsgs(message, [](const base::Json& stored) {
    base::Queue::main().async([stored] { base::NotificationCenter::defaultCenter().post("otherMessage", nullptr, stored); });
  });
}

base::Json ShareDynamicMsgService::createMsgDictionarys(const std::string& msg, const std::string& nowTime,
                                                        const std::string& uuid, const std::string& msgStatus,
                                                        const std::string& senderId, const std::string& receiveId,
                                                        const std::string& msgType) const {
  return MessageService::createMsgDictionarys(msg, nowTime, uuid, msgStatus, senderId, receiveId, msgType);
}

void ShareDynamicMsgService::sendToFriend2(const std::string& msg, const std::string& toUserId, Success success,
                                           Failure failure, const std::string& payloadStr) {
  // A friend without an id has no address: nothing goes out.
  if (GameCommon::isEmtity(toUserId)) {
    // Callbacks are optional, and calling an empty std::function throws, hence the test before
    // each call.
    if (failure) failure(kSendFailed);
    return;
  }
  // "you" only fills the sender field: reSendMsg takes the real from address from the stored
  // "MyUserId". The payload is added afterwards because the builder has no parameter for it.
  base::JsonRef message = base::makeJsonRef(createMsgDictionarys(
      msg, GameCommon::getCurrentTime(), GameCommon::shareGameCommon().uuid(), "2", "you", toUserId, "normalchat"));
  (*message)["payload"] = payloadStr;
  sendToFriend(message, std::move(success), std::move(failure));
}

// A bare nullptr as failure fits both overloads and won't compile; pass a typed empty function
// instead.
void ShareDynamicMsgService::sendToFriend2(const std::string& msg, const std::string& toUserId, Success success,
                                           std::function<void()> failure, const std::string& payloadStr) {
  sendToFriend2(msg, toUserId, std::move(success),
                Failure([failure = std::move(failure)](const std::string&) {
                  // The wrapper itself is never empty, so the other overload's test passes even
                  // when the caller gave no failure; the caller's own function has to be tested
                  // here.
                  if (failure) failure();
                }),
                payloadStr);
}

void ShareDynamicMsgService::sendNormalChatImageMsg(const std::string& imageKey, const std::string& toUserId,
                                                    Success success, Failure failure) {
  // This test comes first, so with both key and friend id empty neither callback runs.
  if (GameCommon::isEmtity(imageKey)) return;
  if (GameCommon::isEmtity(toUserId)) {
    if (failure) failure(kSendFailed);
    return;
  }
  base::JsonRef message = base::makeJsonRef(createMsgDictionarys(
      "[图片]", GameCommon::getCurrentTime(), GameCommon::shareGameCommon().uuid(), "2", "you", toUserId, "normalchat"));
  (*message)["payload"] = MessageService::createPayLoadStr(imageKey, "", "");
  sendToFriend(message, std::move(success), std::move(failure));
}

// The two failure exits give the same text but leave different states: a failed connection test
// has stored nothing, while a failed hand-over leaves a stored record behind. A null message
// returns without calling either callback.
void ShareDynamicMsgService::sendToFriend(const base::JsonRef& message, Success success, Failure failure) {
  if (!message) return;
  // The server's receipt is handled on the chat queue and may come back before a store queued
  // after the send would run: it would find no record to mark, and the card would stay "sending"
  // for good. So the card goes out only with its record committed, and whether it can go out is
  // asked once, before anything is stored: a card that cannot go out leaves nothing behind.
  AppDelegate* app = AppDelegate::shared();
  if (!app || !app->xmppHelper || !app->xmppHelper->isConnected()) {
    if (failure) failure(kSendFailed);
    return;
  }
  (*message)["status"] = "2";
  (*message)["msgId"] = GameCommon::fieldText(*message, "messageuuid");
  // Status and "msgId" are set before this call so that the stored record carries them. "msgId"
  // equals the "messageuuid" that goes out in the element, which ties the record to what was sent.
  DataStoreManager::storeMyPayloadmsg(*message);
  if (!reSendMsg(message)) {
    // Lost between the question and the hand-over: the receipt watch fails the stored card, which
    // can then be sent again from its bubble.
    if (failure) failure(kSendFailed);
    return;
  }
  // Reached only after the connection took the message, so observers and the success callback
  // don't run for a failed hand-over.
  base::NotificationCenter::defaultCenter().post("my_normalchatmsg", nullptr, *message);
  if (success) success();
}

bool ShareDynamicMsgService::reSendMsg(const base::JsonRef& message) {
  if (!message) return false;
  const std::string msg = GameCommon::fieldText(*message, "msg");
  const std::string uuid = GameCommon::fieldText(*message, "messageuuid");
  const std::string time = GameCommon::fieldText(*message, "time");
  const std::string msgType = GameCommon::fieldText(*message, "msgType");
  const std::string payload = GameCommon::fieldText(*message, "payload");
  const std::string receiver = GameCommon::fieldText(*message, "receiver");
  const std::string domain = shareServiceDefault("domain");
  const std::string from = shareServiceDefault("MyUserId") + domain;
  // No separator is added between id and domain, so the stored "domain" must bring its own. The
  // same holds for the from address.
  const std::string to = receiver + domain;
  (*message)["status"] = "2";
  // An empty payload leaves the key as it was instead of adding an empty one.
  if (!payload.empty()) (*message)["payload"] = payload;
  // Registration comes before the send, so that a receipt arriving at once finds the message
  // tracked. It stays registered when the send returns false.
  MessageAckService::singleton().addMessage(message);
  return sendMessage(msg, time, uuid, from, to, msgType, "text", "chat", payload);
}

// The parameters are all strings and createMes takes them in another order, with time before text
// and fileType before msgType, so the compiler won't notice a swap.
bool ShareDynamicMsgService::sendMessage(const std::string& msg, const std::string& nowTime, const std::string& uuid,
                                         const std::string& from, const std::string& to, const std::string& msgType,
                                         const std::string& fileType, const std::string& type,
                                         const std::string& payload) {
  // Texts go as they are: a message whose text reads "null" keeps it.
  MessageStanza element = MessageService::createMes(nowTime, msg, uuid, from, to, fileType, msgType, type);
  if (!payload.empty()) element.setPayload(payload);
  AppDelegate* app = AppDelegate::shared();
  // True means the helper accepted the element, not that the server has received it; that is the
  // receipt's job.
  return app && app->xmppHelper && app->xmppHelper->sendMessage(element);
}

std::string ShareDynamicMsgService::publicWebHost() {
  const char* host = std::getenv("ZORVI_PUBLIC_WEB_HOST");
  // A variable that is set but empty counts as not set, and the application server's address is
  // used.
  if (host && *host) return host;
  return AppServer::address();
}

std::string ShareDynamicMsgService::getShareUrl(const std::string& msgId) const {
  // The path begins with a slash, so the host should come without one at its end.
  return publicWebHost() + kPostPagePath + "?id=" + msgId;
}

void ShareDynamicMsgService::shareToOther(const std::string& msgId, const std::string& msgTitle,
                                          const std::string& description, const std::string& image,
                                          const std::string& userNickName, int64_t index) {
  const std::string url = getShareUrl(GameCommon::getNewStringWithId(msgId));
  const bool noTitle = GameCommon::isEmtity(msgTitle);
  auto& sharer = ShareToOther::singleton();
  switch (index) {
    case 1: {
      // The brackets are added before the cut and count toward the limit: a title of 98 units just
      // fits with both. Without a title the description stands in, unbracketed.
      const std::string text = noTitle ? description : "《" + msgTitle + "》";
      sharer.shareTosinassWithImageId(image, shareServiceCut(text), description, url);
      break;
    }
    case 2:
    case 5: {
      const std::string title = noTitle ? "分享自" + userNickName + "的动态" : msgTitle;
      // QQ gets an image address resolved from the id, or an empty string if there is none,
      // whereas the other services get the id itself. Indexes 2 and 5 differ only in the final
      // flag.
      const std::string preview = ImageService::getImageString(base::Json(image)).value_or("");
      sharer.onShareToQQPreviewImageURL(shareServiceCut(title), description, url, preview, index == 2);
      break;
    }
    case 3:
    case 4: {
      const std::string title = noTitle ? description : msgTitle;
      // The send call below has no scene argument, so the scene must be chosen first: 1 for index
      // 3, 0 for index 4.
      sharer.changeScene(index == 3 ? 1 : 0);
      sharer.sendAppExtendContent_friendWithImageId(image, shareServiceCut(title), description, url);
      break;
    }
    default:
      break;
  }
}
