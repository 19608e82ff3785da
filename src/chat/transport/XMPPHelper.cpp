#include "chat/transport/XMPPHelper.h"

#include <mutex>
#include <string_view>
#include <thread>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/Jid.h"
#include "chat/transport/OutgoingReceipt.h"
#include "chat/transport/ReceiptsSent.h"
#include "chat/transport/ReconnectModule.h"
#include "io/Reachability.h"
#include "net/NetManager.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

namespace {

// Delivery and read receipts travel as messages of this type.
constexpr const char* kReceiptType = "msgStatus";

std::mutex& messageDispatchMutex() {
  static std::mutex mutex;
  return mutex;
}

XMPPHelper::MessageDispatch& messageDispatch() {
  static XMPPHelper::MessageDispatch dispatch;
  return dispatch;
}

void postOnMain(const char* name) {
  base::Queue::main().async([name] { base::NotificationCenter::defaultCenter().post(name); });
}

// The part of an address before its first "@"; empty when it has none.
std::string_view localPart(std::string_view address) {
  const size_t at = address.find('@');
  return at == std::string_view::npos ? std::string_view() : address.substr(0, at);
}

}  // namespace

void XMPPHelper::setMessageDispatch(MessageDispatch dispatch) {
  std::lock_guard lock(messageDispatchMutex());
  messageDispatch() = std::move(dispatch);
}

XMPPHelper::XMPPHelper() {
  base::NotificationCenter::defaultCenter().addObserver(
      this, io::Reachability::kReachabilityChangedNotification, nullptr,
      [this](const base::Notification& note) { appBecomeActiveWithNet(note); });
}

XMPPHelper::~XMPPHelper() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (addressRetry_) addressRetry_->invalidate();
  if (xmppAutoPing_) xmppAutoPing_->removeDelegate(this);
  if (xmppPing_) xmppPing_->removeDelegate(this);
  if (xmppStream_) xmppStream_->removeDelegate(this);
  // A callback already running on the chat queue finishes before the stream goes.
  if (chatQueue_) chatQueue_->sync([] {});
  xmppStream_.reset();
}

void XMPPHelper::setupStream() {
  if (xmppStream_) return;
  xmppStream_ = std::make_unique<GameXmppStream>();
  chatQueue_ = base::Queue::createSerial("com.dispatch.xmpphelper");
  // The handlers store received messages on this queue.
  DataStoreManager::setIncomingQueue(chatQueue_);
  xmppStream_->addDelegate(static_cast<ChatStreamDelegate*>(this), chatQueue_.get());
  xmppStream_->setEnableBackgroundingOnSocket(true);

  base::Queue* main = &base::Queue::main();
  xmppReconnect_ = std::make_shared<GameXmppReconnect>(main);
  xmppReconnect_->setAutoReconnect(true);
  xmppReconnect_->activate(*xmppStream_);

  // The heartbeat keeps its own queue, so a busy main thread never holds it back; its delegates
  // still hear from it on the main queue.
  xmppAutoPing_ = std::make_shared<AutoPingModule>();
  xmppAutoPing_->activate(*xmppStream_);
  xmppAutoPing_->setPingTimeout(5);
  xmppAutoPing_->setPingInterval(30);
  xmppAutoPing_->setRespondsToQueries(true);
  xmppAutoPing_->addDelegate(this, main);

  xmppPing_ = std::make_shared<PingModule>(main);
  xmppPing_->activate(*xmppStream_);
  xmppPing_->addDelegate(this, main);
}

bool XMPPHelper::isConnected() const { return xmppStream_ && xmppStream_->isConnected(); }

bool XMPPHelper::isConnecting() const { return xmppStream_ && xmppStream_->isConnecting(); }

bool XMPPHelper::isDisconnected() const { return !xmppStream_ || xmppStream_->isDisconnected(); }

bool XMPPHelper::connect() {
  if (!xmppStream_ || !xmppStream_->isDisconnected()) return true;
  if (TempData::sharedInstance().isHaveLogin()) doConnectXmpp();
  return true;
}

void XMPPHelper::doConnectXmpp() {
  base::NotificationCenter::defaultCenter().post("startConnect");
  base::Json request = GameCommon::shareGameCommon().getNetCommomDic();
  request["userid"] = GameCommon::defaultsText("MyUserId");
  request["method"] = "116";
  request["token"] = GameCommon::defaultsText("MyToken");
  std::weak_ptr<bool> alive = alive_;
  RequestForResultManager::singleton().requestResult(
      request,
      [this, alive](const base::Json& entity) {
        if (alive.lock()) connectWithAnswer(entity);
      },
      [this, alive](const base::Json&) {
        if (alive.lock()) addressFailed();
      });
}

void XMPPHelper::addressFailed() {
  base::NotificationCenter::defaultCenter().post("connectFail");
  // A failed ask ends in no disconnect, so nothing else would try again until the user leaves
  // and comes back, or the network changes.
  if (isBackground_ || !TempData::sharedInstance().isHaveLogin() || NetManager::singleton().sessionExpired()) return;
  if (addressRetry_ && addressRetry_->isValid()) return;
  std::weak_ptr<bool> alive = alive_;
  addressRetry_ = base::Timer::scheduled(
      kAddressRetryInterval, false,
      [this, alive](base::Timer&) {
        if (!alive.lock()) return;
        addressRetry_.reset();
        if (!isBackground_) connect();
      },
      &base::Queue::main().runLoop());
}

void XMPPHelper::setIsBackground(bool background) {
  isBackground_ = background;
  if (background && addressRetry_) {
    addressRetry_->invalidate();
    addressRetry_.reset();
  }
}

// On the main queue, with the entity of the answer to "116".
void XMPPHelper::connectWithAnswer(const base::Json& entity) {
  if (!entity.is_object()) {
    addressFailed();
    return;
  }
  const std::string address = GameCommon::fieldText(entity, "address");
  const std::string name = GameCommon::fieldText(entity, "name");
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("host", address);
  defaults.setString("domain", name);
  if (!xmppStream_) return;

  if (auto jid = Jid::parse(GameCommon::defaultsText("MyUserId") + name))
    xmppStream_->setMyJID(*jid);
  else
    base::log::warn("the chat address from the server's answer is not valid");
  // The port after ":" is not used: the stream keeps its own.
  xmppStream_->setHostName(address.substr(0, address.find(':')));
  xmppStream_->connectWithTimeout(-1);
}

void XMPPHelper::disconnect() {
  if (!xmppStream_) return;
  for (int pass = 0; pass < kDisconnectPasses; ++pass) {
    xmppStream_->disconnect();
    std::this_thread::yield();
    if (!xmppStream_->isConnected()) break;
  }
}

namespace {

// A receipt to a peer (delivered, read) is acknowledged by the server under the id of the message
// it answers; a group member's receipt and the answers to the server's own receipts are not.
void noteReceipt(const std::string& to, const std::string& id) {
  static const std::string serverPrefix = std::string(ReceiptsSent::kServerReceiptSender) + "@";
  // A group's domain is the chat domain with "@group." for its "@".
  static const std::string groupMark = Jid::groupDomain("@");
  if (to.rfind(serverPrefix, 0) != 0 && to.find(groupMark) == std::string::npos) ReceiptsSent::note(id);
}

}  // namespace

bool XMPPHelper::sendMessage(const MessageStanza& message) {
  // Not isConnected(): a receipt sent for each of a backlog's messages would wait, every time, for
  // the stream to work through what it was handed before.
  if (!xmppStream_ || !xmppStream_->isConnectedNow()) return false;
  if (message.msgType() == kReceiptType) noteReceipt(message.to(), message.id());
  xmppStream_->sendElement(message);
  return true;
}

bool XMPPHelper::sendReceipt(const OutgoingReceipt& receipt) {
  if (!xmppStream_ || !xmppStream_->isConnectedNow()) return false;
  noteReceipt(receipt.to, receipt.id);
  xmppStream_->sendReceipt(receipt);
  return true;
}

void XMPPHelper::appBecomeActiveWithNet(const base::Notification& notification) {
  // Only the monitor posts this name, with itself as the object.
  const auto* monitor = static_cast<const io::Reachability*>(notification.object);
  if (monitor == nullptr) return;
  if (!monitor->isReachable()) {
    if (isConnected()) disconnect();
  } else if (TempData::sharedInstance().isHaveLogin() && !isConnected()) {
    connect();
  }
}

void XMPPHelper::xmppStreamWillConnect(ChatStream&) { postOnMain("startConnect"); }

void XMPPHelper::xmppStreamDidAuthenticate(ChatStream&) {
  signedInSinceConnect_ = true;
  askedAfterRefusal_ = false;
  postOnMain("connectSuccess");
}

void XMPPHelper::xmppStreamDidDisconnect(ChatStream&, const std::optional<ChatStreamError>& error) {
  if (error)
    base::log::info("chat connection closed: " + error->domain + " " +
                    std::to_string(error->code) + " " + error->localizedDescription);
  postOnMain("Notification_disconnect");
  const bool signedIn = signedInSinceConnect_;
  signedInSinceConnect_ = false;
  if (isBackground_) {
    // The module hears of this disconnect on the main queue and arms itself there. The stream
    // queued that report in the task that reported to us, so a hop through the stream's queue
    // puts the stop behind it.
    std::weak_ptr<bool> alive = alive_;
    xmppStream_->xmppQueue().async([this, alive] {
      base::Queue::main().async([this, alive] {
        if (alive.lock() && xmppReconnect_) xmppReconnect_->stop();
      });
    });
    return;
  }
  if (!TempData::sharedInstance().isHaveLogin()) return;
  if (signedIn) {
    connectAgainOnMain();
    return;
  }
  // A refused sign-in asks for the address once: a session the servers no longer know meets the
  // request gateway's expired-session handling there (the user is asked to sign in again), one
  // they know signs in again. Any other connection that never signed in (closed or silent
  // server, unreachable host), and a refusal after that one, would most likely end the same way
  // again: asking at once would loop as fast as the server answers. The reconnect module, armed
  // by this same disconnect, tries again later and later instead.
  const bool refused = error && error->domain == ChatStreamErrorDomain &&
                       error->code == ChatStreamSignInRefused;
  if (refused && !askedAfterRefusal_) {
    askedAfterRefusal_ = true;
    connectAgainOnMain();
  }
}

// The stream reports on its own queue; the ask for the address, and the "startConnect" the
// screens hear, belong to the main thread.
void XMPPHelper::connectAgainOnMain() {
  std::weak_ptr<bool> alive = alive_;
  base::Queue::main().async([this, alive] {
    if (alive.lock() && !isBackground_ && TempData::sharedInstance().isHaveLogin()) doConnectXmpp();
  });
}

std::optional<base::Json> XMPPHelper::messageDictionary(const MessageStanza& message) {
  // Every message received passes here: its texts are read where the element keeps them and
  // copied once, into the dictionary.
  auto attribute = [&](std::string_view name) {
    const std::string* value = message.findAttribute(name);
    return value ? std::string_view(*value) : std::string_view();
  };
  auto childText = [&](std::string_view name) {
    const XmlElement* child = message.findChild(name);
    return child ? std::string_view(child->text()) : std::string_view();
  };
  const std::string_view id = attribute("id");
  const std::string_view msgType = attribute("msgtype");
  const std::string_view from = attribute("from");
  if (GameCommon::isEmtity(id) && msgType != "newGroupMsgNumber") return std::nullopt;
  if (attribute("type") == "error") return std::nullopt;
  if (GameCommon::isEmtity(from)) return std::nullopt;

  auto orEmpty = [](std::string_view text) {
    return GameCommon::isEmtity(text) ? std::string_view() : text;
  };
  const std::string_view msgTime = attribute("msgTime");
  // The keys go in in the dictionary's own order, each at its end.
  base::Json::object_t dict;
  auto put = [&dict](const char* key, base::Json value) {
    dict.emplace_hint(dict.end(), key, std::move(value));
  };
  put("groupid", orEmpty(attribute("groupid")));
  put("msg", orEmpty(childText("body")));
  put("msgId", id);
  put("msgType", orEmpty(msgType));
  put("number", orEmpty(attribute("number")));
  put("payload", orEmpty(childText("payload")));
  put("sender", localPart(from));
  put("serialnumber", orEmpty(attribute("serialNumber")));
  put("serverid", orEmpty(attribute("server_id")));
  put("time", GameCommon::isEmtity(msgTime) ? base::Json(GameCommon::getCurrentTime())
                                            : base::Json(msgTime));
  put("toId", localPart(attribute("to")));
  return base::Json(std::move(dict));
}

void XMPPHelper::xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza& message) {
  std::optional<base::Json> dict = messageDictionary(message);
  if (!dict) return;
  MessageDispatch dispatch;
  {
    std::lock_guard lock(messageDispatchMutex());
    dispatch = messageDispatch();
  }
  if (dispatch) dispatch(message, *dict);
}

void XMPPHelper::xmppAutoPingDidTimeout(AutoPingModule&) { disconnect(); }

void XMPPHelper::xmppPingDidNotReceivePong(PingModule&, const std::string&, double) {
  disconnect();
}
