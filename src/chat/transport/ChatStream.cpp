#include "chat/transport/ChatStream.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/PostsTogether.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "base/Uuid.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatMessageMapping.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/IqStanza.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/MulticastDelegate.h"
#include "chat/transport/OutgoingReceipt.h"
#include "chat/transport/PresenceStanza.h"
#include "io/DnsSrvResolver.h"
#include "io/SrvResolver.h"
#include "io/TcpSocket.h"

namespace {

constexpr int64_t kTagLoginWrite = 200;
constexpr int64_t kTagElementWrite = 201;

// Bit of the run-time flags that isAuthenticated() reads; the framed sign-in never sets it.
constexpr uint8_t kFlagAuthenticated = 1 << 2;

ChatStreamError streamError(ChatStreamErrorCode code, std::string text = {}) {
  return ChatStreamError{std::string(ChatStreamErrorDomain), code, std::move(text)};
}

ChatStreamError fromSocketError(const io::SocketError& error) {
  return ChatStreamError{std::string(ChatSocketErrorDomain), static_cast<int64_t>(error.code),
                         error.text};
}

ChatStreamError socketError(io::SocketErrorCode code, std::string text) {
  return fromSocketError(io::SocketError{code, std::move(text)});
}

// A message element as it leaves: its id, and its frame, or no frame when the body is beyond
// what a frame carries.
struct EncodedMessage {
  std::string msgId;
  std::optional<std::string> frame;
};

// A message handed to the stream, with the frame its sender built, on its way to the stream's
// queue: one copy of the element for the whole trip.
struct OutgoingMessage {
  MessageStanza message;
  EncodedMessage encoded;
};

// Whether a frame's body is above the bound of one: such a frame is never written.
bool aboveTheBound(const std::string& frame) {
  return frame.size() - kChatFrameHeaderSize > static_cast<size_t>(kChatFrameMaxBodySize);
}

EncodedMessage encodeMsg(ChatMsg msg) {
  std::string frame = encodeChatFrame(msg);
  if (aboveTheBound(frame)) return {std::move(msg.msgId), {}};
  return {std::move(msg.msgId), std::move(frame)};
}

EncodedMessage encodeMessage(const XmlElement& message) {
  return encodeMsg(chatMsgFromMessage(message));
}

// A receipt handed to the stream with its frame, on its way to the stream's queue.
struct OutgoingReceiptFrame {
  OutgoingReceipt receipt;
  EncodedMessage encoded;
};

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool isOn(std::string value) {
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value == "1" || value == "true" || value == "yes" || value == "on";
}

// The stream's state: written on the stream's queue only, and read there or, by isConnectedNow(),
// from any other thread without waiting for the queue.
class PublishedState {
 public:
  PublishedState& operator=(ChatStreamState state) {
    std::lock_guard lock(changing_);
    value_.store(state, std::memory_order_release);
    return *this;
  }
  operator ChatStreamState() const { return value_.load(std::memory_order_acquire); }

  // Runs `write` from any thread if signed in, and keeps the state from changing until it has
  // run: what it hands to the socket goes to the connection that signed in, never to the next.
  template <class Write>
  bool whileConnected(Write&& write) {
    std::lock_guard lock(changing_);
    if (value_.load(std::memory_order_acquire) != STATE_XMPP_CONNECTED) return false;
    write();
    return true;
  }

 private:
  std::atomic<ChatStreamState> value_{STATE_XMPP_DISCONNECTED};
  std::mutex changing_;
};

}  // namespace

// Everything below runs on the stream's queue (the state is also read from elsewhere).
class ChatStream::Core final : public io::TcpSocketDelegate, public io::SrvResolverDelegate {
 public:
  using Delegates = MulticastDelegate<ChatStreamDelegate>;

  Core(ChatStream& owner, const std::shared_ptr<base::Queue>& queue)
      : owner_(owner), queue_(*queue), weakQueue_(queue) {
    socket_ = std::make_unique<io::TcpSocket>(this, &queue_);
  }

  // The socket and the resolver call nobody after this; timers are gone.
  void shutdown() {
    socket_->setDelegate(nullptr, nullptr);
    socket_->disconnect();
    dropServiceLookup();
    endConnectTimeout();
    endSignInTimeout();
  }

  // ---- configuration and state ----

  PublishedState state_;
  std::string hostName_;
  uint16_t hostPort_ = ChatStream::kDefaultPort;
  std::optional<Jid> myJidByClient_;
  std::optional<Jid> myJidByServer_;
  bool backgrounding_ = false;
  bool usesTls_ = isOn(environment(ChatStream::kTlsVariable));
  std::string tlsCaFile_ = environment(ChatStream::kTlsCaFileVariable);
  ChatStream::SrvResolverFactory srvResolverFactory_ = [] {
    return std::make_unique<io::DnsSrvResolver>();
  };
  uint8_t flags_ = 0;
  Delegates delegates_;

  std::optional<Jid> myJid() const { return myJidByServer_ ? myJidByServer_ : myJidByClient_; }

  void setMyJidByClient(const Jid& jid) {
    if (myJidByClient_ == jid) return;
    myJidByClient_ = jid;
    if (!myJidByServer_) didChangeMyJid();
  }

  void setMyJidByServer(const Jid& jid) {
    if (myJidByServer_ == jid) return;
    const std::optional<Jid> old = myJid();
    myJidByServer_ = jid;
    if (old != myJid()) didChangeMyJid();
  }

  void registerModule(const std::shared_ptr<ChatModule>& module) {
    modules_.push_back(module);
    report([module](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamDidRegisterModule(s, *module); });
  }

  // ---- connect and disconnect ----

  bool connect(double timeoutSeconds, ChatStreamError& error) {
    if (state_ != STATE_XMPP_DISCONNECTED) {
      error = streamError(ChatStreamInvalidState,
                          "Attempting to connect while already connected or connecting.");
      return false;
    }
    if (!myJidByClient_) {
      error = streamError(ChatStreamInvalidProperty, "You must set myJID before calling connect.");
      return false;
    }
    report([](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamWillConnect(s); });
    closing_ = false;
    closeError_.reset();
    resetReader();
    connectTimeout_ = timeoutSeconds < 0 ? ChatStream::kDefaultConnectTimeout : timeoutSeconds;
    if (!hostName_.empty()) {
      state_ = STATE_XMPP_CONNECTING;
      if (!connectToHost(hostName_, hostPort_, error)) {
        state_ = STATE_XMPP_DISCONNECTED;
        return false;
      }
      startConnectTimeout(connectTimeout_);
    } else {
      // The look-up has its own limit; the connect time-out starts with the connect after it.
      state_ = STATE_XMPP_RESOLVING_SRV;
      startServiceLookup();
    }
    return true;
  }

  void disconnect() {
    if (state_ == STATE_XMPP_DISCONNECTED) return;
    report([](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamWasToldToDisconnect(s); });
    if (state_ == STATE_XMPP_RESOLVING_SRV) {
      dropServiceLookup();
      endConnectTimeout();
      state_ = STATE_XMPP_DISCONNECTED;
      reportDidDisconnect(std::nullopt);
      return;
    }
    // A disconnect asked for ends the connect too: no further service record is tried.
    dropServiceLookup();
    // The socket queues its did-disconnect on this queue before returning.
    socket_->disconnect();
  }

  // ---- sending ----

  // When the last received messages were handed to the listeners; see lastMessageReceivedAt().
  std::atomic<double> lastMessageAt_{0};

  // Whether a message's frame may go from the sender's thread straight to the socket: no listener
  // filters what is sent or hears of it. Set on the stream's queue as listeners come and go, read
  // from any thread (a listener whose registration is still on its way is not counted yet, as a
  // message sent just before the registration would not be).
  std::atomic<bool> writesDirectly_{true};

  void noteDelegates() {
    writesDirectly_.store(!delegates_.any(&Core::filtersOutgoing) && !delegates_.any(&Core::hearsSent),
                          std::memory_order_release);
  }

  // From a thread other than the stream's queue: hands the frame to the socket at once when
  // signed in and nothing on the queue has to see the message first; false (nothing done) when it
  // must go through the queue.
  bool writeDirectly(const EncodedMessage& encoded) {
    if (!encoded.frame || !writesDirectly_.load(std::memory_order_acquire)) return false;
    return state_.whileConnected([&] { socket_->write(*encoded.frame, kTagElementWrite); });
  }

  // A message with the frame its sender built.
  void sendElement(const OutgoingMessage& outgoing) {
    if (state_ != STATE_XMPP_CONNECTED) {
      failToSendElement(outgoing.message, streamError(ChatStreamInvalidState));
      return;
    }
    sendMessage(outgoing.message, kTagElementWrite, &outgoing.encoded);
  }

  // A receipt with its frame: it goes out as its element would (a listener that filters sees
  // the element, and its frame is built from what comes back).
  void sendReceipt(OutgoingReceiptFrame& outgoing) {
    if (state_ != STATE_XMPP_CONNECTED) {
      failToSendElement(outgoing.receipt.element(), streamError(ChatStreamInvalidState));
      return;
    }
    if (delegates_.any(&Core::filtersOutgoing)) {
      sendMessage(outgoing.receipt.element(), kTagElementWrite, nullptr);
      return;
    }
    if (!writeFrame(std::move(outgoing.encoded), kTagElementWrite)) return;
    if (!delegates_.any(&Core::hearsSent)) return;
    report([message = outgoing.receipt.element()](ChatStreamDelegate& d, ChatStream& s) {
      d.xmppStreamDidSendMessage(s, message);
    }, &Core::hearsSent);
  }

  // Any element; a message's frame is built here.
  void sendElement(const XmlElement& element) {
    if (state_ != STATE_XMPP_CONNECTED) {
      failToSendElement(element, streamError(ChatStreamInvalidState));
      return;
    }
    const std::string& name = element.name();
    if (name == IqStanza::kName) {
      sendIq(IqStanza(element), kTagElementWrite);
    } else if (name == MessageStanza::kName) {
      sendMessage(MessageStanza(element), kTagElementWrite, nullptr);
    } else {
      // Neither presences nor other elements fit into a frame; they go out as XML text.
      socket_->write(element.compactString(), kTagElementWrite);
    }
  }

 private:
  // ---- socket callbacks ----

  // The stream keeps no count of its writes.
  bool hearsWrites() const override { return false; }

  void didConnect(const std::string& host, uint16_t port) override {
    if (state_ != STATE_XMPP_CONNECTING) return;
    endConnectTimeout();
    if (backgrounding_) {
      // A desktop socket keeps running whatever the application does.
      base::log::debug("chat stream: socket keeps running in the background");
    }
    base::log::info("chat stream: connected to " + host + ":" + std::to_string(port) +
                    (usesTls_ ? " over TLS" : ""));
    report([](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamSocketDidConnect(s); });
    dropServiceLookup();
    startNegotiation();
  }

  void didRead(const std::string& bytes) override {
    if (closing_ || (state_ != STATE_XMPP_OPENING && state_ != STATE_XMPP_CONNECTED)) return;
    // A read may hold a whole backlog: its lines go out together.
    base::log::Burst burst;
    base::log::payload("chat stream: read ", bytes);
    logMessageFrameSize(bytes);
    decoder_.append(bytes);
    messagesInRead_ = 0;
    reading_ = true;
    while (!closing_) {
      // The frame's bytes stay in the reader until the next call: decoded where they lie.
      std::optional<ChatFrameView> frame = decoder_.nextView();
      if (!frame) break;
      dispatchFrame(*frame);
    }
    reading_ = false;
    reportReceived();
    // The messages of a read are told one by one at debug only, and together here.
    if (messagesInRead_ > 0)
      base::log::info("chat stream: " + std::to_string(messagesInRead_) + " message(s) received");
    notePendingHead(bytes);
    if (!closing_ && decoder_.isBroken()) {
      base::log::warn("excetion");
      closeWithError(streamError(ChatStreamDecodeFailed,
                                 "The chat server sent bytes that are not a frame."));
    }
  }

  void didDisconnect(const std::optional<io::SocketError>& error) override {
    if (state_ != STATE_XMPP_CONNECTING && state_ != STATE_XMPP_OPENING &&
        state_ != STATE_XMPP_CONNECTED) {
      return;
    }
    std::optional<ChatStreamError> reported = closeError_;
    if (!reported && error) reported = fromSocketError(*error);
    endConnectTimeout();
    // A service record that could not be reached: the next one, if any, is tried instead.
    if (!closing_ && state_ == STATE_XMPP_CONNECTING && srvResults_ &&
        srvResultsIndex_ + 1 < srvResults_->size()) {
      base::log::info("chat stream: service record " + std::to_string(srvResultsIndex_ + 1) +
                      " not reached" + (reported ? ": " + reported->localizedDescription : ""));
      ++srvResultsIndex_;
      tryNextSrvResult();
      return;
    }
    endSignInTimeout();
    state_ = STATE_XMPP_DISCONNECTED;
    myJidByServer_.reset();
    dropServiceLookup();
    flags_ = 0;
    resetReader();
    closing_ = false;
    closeError_.reset();
    reportDidDisconnect(reported);
  }

  // ---- service-record look-up ----

  void srvResolverDidResolve(io::SrvResolver& sender,
                             const std::vector<io::SrvRecord>& records) override {
    if (&sender != srvResolver_.get() || state_ != STATE_XMPP_RESOLVING_SRV) return;
    base::log::info("chat stream: " + std::to_string(records.size()) + " service record(s) for " +
                    myJidByClient_->domain());
    srvResults_ = records;
    srvResultsIndex_ = 0;
    state_ = STATE_XMPP_CONNECTING;
    tryNextSrvResult();
  }

  void srvResolverDidFail(io::SrvResolver& sender, const io::SrvError& error) override {
    if (&sender != srvResolver_.get() || state_ != STATE_XMPP_RESOLVING_SRV) return;
    base::log::info("chat stream: no service record for " + myJidByClient_->domain() + " (" +
                    error.text + "), trying the domain itself");
    srvResults_.reset();
    srvResultsIndex_ = 0;
    state_ = STATE_XMPP_CONNECTING;
    tryNextSrvResult();
  }

  // From the current record on, connects to the first whose connect starts; when none does, or
  // there are no records, to the domain itself. When nothing starts the stream is disconnected.
  void tryNextSrvResult() {
    ChatStreamError error;
    if (srvResults_) {
      for (; srvResultsIndex_ < srvResults_->size(); ++srvResultsIndex_) {
        const io::SrvRecord& record = (*srvResults_)[srvResultsIndex_];
        if (connectToHost(record.target, record.port, error)) {
          startConnectTimeout(connectTimeout_);
          return;
        }
      }
      srvResults_.reset();
    }
    if (connectToHost(myJidByClient_->domain(), hostPort_, error)) {
      startConnectTimeout(connectTimeout_);
      return;
    }
    endConnectTimeout();
    state_ = STATE_XMPP_DISCONNECTED;
    dropServiceLookup();
    reportDidDisconnect(error);
  }

  void dropServiceLookup() {
    if (srvResolver_) srvResolver_->stop();
    srvResolver_.reset();
    srvResults_.reset();
    srvResultsIndex_ = 0;
  }

  // ---- connecting ----

  bool connectToHost(const std::string& host, uint16_t port, ChatStreamError& error) {
    socket_->setTls(usesTls_ ? std::optional(io::TlsSettings{tlsCaFile_}) : std::nullopt);
    if (std::optional<io::SocketError> refused = socket_->connect(host, port, -1)) {
      error = fromSocketError(*refused);
      return false;
    }
    return true;
  }

  void startServiceLookup() {
    dropServiceLookup();
    const std::string serviceName =
        std::string(ChatStream::kSrvServicePrefix) + myJidByClient_->domain();
    base::log::info("chat stream: no host name, looking up " + serviceName);
    srvResolver_ = srvResolverFactory_();
    srvResolver_->start(serviceName, ChatStream::kSrvLookupTimeout, this, &queue_);
  }

  void startConnectTimeout(double seconds) {
    if (seconds < 0 || connectTimer_) return;
    connectTimer_ = base::Timer::scheduled(
        seconds, false, [this](base::Timer&) { doConnectTimeout(); }, &queue_.runLoop());
  }

  void endConnectTimeout() {
    if (connectTimer_) connectTimer_->invalidate();
    connectTimer_.reset();
  }

  void doConnectTimeout() {
    endConnectTimeout();
    if (state_ == STATE_XMPP_DISCONNECTED) return;
    report([](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamConnectDidTimeout(s); });
    const ChatStreamError timedOut =
        socketError(io::SocketErrorCode::ConnectTimedOut, "Connect operation timed out");
    if (state_ == STATE_XMPP_RESOLVING_SRV) {
      dropServiceLookup();
      state_ = STATE_XMPP_DISCONNECTED;
      reportDidDisconnect(timedOut);
      return;
    }
    closeWithError(timedOut);
  }

  // ---- sign-in ----

  void startNegotiation() {
    base::UserDefaults& defaults = base::UserDefaults::standard();
    ChatLogin login;
    login.server = myJidByClient_ ? myJidByClient_->domain() : std::string(ChatStream::kDefaultDomain);
    login.user = defaults.stringForKey("MyUserId").value_or("");
    login.password = defaults.stringForKey("MyToken").value_or("");
    login.resource = std::string(ChatStream::kResource);
    login.resv1 = login.resv2 = login.resv3 = std::string();
    base::log::info("chat stream: sign-in server=" + login.server + " user=" + login.user +
                    " password=" + base::log::maskSecret(login.password) +
                    " resource=" + login.resource);
    socket_->write(encodeChatFrame(login), kTagLoginWrite);
    state_ = STATE_XMPP_OPENING;
    report([](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamDidStartNegotiation(s); });
    startSignInTimeout();
  }

  // The sign-in answer has to be complete within the time-out; a silent server, a partial
  // answer or other frames in its place all end in the same close.
  void startSignInTimeout() {
    endSignInTimeout();
    signInTimer_ = base::Timer::scheduled(
        ChatStream::kSignInTimeout, false,
        [this](base::Timer&) {
          signInTimer_.reset();
          if (state_ != STATE_XMPP_OPENING || closing_) return;
          base::log::warn("chat stream: no sign-in answer within the time-out");
          closeWithError(socketError(io::SocketErrorCode::ReadTimedOut, "Read operation timed out"));
        },
        &queue_.runLoop());
  }

  void endSignInTimeout() {
    if (signInTimer_) signInTimer_->invalidate();
    signInTimer_.reset();
  }

  void handleSignInAnswer(const ChatOfflineMsgView& answer) {
    if (answer.status != 0) {
      base::log::warn("chat stream: sign-in refused, status " + std::to_string(answer.status));
      closeWithError(streamError(ChatStreamSignInRefused,
                                 "The chat server refused the sign-in (status " +
                                     std::to_string(answer.status) + ")."));
      return;
    }
    const std::string jidText(answer.jid.value_or(""));
    base::log::debug("------>>>Xmpp登录成功--->>>" + jidText);
    endSignInTimeout();
    if (std::optional<Jid> jid = Jid::parse(jidText)) setMyJidByServer(*jid);
    state_ = STATE_XMPP_CONNECTED;
    report([](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamDidAuthenticate(s); });
    for (const ChatMsgView& msg : answer.msg) detailMsg(msg);
  }

  // ---- reading ----

  void resetReader() {
    decoder_.reset();
    pendingHead_.clear();
  }

  // The debug line of a message frame at the start of a read's chunk: its body size and the
  // chunk's length less the header. A frame held over from earlier reads begins the chunk when
  // its last byte comes.
  void logMessageFrameSize(const std::string& bytes) {
    if (!base::log::isEnabled(base::log::Level::Debug)) return;
    const size_t held = decoder_.pendingSize();
    std::string head = pendingHead_ + bytes.substr(0, kChatFrameHeaderSize);
    if (head.size() < kChatFrameHeaderSize) return;
    head.resize(kChatFrameHeaderSize);
    const std::optional<ChatFrameHeader> header = decodeChatFrameHeader(head);
    if (!header || header->type != static_cast<int32_t>(ChatFrameType::Msg) || header->size < 0)
      return;
    const size_t chunk = held + bytes.size();
    if (held > 0 && chunk < kChatFrameHeaderSize + static_cast<size_t>(header->size)) return;
    base::log::debug("b_size --->>" + std::to_string(header->size) + "--data.length---" +
                     std::to_string(chunk - kChatFrameHeaderSize));
  }

  // Keeps the first header bytes of the frame the reader holds after this read.
  void notePendingHead(const std::string& bytes) {
    const size_t pending = decoder_.pendingSize();
    if (pending == 0) {
      pendingHead_.clear();
    } else if (pending <= bytes.size()) {
      pendingHead_ = bytes.substr(bytes.size() - pending, kChatFrameHeaderSize);
    } else if (pendingHead_.size() < kChatFrameHeaderSize) {
      pendingHead_ += bytes.substr(0, kChatFrameHeaderSize - pendingHead_.size());
    }
  }

  void dispatchFrame(const ChatFrameView& frame) {
    switch (static_cast<ChatFrameType>(frame.type)) {
      case ChatFrameType::OfflineMsg:
        if (auto answer = decodeChatOfflineMsgView(frame.body)) {
          handleSignInAnswer(*answer);
          return;
        }
        break;
      case ChatFrameType::Msg:
        if (auto msg = decodeChatMsgView(frame.body)) {
          detailMsg(*msg);
          return;
        }
        break;
      case ChatFrameType::Heart:
        if (auto heart = decodeChatHeart(frame.body)) {
          base::log::debug("收到心跳反馈-->>" + heart->time);
          receiveIq(IqStanza::result(heart->time));
          return;
        }
        break;
      default:
        base::log::debug("chat stream: dropped a frame of type " + std::to_string(frame.type));
        return;
    }
    // The header was sound, so the reader is still on a frame boundary: skip this body only.
    base::log::warn("excetion");
  }

  void detailMsg(const ChatMsgView& msg) {
    ++messagesInRead_;
    if (base::log::isEnabled(base::log::Level::Debug)) {
      base::log::debug(std::string("detailMsgMessageId --->>").append(msg.msgId));
      if (msg.msgType == "newGroupMsgNumber") base::log::debug("");
    }
    base::log::payload("---->>", msg.payload.value_or(""));
    receiveMessage(messageFromChatMsg(msg));
  }

  void receiveIq(const IqStanza& iq) {
    passIncoming<IqStanza>(iq, &ChatStreamDelegate::xmppStreamWillReceiveIQ, willReceiveIqQueue_,
                           &Core::continueReceiveIq);
  }

  void receiveMessage(MessageStanza message) {
    if (!delegates_.any(&Core::filtersIncoming)) {
      queueReceived(std::move(message));
      return;
    }
    runFilters<MessageStanza>(message, 0, &ChatStreamDelegate::xmppStreamWillReceiveMessage,
                              willReceiveMessageQueue_, &Core::continueReceiveMessage,
                              delegates_.targets(&Core::filtersIncoming));
  }

  void continueReceiveIq(const IqStanza& iq, int64_t) {
    report([iq](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamDidReceiveIQ(s, iq); });
  }

  // The messages of one read are told together, in one call to each listener's queue that hands
  // them over one by one: a backlog of thousands is a task for each listener and each
  // kMessagesToldTogether of them, not thousands.
  // Anything else the stream reports meanwhile is told after them (see report()).
  void continueReceiveMessage(const MessageStanza& message, int64_t) { queueReceived(message); }

  void queueReceived(MessageStanza message) {
    if (!received_) received_ = std::make_shared<std::vector<MessageStanza>>();
    received_->push_back(std::move(message));
    // A long read (a backlog) is told in groups as it is decoded: the listeners begin on the
    // first while the stream decodes the rest.
    if (!reading_ || received_->size() >= ChatStream::kMessagesToldTogether) reportReceived();
  }

  void reportReceived() {
    if (!received_) return;
    auto messages = std::move(received_);
    received_.reset();
    lastMessageAt_.store(base::now(), std::memory_order_release);
    ChatStream* owner = &owner_;
    delegates_.invoke(
        [owner, messages = std::shared_ptr<const std::vector<MessageStanza>>(std::move(messages))](
            ChatStreamDelegate& d) {
          // What the listener gives to other queues for them leaves together at the end.
          base::PostsTogether together;
          for (const MessageStanza& message : *messages) d.xmppStreamDidReceiveMessage(*owner, message);
        },
        &Core::hearsReceived);
  }

  // ---- writing ----

  void sendIq(const IqStanza& iq, int64_t tag) {
    passOutgoing<IqStanza>(iq, tag, &ChatStreamDelegate::xmppStreamWillSendIQ, willSendIqQueue_,
                           &Core::continueSendIq);
  }

  // A message no listener filters goes out as the frame its sender built; one that filters may
  // change it, so its frame is built from what comes back.
  void sendMessage(const MessageStanza& message, int64_t tag, const EncodedMessage* encoded) {
    if (encoded && !delegates_.any(&Core::filtersOutgoing)) {
      writeMessage(message, *encoded, tag);
      return;
    }
    runFilters<MessageStanza>(message, tag, &ChatStreamDelegate::xmppStreamWillSendMessage,
                              willSendMessageQueue_, &Core::continueSendMessage,
                              delegates_.targets(&Core::filtersOutgoing));
  }

  // Only ping queries leave as frames: a heartbeat whose time is the ping's id. A ping addressed
  // to someone is answered here without writing anything.
  void continueSendIq(const IqStanza& iq, int64_t tag) {
    if (!iq.hasPing()) return;
    if (!iq.to().empty()) {
      base::log::debug("asdadasdas");
      receiveIq(IqStanza::result(iq.id(), iq.to()));
      return;
    }
    socket_->write(encodeChatFrame(ChatHeart{iq.id()}), tag);
    report([iq](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamDidSendIQ(s, iq); });
  }

  void continueSendMessage(const MessageStanza& message, int64_t tag) {
    writeMessage(message, encodeMessage(message), tag);
  }

  // False when the message is beyond what a frame carries.
  bool writeFrame(const EncodedMessage& encoded, int64_t tag) {
    if (!encoded.frame) {
      base::log::warn("chat stream: message too large to send, id " + encoded.msgId);
      return false;
    }
    socket_->write(*encoded.frame, tag);
    return true;
  }

  // The same, handing the frame itself to the socket.
  bool writeFrame(EncodedMessage&& encoded, int64_t tag) {
    if (!encoded.frame) return writeFrame(encoded, tag);
    socket_->write(std::move(*encoded.frame), tag);
    return true;
  }

  void writeMessage(const MessageStanza& message, const EncodedMessage& encoded, int64_t tag) {
    if (!writeFrame(encoded, tag)) return;
    // Every message passes here: its element is kept for the listeners only when one hears.
    if (!delegates_.any(&Core::hearsSent)) return;
    report([message](ChatStreamDelegate& d, ChatStream& s) {
      d.xmppStreamDidSendMessage(s, message);
    }, &Core::hearsSent);
  }

  void failToSendElement(const XmlElement& element, const ChatStreamError& error) {
    if (element.name() == IqStanza::kName) {
      report([iq = IqStanza(element), error](ChatStreamDelegate& d, ChatStream& s) {
        d.xmppStreamDidFailToSendIQ(s, iq, error);
      });
    } else if (element.name() == MessageStanza::kName) {
      report([message = MessageStanza(element), error](ChatStreamDelegate& d, ChatStream& s) {
        d.xmppStreamDidFailToSendMessage(s, message, error);
      });
    }
  }

  // ---- filter passes ----

  template <class Element>
  using Filter = std::optional<Element> (ChatStreamDelegate::*)(ChatStream&, const Element&);
  template <class Element>
  using Continuation = void (Core::*)(const Element&, int64_t);

  // Without filtering listeners the element goes on at once. Otherwise it passes them one at a
  // time on the filter queue (each asked on its own queue) and comes back only if the stream is
  // still signed in.
  template <class Element>
  void runFilters(const Element& element, int64_t tag, Filter<Element> filter,
                  const std::shared_ptr<base::Queue>& filterQueue, Continuation<Element> next,
                  std::vector<Delegates::Target> targets) {
    if (targets.empty()) {
      (this->*next)(element, tag);
      return;
    }
    ChatStream* owner = &owner_;
    filterQueue->async([this, owner, element, tag, filter, next, targets = std::move(targets),
                        weakQueue = weakQueue_] {
      std::optional<Element> current = element;
      for (const Delegates::Target& target : targets) {
        target.queue->sync([&] { current = (target.delegate->*filter)(*owner, *current); });
        if (!current) return;
      }
      if (std::shared_ptr<base::Queue> queue = weakQueue.lock()) {
        queue->async([this, element = std::move(*current), tag, next] {
          if (state_ == STATE_XMPP_CONNECTED) (this->*next)(element, tag);
        });
      }
    });
  }

  template <class Element>
  void passOutgoing(const Element& element, int64_t tag, Filter<Element> filter,
                    const std::shared_ptr<base::Queue>& filterQueue, Continuation<Element> next) {
    if (!delegates_.any(&Core::filtersOutgoing)) {
      (this->*next)(element, tag);
      return;
    }
    runFilters(element, tag, filter, filterQueue, next, delegates_.targets(&Core::filtersOutgoing));
  }

  template <class Element>
  void passIncoming(const Element& element, Filter<Element> filter,
                    const std::shared_ptr<base::Queue>& filterQueue, Continuation<Element> next) {
    if (!delegates_.any(&Core::filtersIncoming)) {
      (this->*next)(element, 0);
      return;
    }
    runFilters(element, 0, filter, filterQueue, next, delegates_.targets(&Core::filtersIncoming));
  }

  // ---- helpers ----

  void report(std::function<void(ChatStreamDelegate&, ChatStream&)> call,
              const std::function<bool(const ChatStreamDelegate&)>& hears = nullptr) {
    // Messages received before this are told first.
    reportReceived();
    ChatStream* owner = &owner_;
    delegates_.invoke([owner, call = std::move(call)](ChatStreamDelegate& d) { call(d, *owner); },
                      hears);
  }

  static bool hearsSent(const ChatStreamDelegate& d) { return d.hearsSentMessages(); }
  static bool filtersOutgoing(const ChatStreamDelegate& d) { return d.filtersOutgoing(); }
  static bool filtersIncoming(const ChatStreamDelegate& d) { return d.filtersIncoming(); }
  static bool hearsReceived(const ChatStreamDelegate& d) { return d.hearsReceivedMessages(); }

  void reportDidDisconnect(const std::optional<ChatStreamError>& error) {
    if (error) {
      base::log::info("chat stream: disconnected: " + error->localizedDescription);
    } else {
      base::log::info("chat stream: disconnected");
    }
    report([error](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamDidDisconnect(s, error); });
  }

  void didChangeMyJid() {
    base::NotificationCenter::defaultCenter().post("ChatStreamDidChangeMyJID", &owner_);
    report([](ChatStreamDelegate& d, ChatStream& s) { d.xmppStreamDidChangeMyJID(s); });
  }

  // Closes the connection and reports `error` when the socket's did-disconnect arrives. Nothing
  // more of the connection's bytes is read meanwhile.
  void closeWithError(const ChatStreamError& error) {
    closing_ = true;
    closeError_ = error;
    socket_->disconnect();
  }

  ChatStream& owner_;
  base::Queue& queue_;
  std::weak_ptr<base::Queue> weakQueue_;
  std::unique_ptr<io::TcpSocket> socket_;
  std::shared_ptr<base::Queue> willSendIqQueue_ = base::Queue::createSerial("xmpp.willSendIq");
  std::shared_ptr<base::Queue> willSendMessageQueue_ =
      base::Queue::createSerial("xmpp.willSendMessage");
  std::shared_ptr<base::Queue> willReceiveIqQueue_ = base::Queue::createSerial("xmpp.willReceiveIq");
  std::shared_ptr<base::Queue> willReceiveMessageQueue_ =
      base::Queue::createSerial("xmpp.willReceiveMessage");
  std::shared_ptr<base::Timer> connectTimer_;
  std::shared_ptr<base::Timer> signInTimer_;
  // The time-out of the connect under way, for each service record tried.
  double connectTimeout_ = ChatStream::kDefaultConnectTimeout;
  // From the start of a look-up until the socket connects or the stream disconnects.
  std::unique_ptr<io::SrvResolver> srvResolver_;
  std::optional<std::vector<io::SrvRecord>> srvResults_;
  size_t srvResultsIndex_ = 0;
  ChatFrameDecoder decoder_;
  // The messages the read being handled held (its sign-in answer's backlog included).
  size_t messagesInRead_ = 0;
  // While a read is handled: the messages it brought, not told yet.
  bool reading_ = false;
  std::shared_ptr<std::vector<MessageStanza>> received_;
  // Up to a header's worth of the first bytes of the frame the decoder holds.
  std::string pendingHead_;
  // Set while a close the stream started itself is on its way; what its report carries.
  bool closing_ = false;
  std::optional<ChatStreamError> closeError_;
  std::vector<std::shared_ptr<ChatModule>> modules_;
};

// ---- ChatStream ----

ChatStream::ChatStream() {
  queue_ = base::Queue::createSerial("xmpp");
  core_ = std::make_unique<Core>(*this, queue_);
}

ChatStream::~ChatStream() {
  queue_->sync([this] { core_->shutdown(); });
  queue_.reset();
  core_.reset();
}

base::Queue& ChatStream::xmppQueue() { return *queue_; }

namespace {

// Runs at once on the stream's queue, else queued there.
void runOnQueue(base::Queue& queue, std::function<void()> task) {
  if (queue.isCurrent()) {
    task();
  } else {
    queue.async(std::move(task));
  }
}

}  // namespace

std::string ChatStream::hostName() const {
  std::string result;
  queue_->sync([&] { result = core_->hostName_; });
  return result;
}

void ChatStream::setHostName(std::string hostName) {
  runOnQueue(*queue_, [core = core_.get(), hostName = std::move(hostName)] {
    core->hostName_ = hostName;
  });
}

uint16_t ChatStream::hostPort() const {
  uint16_t result = 0;
  queue_->sync([&] { result = core_->hostPort_; });
  return result;
}

void ChatStream::setHostPort(uint16_t port) {
  runOnQueue(*queue_, [core = core_.get(), port] { core->hostPort_ = port; });
}

std::optional<Jid> ChatStream::myJID() const {
  std::optional<Jid> result;
  queue_->sync([&] { result = core_->myJid(); });
  return result;
}

void ChatStream::setMyJID_setByClient(const Jid& jid) {
  runOnQueue(*queue_, [core = core_.get(), jid] { core->setMyJidByClient(jid); });
}

void ChatStream::setMyJID_setByServer(const Jid& jid) {
  runOnQueue(*queue_, [core = core_.get(), jid] { core->setMyJidByServer(jid); });
}

bool ChatStream::enableBackgroundingOnSocket() const {
  bool result = false;
  queue_->sync([&] { result = core_->backgrounding_; });
  return result;
}

void ChatStream::setEnableBackgroundingOnSocket(bool enable) {
  runOnQueue(*queue_, [core = core_.get(), enable] { core->backgrounding_ = enable; });
}

void ChatStream::setSrvResolverFactory(SrvResolverFactory factory) {
  if (!factory) return;
  runOnQueue(*queue_, [core = core_.get(), factory = std::move(factory)] {
    core->srvResolverFactory_ = factory;
  });
}

bool ChatStream::usesTls() const {
  bool result = false;
  queue_->sync([&] { result = core_->usesTls_; });
  return result;
}

void ChatStream::setUsesTls(bool on) {
  runOnQueue(*queue_, [core = core_.get(), on] { core->usesTls_ = on; });
}

std::string ChatStream::tlsCaFile() const {
  std::string result;
  queue_->sync([&] { result = core_->tlsCaFile_; });
  return result;
}

void ChatStream::setTlsCaFile(std::string path) {
  runOnQueue(*queue_, [core = core_.get(), path = std::move(path)] { core->tlsCaFile_ = path; });
}

std::any ChatStream::tag() const {
  std::lock_guard lock(tagMutex_);
  return tag_;
}

void ChatStream::setTag(std::any tag) {
  std::any old;
  std::lock_guard lock(tagMutex_);
  old = std::exchange(tag_, std::move(tag));
}

ChatStreamState ChatStream::state() const {
  ChatStreamState result = STATE_XMPP_DISCONNECTED;
  queue_->sync([&] { result = core_->state_; });
  return result;
}

bool ChatStream::isConnectedNow() const { return core_->state_ == STATE_XMPP_CONNECTED; }

double ChatStream::lastMessageReceivedAt() const {
  return core_->lastMessageAt_.load(std::memory_order_acquire);
}

bool ChatStream::isDisconnected() const { return state() == STATE_XMPP_DISCONNECTED; }
bool ChatStream::isConnecting() const { return state() == STATE_XMPP_CONNECTING; }
bool ChatStream::isConnected() const { return state() == STATE_XMPP_CONNECTED; }

bool ChatStream::isAuthenticated() const {
  bool result = false;
  queue_->sync([&] { result = (core_->flags_ & kFlagAuthenticated) != 0; });
  return result;
}

void ChatStream::addDelegate(const std::shared_ptr<ChatStreamDelegate>& delegate,
                             base::Queue* queue) {
  runOnQueue(*queue_, [core = core_.get(), delegate, queue] {
    core->delegates_.add(delegate, queue);
    core->noteDelegates();
  });
}

void ChatStream::addDelegate(ChatStreamDelegate* delegate, base::Queue* queue) {
  runOnQueue(*queue_, [core = core_.get(), delegate, queue] {
    core->delegates_.add(delegate, queue);
    core->noteDelegates();
  });
}

void ChatStream::removeDelegate(ChatStreamDelegate* delegate) {
  queue_->sync([&] {
    core_->delegates_.remove(delegate);
    core_->noteDelegates();
  });
}

bool ChatStream::connectWithTimeout(double timeoutSeconds, ChatStreamError* error) {
  bool started = false;
  ChatStreamError failure;
  queue_->sync([&] { started = core_->connect(timeoutSeconds, failure); });
  if (!started && error) *error = failure;
  return started;
}

void ChatStream::disconnect() {
  queue_->sync([this] { core_->disconnect(); });
}

void ChatStream::sendElement(const XmlElement& element) {
  // A message's frame is built here, on the sender's thread: the stream's queue, which also reads
  // the connection, only writes it, or (signed in, no listener to see it first) the frame goes
  // from here straight to the socket, without waiting for a turn of the queue.
  if (element.name() == MessageStanza::kName) {
    EncodedMessage encoded = encodeMessage(element);
    if (!queue_->isCurrent() && core_->writeDirectly(encoded)) return;
    auto outgoing = std::make_shared<const OutgoingMessage>(
        OutgoingMessage{MessageStanza(element), std::move(encoded)});
    runOnQueue(*queue_, [core = core_.get(), outgoing = std::move(outgoing)] {
      core->sendElement(*outgoing);
    });
    return;
  }
  runOnQueue(*queue_, [core = core_.get(), element] { core->sendElement(element); });
}

void ChatStream::sendReceipt(OutgoingReceipt receipt) {
  // Framed here, on the sender's thread, as a message element is; the task that sends it runs
  // once and hands the frame on to the socket.
  EncodedMessage encoded{{}, receipt.frame()};
  if (aboveTheBound(*encoded.frame)) {
    encoded.msgId = base::trimWhitespace(receipt.id);
    encoded.frame.reset();
  }
  auto outgoing = std::make_shared<OutgoingReceiptFrame>(
      OutgoingReceiptFrame{std::move(receipt), std::move(encoded)});
  runOnQueue(*queue_, [core = core_.get(), outgoing = std::move(outgoing)] {
    core->sendReceipt(*outgoing);
  });
}

void ChatStream::registerModule(std::shared_ptr<ChatModule> module) {
  if (!module) return;
  runOnQueue(*queue_, [core = core_.get(), module = std::move(module)] {
    core->registerModule(module);
  });
}

std::string ChatStream::generateUUID() { return base::uuidString(); }
