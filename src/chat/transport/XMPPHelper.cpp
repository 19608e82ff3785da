#include "chat/transport/XMPPHelper.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/BaseHandler.h"
#include "chat/dispatch/MessageHandlerFactory.h"
#include "chat/dispatch/ServerAckHandler.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/ReconnectModule.h"
#include "net/RequestForResultManager.h"

namespace {

std::string defaultsText(const std::string& key) {
  return base::UserDefaults::standard().stringForKey(key).value_or("");
}

void postOnMain(const char* name) {
  base::Queue::main().async([name] { base::NotificationCenter::defaultCenter().post(name); });
}

// The part of an address before its first "@"; empty when it has none.
std::string localPart(const std::string& address) {
  const size_t at = address.find('@');
  return at == std::string::npos ? std::string() : address.substr(0, at);
}

}  // namespace

XMPPHelper::XMPPHelper() {
  base::NotificationCenter::defaultCenter().addObserver(
      this, std::string(kReachabilityChangedNotification), nullptr,
      [this](const base::Notification& note) { appBecomeActiveWithNet(note); });
}

XMPPHelper::~XMPPHelper() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  cancelRetry();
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
  xmppStream_->addDelegate(static_cast<ChatStreamDelegate*>(this), chatQueue_.get());
  xmppStream_->setEnableBackgroundingOnSocket(true);

  base::Queue* main = &base::Queue::main();
  xmppReconnect_ = std::make_shared<GameXmppReconnect>(main);
  xmppReconnect_->setAutoReconnect(true);
  xmppReconnect_->activate(*xmppStream_);

  xmppAutoPing_ = std::make_shared<AutoPingModule>(main);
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
  request["userid"] = defaultsText("MyUserId");
  request["method"] = "116";
  request["token"] = defaultsText("MyToken");
  std::weak_ptr<bool> alive = alive_;
  RequestForResultManager::singleton().requestResult(
      request,
      [this, alive](const base::Json& entity) {
        if (alive.lock()) connectWithAnswer(entity);
      },
      [alive](const base::Json&) {
        if (alive.lock()) base::NotificationCenter::defaultCenter().post("connectFail");
      });
}

// On the main queue, with the entity of the answer to "116".
void XMPPHelper::connectWithAnswer(const base::Json& entity) {
  if (!entity.is_object()) {
    base::NotificationCenter::defaultCenter().post("connectFail");
    return;
  }
  const std::string address = GameCommon::fieldText(entity, "address");
  const std::string name = GameCommon::fieldText(entity, "name");
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("host", address);
  defaults.setString("domain", name);
  if (!xmppStream_) return;

  if (auto jid = Jid::parse(defaultsText("MyUserId") + name))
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

bool XMPPHelper::sendMessage(const MessageStanza& message) {
  if (!isConnected()) return false;
  xmppStream_->sendElement(message);
  return true;
}

void XMPPHelper::appBecomeActiveWithNet(const base::Notification& notification) {
  const base::Json& info = notification.userInfo;
  int64_t status = 0;
  if (info.is_object() && info.contains("status")) {
    const base::Json& value = info["status"];
    if (value.is_number()) status = value.get<int64_t>();
    else if (value.is_string()) status = std::strtoll(value.get<std::string>().c_str(), nullptr, 10);
  }
  if (status == 0) {
    if (isConnected()) disconnect();
  } else if (TempData::sharedInstance().isHaveLogin() && !isConnected()) {
    connect();
  }
}

void XMPPHelper::setIsBackground(bool background) {
  isBackground_ = background;
  if (background) cancelRetry();
}

void XMPPHelper::xmppStreamWillConnect(ChatStream&) { postOnMain("startConnect"); }

void XMPPHelper::xmppStreamDidAuthenticate(ChatStream&) {
  signedInSinceConnect_ = true;
  failedConnects_ = 0;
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
    failedConnects_ = 0;
    doConnectXmpp();
    return;
  }
  // The connection ended before signing in (refused sign-in, unreachable host): come back
  // later, each time twice as late, instead of asking again at once.
  ++failedConnects_;
  const double delay =
      std::min(kMaxRetryDelay, kFirstRetryDelay * std::pow(2.0, std::min(failedConnects_, 16) - 1));
  std::weak_ptr<bool> alive = alive_;
  base::Queue::main().async([this, alive, delay] {
    if (alive.lock()) scheduleRetry(delay);
  });
}

void XMPPHelper::scheduleRetry(double delay) {
  if (isBackground_) return;
  cancelRetry();
  std::weak_ptr<bool> alive = alive_;
  retryTimer_ = base::Timer::scheduled(
      delay, false,
      [this, alive](base::Timer&) {
        if (!alive.lock() || isBackground_) return;
        connect();
      },
      &base::Queue::main().runLoop());
}

void XMPPHelper::cancelRetry() {
  if (retryTimer_) retryTimer_->invalidate();
  retryTimer_.reset();
}

std::optional<base::Json> XMPPHelper::messageDictionary(const MessageStanza& message) {
  const std::string id = message.id();
  const std::string msgType = message.msgType();
  const std::string from = message.from();
  if (GameCommon::isEmtity(id) && msgType != "newGroupMsgNumber") return std::nullopt;
  if (message.type() == "error") return std::nullopt;
  if (GameCommon::isEmtity(from)) return std::nullopt;

  auto orEmpty = [](const std::string& text) {
    return GameCommon::isEmtity(text) ? std::string() : text;
  };
  const std::string msgTime = message.msgTime();
  base::Json dict = base::Json::object();
  dict["msg"] = orEmpty(message.body());
  dict["sender"] = localPart(from);
  dict["msgId"] = id;
  dict["time"] = GameCommon::isEmtity(msgTime) ? GameCommon::getCurrentTime() : msgTime;
  dict["msgType"] = orEmpty(msgType);
  dict["toId"] = localPart(message.to());
  dict["payload"] = orEmpty(message.payload());
  dict["groupid"] = orEmpty(message.groupId());
  dict["serverid"] = orEmpty(message.serverId());
  dict["number"] = orEmpty(message.number());
  dict["serialnumber"] = orEmpty(message.serialNumber());
  return dict;
}

void XMPPHelper::xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza& message) {
  std::optional<base::Json> dict = messageDictionary(message);
  if (!dict) return;
  if ((*dict)["sender"] == "messageack")
    ServerAckHandler::sharedServerAckHandler()->onMessage(message, *dict);
  std::optional<std::string> msgtype;
  if (const std::string* value = message.findAttribute("msgtype")) msgtype = *value;
  MessageHandlerFactory::getMessageHandler(msgtype)->onMessage(message, *dict);
}

void XMPPHelper::xmppAutoPingDidTimeout(AutoPingModule&) { disconnect(); }

void XMPPHelper::xmppPingDidNotReceivePong(PingModule&, const std::string&, double) {
  disconnect();
}
