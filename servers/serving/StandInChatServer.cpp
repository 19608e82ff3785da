#include "serving/StandInChatServer.h"

#include <algorithm>
#include <chrono>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/ChatFaults.h"
#include "serving/ChatKinds.h"
#include "serving/ChatRoute.h"
#include "serving/ChatWire.h"
#include "serving/DescriptorShare.h"
#include "serving/FieldReader.h"
#include "serving/GroupBook.h"
#include "serving/MessageKeeper.h"
#include "serving/ReceiptSource.h"
#include "serving/ServingStore.h"
#include "serving/WorkLanes.h"

namespace serving {

namespace {

// The message type of a recipient's delivery and read receipts.
constexpr const char* kDeliveryReceiptType = "msgStatus";
// The sign-in answer carries kept messages up to this many bytes; the rest follow it as message
// frames, so a backlog of any size reaches the program in frames it accepts.
constexpr size_t kSignInAnswerBytes = 4 * 1024 * 1024;
// The server on whose work thread a turn runs now (nothing on other threads).
thread_local StandInChatServer* chatServerInTurn = nullptr;

// The id of the message a receipt names ("src_id" of its body), or "" when it names none.
std::string receiptSource(const WireTexts& receipt) {
  const auto& fields = receipt.fields();
  const auto body = fields.find(msg::kBody);
  return body == fields.end() ? std::string() : ReceiptSource::of(body->second);
}

// The receipt with its body naming another message id in place of the one it names.
void renameReceiptSource(WireTexts& receipt, const std::string& id) {
  auto body = base::parseJson(receipt.text(msg::kBody));
  if (!body || !body->is_object()) return;
  (*body)["src_id"] = id;
  receipt.set(msg::kBody, base::toJsonText(*body));
}

// Message times come from the process clock, the one every program of the process reads.
std::string chatServerNowMillis() { return std::to_string(base::nowMs()); }

}  // namespace

StandInChatServer::StandInChatServer(AccountBook& accounts, MessageKeeper& keeper,
                                     GroupBook& groups, std::string domain, uint16_t port)
    : accounts_(accounts),
      keeper_(keeper),
      groups_(groups),
      domain_(std::move(domain)),
      instance_(base::uuidString()) {
  worker_ = std::make_unique<WorkLanes>(
      [this](int lane, std::vector<WorkLanes::Task>& tasks) { runTurn(lane, tasks); },
      WorkLanes::kDefaultTasksPerTurn,
      [this](const std::function<void()>& runTurns) { runRound(runTurns); });
  server_ = std::make_unique<FrameServer>(std::nullopt, port);
  server_->setRecordsFrames(false);
  server_->setLimits(defaultLimits());
  // Heartbeats are answered by the work thread, behind what the frames before them caused.
  server_->setAnswersHeartbeats(false);
  server_->setFrameHandler([this](const FrameServer::Frame& frame) { onFrame(frame); });
  server_->setCloseHandler([this](int connection) {
    postWork(connection, [this, connection] { onClose(connection); });
  });
  // A session that ends takes its chat connection with it.
  accounts_.setSessionsEndedHandler([this](const std::string& userId) {
    postWork(kServerLane, [this, userId] { closeIfSessionEnded(userId); });
  });
}

StandInChatServer::~StandInChatServer() {
  // The work thread ends first (what it runs now still sends through the frame server); frames
  // that arrive meanwhile are not handed over any more.
  {
    // A handler of the frame server's thread that checked stopping_ before has posted by now.
    std::lock_guard lock(workMutex_);
    stopping_ = true;
  }
  accounts_.setSessionsEndedHandler(nullptr);
  // Each thread stops while its pointer still names it (reset() would empty the pointer first):
  // the round the work thread is running goes on to its end and may still reach worker_ (a
  // sign-in first runs what the connection it replaces sent), and a handler of the frame
  // server's thread that is running meanwhile may still send through server_.
  delete worker_.get();
  worker_.release();
  delete server_.get();
  server_.release();
}

uint16_t StandInChatServer::port() const { return server_->port(); }

FrameServer::Limits StandInChatServer::defaultLimits() {
  FrameServer::Limits limits;
  limits.maxConnections = DescriptorShare::connectionCap();
  limits.signInFrameType = kLoginFrame;
  limits.signInFrameMaxSize = 4 * 1024;
  limits.signInDeadline = std::chrono::seconds(5);
  limits.idleTimeout = std::chrono::minutes(3);
  limits.maxQueuedOutput = 64 * 1024 * 1024;
  return limits;
}

void StandInChatServer::setLimits(const FrameServer::Limits& limits) {
  server_->setLimits(limits);
}

int StandInChatServer::closedByLimits() const { return server_->closedByLimits(); }

bool StandInChatServer::isOnline(const std::string& userId) const {
  std::lock_guard lock(mutex_);
  return connectionOfUser_.count(userId) != 0;
}

int StandInChatServer::connectionOf(const std::string& userId) const {
  std::lock_guard lock(mutex_);
  const auto found = connectionOfUser_.find(userId);
  return found == connectionOfUser_.end() ? 0 : found->second;
}

void StandInChatServer::setGroupMembers(const std::string& groupId,
                                        std::vector<std::string> members) {
  groups_.setMembers(groupId, members);
}

std::string StandInChatServer::connectionName(int connection) const {
  return instance_ + "/" + std::to_string(connection);
}

void StandInChatServer::setRelayedHandler(std::function<void(const Relayed&)> handler) {
  std::lock_guard lock(mutex_);
  relayedHandler_ = std::move(handler);
}

void StandInChatServer::setChattedHandler(std::function<void(const std::string&, const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  chattedHandler_ = std::move(handler);
}

void StandInChatServer::setSignedInHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  signedInHandler_ = std::move(handler);
}

void StandInChatServer::reportRelayed(const Relayed& relayed) {
  std::function<void(const Relayed&)> handler;
  std::function<void(const std::string&, const std::string&)> chatted;
  {
    std::lock_guard lock(mutex_);
    handler = relayedHandler_;
    chatted = chattedHandler_;
  }
  // Told once the message is stored, as its sender is.
  if (handler) afterTurn([handler, relayed] { handler(relayed); });
  if (chatted && !relayed.toGroup && relayed.msgType == "normalchat")
    afterTurn([chatted, sender = relayed.sender, to = relayed.to] { chatted(sender, to); });
}

std::string StandInChatServer::groupServerId(const std::string& groupId, int64_t serial) {
  return "group_" + groupId + "_" + std::to_string(serial);
}

void StandInChatServer::postWork(int lane, std::function<void()> task) {
  std::lock_guard lock(workMutex_);
  if (stopping_) return;
  worker_->post(lane, std::move(task));
}

std::string StandInChatServer::addressOf(const std::string& userId) const {
  return userId + "@" + domain_;
}

void StandInChatServer::onFrame(const FrameServer::Frame& frame) {
  if (stopping_) return;
  const size_t cost = frame.body.size() + 64;
  {
    std::lock_guard lock(backlogMutex_);
    size_t& backlog = backlog_[frame.connection];
    if (backlog + cost > kMaxBacklog) {
      backlog_.erase(frame.connection);
      base::log::warn("chat server: a connection sent faster than it is served; closed");
      server_->closeConnection(frame.connection);
      return;
    }
    backlog += cost;
  }
  postWork(frame.connection, [this, frame, cost] {
    handleFrame(frame);
    std::lock_guard lock(backlogMutex_);
    if (auto found = backlog_.find(frame.connection); found != backlog_.end())
      found->second -= std::min(found->second, cost);
  });
}

void StandInChatServer::runRound(const std::function<void()>& runTurns) {
  // The round's writes are one transaction; what it sends goes out once they are stored, so
  // nothing is answered that a crash could still lose. The journal is copied back, when its
  // commit filled it, once the round's frames are handed over.
  const ServingStore::CopyBackAfter copyBack(keeper_.store());
  chatServerInTurn = this;
  const bool stored = keeper_.store().write([&](ServingStore::Work&) {
    runTurns();
    return true;
  });
  chatServerInTurn = nullptr;
  std::vector<AfterRound> outbox;
  outbox.swap(outbox_);
  std::vector<int> lanes;
  lanes.swap(roundLanes_);
  if (!stored) {
    base::log::error("chat server: what connections sent could not be stored; they are closed");
    for (const int lane : lanes) {
      if (lane != kServerLane) server_->closeConnection(lane);
    }
    return;
  }
  // Handed to the frame server's thread as one: a round's frames wake it once.
  server_->sendTogether([this, &outbox] {
    for (AfterRound& after : outbox) {
      if (after.action) {
        after.action();
      } else {
        server_->sendBytesTo(after.connection, std::move(after.frames));
      }
    }
  });
}

void StandInChatServer::runTurn(int lane, std::vector<WorkLanes::Task>& tasks) {
  roundLanes_.push_back(lane);
  for (WorkLanes::Task& task : tasks) task();
}

void StandInChatServer::afterTurn(std::function<void()> action) {
  if (chatServerInTurn == this) {
    outbox_.push_back({std::move(action), 0, {}});
  } else {
    action();
  }
}

void StandInChatServer::sendFrame(int connection, int32_t type, std::string body) {
  if (chatServerInTurn != this) {
    server_->sendFrameTo(connection, type, body);
    return;
  }
  if (outbox_.empty() || outbox_.back().action || outbox_.back().connection != connection)
    outbox_.push_back({nullptr, connection, {}});
  FrameServer::appendFrame(outbox_.back().frames, type, body);
}

void StandInChatServer::closeConnection(int connection) {
  afterTurn([this, connection] { server_->closeConnection(connection); });
}

void StandInChatServer::sendBytesThenClose(int connection, std::string bytes) {
  afterTurn([this, connection, bytes = std::move(bytes)] {
    server_->sendBytesThenClose(connection, bytes);
  });
}

void StandInChatServer::handleFrame(const FrameServer::Frame& frame) {
  switch (frame.type) {
    case kLoginFrame:
      if (auto login = login::decode(frame.body)) {
        signIn(frame.connection, *login);
      } else {
        base::log::warn("chat server: a sign-in frame that is not one; connection closed");
        closeConnection(frame.connection);
      }
      return;
    case kMsgFrame:
      if (auto message = msg::decode(frame.body)) {
        relay(frame.connection, std::move(*message));
      } else {
        sayRepeated(frame.connection, "not a message", "chat server: a message frame that is not one was dropped", true);
      }
      return;
    case kHeartFrame: {
      // Echoed here, behind what was written before. The program sends its next
      // heartbeat only once it has read that echo, so a receipt written before the previous
      // heartbeat arrived is read by now, unless a fault stopped the connection's writes.
      const std::string userId = userOf(frame.connection);
      bool stopped = false;
      std::string token;
      {
        std::lock_guard lock(mutex_);
        stopped = writesStopped_.count(frame.connection) != 0;
        if (auto found = tokenOfConnection_.find(frame.connection); found != tokenOfConnection_.end())
          token = found->second;
      }
      // A session that ended by time ends its connection at the next heartbeat.
      if (!userId.empty() && !accounts_.sessionIsOn(token)) {
        base::log::info("chat server: the session of user " + userId + " has ended; connection closed");
        closeConnection(frame.connection);
        return;
      }
      if (!userId.empty() && !stopped) keeper_.heartbeat(userId, connectionName(frame.connection));
      sendFrame(frame.connection, kHeartFrame, frame.body);
      return;
    }
    default:
      sayRepeated(frame.connection, "frame type", "chat server: frame of type " + std::to_string(frame.type) + " dropped", true);
  }
}

void StandInChatServer::setFaults(ChatFaults* faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

std::string StandInChatServer::userOf(int connection) const {
  std::lock_guard lock(mutex_);
  const auto found = userOfConnection_.find(connection);
  return found == userOfConnection_.end() ? std::string() : found->second;
}

void StandInChatServer::strikeNow(const std::string& userId) {
  int connection = 0;
  ChatFaults* faults = nullptr;
  {
    std::lock_guard lock(mutex_);
    faults = faults_;
    if (auto found = connectionOfUser_.find(userId); found != connectionOfUser_.end())
      connection = found->second;
  }
  if (!faults || connection == 0) return;
  if (faults->take(userId, ChatFault::StallReads)) {
    afterTurn([this, connection] { server_->stopReading(connection); });
  } else if (faults->take(userId, ChatFault::StallWrites)) {
    {
      std::lock_guard lock(mutex_);
      writesStopped_.insert(connection);
    }
    afterTurn([this, connection] { server_->stopWriting(connection); });
  } else if (faults->armed(userId) == ChatFault::RefuseSignIn) {
    closeConnection(connection);  // the sign-in that follows is the one refused
  }
}

bool StandInChatServer::sendTo(int connection, const std::string& userId, int32_t type,
                               const std::string& body, Outgoing what, int64_t keptEntry) {
  ChatFaults* faults = nullptr;
  {
    std::lock_guard lock(mutex_);
    faults = faults_;
  }
  auto written = [&](int64_t entry) {
    if (entry != 0) keeper_.markWritten(entry, connectionName(connection));
  };
  if (faults) {
    if (faults->take(userId, ChatFault::CloseBeforeFrame)) {
      closeConnection(connection);
      return false;
    }
    if (faults->take(userId, ChatFault::CutInsideFrame)) {
      const std::string bytes = FrameServer::frameBytes(type, body);
      sendBytesThenClose(connection, bytes.substr(0, faults->cutPoint(bytes.size())));
      return false;
    }
    if (faults->take(userId, ChatFault::CloseAfterFrame)) {
      sendBytesThenClose(connection, FrameServer::frameBytes(type, body));
      written(keptEntry);
      return true;
    }
    if (what == Outgoing::ServerReceipt && faults->take(userId, ChatFault::DropServerReceipt))
      return false;
    if (what == Outgoing::Delivery && faults->take(userId, ChatFault::AnswerTwice)) {
      sendFrame(connection, type, body);
      sendFrame(connection, type, body);
      written(keptEntry);
      return true;
    }
  }
  std::optional<std::pair<std::string, int64_t>> held;
  bool stopped = false;
  {
    std::lock_guard lock(mutex_);
    stopped = writesStopped_.count(connection) != 0;
    if (auto found = heldDelivery_.find(connection); found != heldDelivery_.end()) {
      held = std::move(found->second);
      heldDelivery_.erase(found);
    } else if (what == Outgoing::Delivery && faults &&
               faults->take(userId, ChatFault::ReorderDeliveries)) {
      heldDelivery_[connection] = {body, keptEntry};
      return false;
    }
  }
  sendFrame(connection, type, body);
  if (held) sendFrame(connection, kMsgFrame, held->first);
  if (stopped) return false;
  written(keptEntry);
  if (held) written(held->second);
  return true;
}

void StandInChatServer::signIn(int connection, const WireTexts& login) {
  const std::string userId = login.text(login::kUser);
  const std::string token = login.text(login::kPassword);
  const std::optional<std::string> owner = accounts_.userOfToken(token);
  ChatFaults* faults = nullptr;
  {
    std::lock_guard lock(mutex_);
    faults = faults_;
  }
  const bool refusedByFault =
      owner && *owner == userId && faults && faults->take(userId, ChatFault::RefuseSignIn);
  // A session older than the one that last held the user's chat does not take it back (a device
  // returning from the background after the user signed in on another): it has ended, and the
  // client learns so, as when the newer one replaced its connection.
  bool superseded = false;
  if (owner && *owner == userId && !refusedByFault) {
    std::string last;
    {
      std::lock_guard lock(mutex_);
      if (auto found = lastTokenOfUser_.find(userId); found != lastTokenOfUser_.end()) last = found->second;
    }
    if (!last.empty() && last != token && accounts_.sessionIsOn(last) && accounts_.sessionIsNewer(last, token)) {
      base::log::info("chat server: user " + userId +
                      " signed in with a session older than the one holding the chat; it has ended");
      accounts_.endSession(token);
      superseded = true;
    }
  }
  if (!owner || *owner != userId || refusedByFault || superseded) {
    // Status 1: the client closes the connection. An ended session is refused the same way.
    base::log::info("chat server: sign-in refused for user \"" + base::log::shortened(userId) +
                    "\"");
    sendBytesThenClose(
        connection, FrameServer::frameBytes(kOfflineMsgFrame, encodeOfflineMsg(1, std::nullopt, {})));
    return;
  }
  // What the connection this one replaces sent before it is handled first, as that connection's.
  if (const int previous = connectionOf(userId); previous != 0 && previous != connection)
    worker_->runWaiting(previous);
  afterTurn([this, connection] { server_->markSignedIn(connection); });
  int replaced = 0;
  std::string replacedToken;
  {
    std::lock_guard lock(mutex_);
    if (auto previous = connectionOfUser_.find(userId); previous != connectionOfUser_.end()) {
      replaced = previous->second;
      replacedToken = tokenOfConnection_[replaced];
      userOfConnection_.erase(replaced);
      tokenOfConnection_.erase(replaced);
      heldDelivery_.erase(replaced);
      writesStopped_.erase(replaced);
    }
    userOfConnection_[connection] = userId;
    tokenOfConnection_[connection] = token;
    connectionOfUser_[userId] = connection;
    lastTokenOfUser_[userId] = token;
  }
  // One connection per user: the newer one wins. A connection of another session (the user signed
  // in on another device, or again) takes the older session with it: that client, which reconnects
  // at once after every loss, would otherwise take the connection back, and the two would push
  // each other off for ever. It learns instead that its session has ended. The same session
  // signing in again (a client back after a loss the server had not noticed) only replaces it.
  if (replaced != 0 && replaced != connection) {
    if (!replacedToken.empty() && replacedToken != token) {
      base::log::info("chat server: user " + userId +
                      " signed in with another session; the one it replaces has ended");
      accounts_.endSession(replacedToken);
    }
    closeConnection(replaced);
  }

  // Everything still unacknowledged or unread, oldest first, and the conversations' messages
  // another home of the user took and this session has not; messages stay kept until their
  // receipts, receipts until a heartbeat on this connection proves them read. What does not fit
  // the answer follows it, in order. What an ended session took is forgotten: it never signs in
  // again.
  for (const std::string& session : keeper_.takingSessions(userId))
    if (session != token && !accounts_.sessionIsOn(session)) keeper_.forgetSession(userId, session);
  const std::vector<WireTexts> kept = keeper_.handOver(userId, token, connectionName(connection));
  std::vector<std::string> bodies;
  std::vector<std::string> following;
  size_t answerBytes = 0;
  for (const WireTexts& message : kept) {
    std::string body = message.encode();
    if (following.empty() && answerBytes + body.size() <= kSignInAnswerBytes) {
      answerBytes += body.size();
      bodies.push_back(std::move(body));
    } else {
      following.push_back(std::move(body));
    }
  }
  const std::string resource = login.text(login::kResource);
  const bool answered = sendTo(
      connection, userId, kOfflineMsgFrame,
      encodeOfflineMsg(0, addressOf(userId) + (resource.empty() ? "" : "/" + resource), bodies),
      Outgoing::SignInAnswer);
  if (answered)
    for (std::string& body : following) sendFrame(connection, kMsgFrame, std::move(body));
  size_t receipts = 0;
  for (const WireTexts& message : kept)
    if (message.text(msg::kMsgType) == "serverAck" ||
        message.text(msg::kMsgType) == kDeliveryReceiptType)
      ++receipts;
  const size_t messages = kept.size() - receipts;
  base::log::info("chat server: user " + userId + " signed in" +
                  (messages == 0 ? "" : ", " + std::to_string(messages) + " kept messages handed over") +
                  (receipts == 0 ? "" : ", " + std::to_string(receipts) + " receipts again") +
                  (following.empty() ? "" : " (" + std::to_string(following.size()) +
                                                " of them behind the answer)"));
  if (faults) {
    const auto armed = faults->armed(userId);
    if (armed == ChatFault::StallReads || armed == ChatFault::StallWrites) strikeNow(userId);
  }
  std::function<void(const std::string&)> signedIn;
  {
    std::lock_guard lock(mutex_);
    signedIn = signedInHandler_;
  }
  if (signedIn) afterTurn([signedIn, userId] { signedIn(userId); });
}

void StandInChatServer::closeIfSessionEnded(const std::string& userId) {
  int connection = 0;
  std::string token;
  {
    std::lock_guard lock(mutex_);
    if (auto found = connectionOfUser_.find(userId); found != connectionOfUser_.end()) {
      connection = found->second;
      token = tokenOfConnection_[connection];
    }
  }
  if (connection == 0 || accounts_.sessionIsOn(token)) return;
  base::log::info("chat server: the session of user " + userId + " has ended; connection closed");
  closeConnection(connection);
}

void StandInChatServer::relay(int connection, WireTexts message) {
  const std::string sender = userOf(connection);
  if (sender.empty()) {
    base::log::warn("chat server: a message before sign-in; connection closed");
    closeConnection(connection);
    return;
  }
  // A session that ended by time relays nothing more: the connection closes first.
  if (!accounts_.sessionIsOn(tokenOf(connection))) {
    base::log::info("chat server: the session of user " + sender + " has ended; connection closed");
    closeConnection(connection);
    return;
  }
  const ChatRoute route = ChatRoute::of(message, domain_, kReceiptSender, kNoticeSender);
  const std::string& recipient = route.to;
  const std::string kind = message.text(msg::kMsgType);
  switch (route.way) {
    case ChatRoute::Way::AnswerToServerReceipt:
      // The program's receipts of the server's receipts end here: the one named was read, and
      // is handed over no more.
      if (kind == kDeliveryReceiptType) {
        const std::string source = receiptSource(message);
        if (!forgetUnkeptReceipt(connection, source)) keeper_.acknowledgeReceipt(sender, source);
      }
      return;
    case ChatRoute::Way::AnswerToServerMessage:
      // A receipt of one of the server's own messages: kept for its recipient no longer.
      if (kind == kDeliveryReceiptType) keeper_.acknowledge(sender, receiptSource(message), tokenOf(connection));
      return;
    case ChatRoute::Way::TooLarge:
      sayRepeated(connection, "too large", "chat server: a message of " + std::to_string(message.encode().size()) +
                  " bytes from user " + sender + " is above the bound; refused", true);
      // A one-to-one message is answered with its recipient's refusal, so that the sender's
      // program marks it failed instead of waiting for it.
      if (route.domain == domain_ && kind != kDeliveryReceiptType && !ChatKinds::isGroupKind(kind) &&
          recipient != AccountBook::kSystemUserId && accounts_.hasUser(recipient))
        sendRefusal(connection, sender, recipient, message.text(msg::kMsgId));
      return;
    case ChatRoute::Way::ReceiptTooLarge:
      sayRepeated(connection, "receipt too large", "chat server: a receipt of " + std::to_string(message.encode().size()) +
                  " bytes from user " + sender + " is above the bound of one; dropped", true);
      return;
    case ChatRoute::Way::ServerOnlyKind:
      sayRepeated(connection, "server kind", "chat server: user " + sender + " sent a message of kind \"" +
                  base::log::shortened(kind) + "\", which only the servers send; dropped", true);
      return;
    case ChatRoute::Way::ToGroup:
      relayToGroup(connection, sender, recipient, std::move(message));
      return;
    case ChatRoute::Way::OtherDomain:
      sayRepeated(connection, "other domain", "chat server: a message to domain \"" + base::log::shortened(route.domain) +
                  "\" was dropped (neither a user's nor a group's)", false);
      return;
    case ChatRoute::Way::GroupKindToUser:
      sayRepeated(connection, "group kind", "chat server: user " + sender + " sent a message of kind \"" +
                  base::log::shortened(kind) + "\" to a user instead of a group; dropped", true);
      return;
    case ChatRoute::Way::ToUser:
      break;
  }
  if (recipient == AccountBook::kSystemUserId) {
    // The system account reads nothing: what is sent to it is answered and kept for nobody. A
    // delivery receipt of one of its messages still releases that message for its recipient.
    if (kind == kDeliveryReceiptType) keeper_.acknowledge(sender, receiptSource(message), tokenOf(connection));
    sendServerReceipt(connection, sender, message.text(msg::kMsgId), keeper_.nextServerId(),
                      kind != kDeliveryReceiptType);
    return;
  }
  if (!accounts_.hasUser(recipient)) {
    sayRepeated(connection, "unknown user", "chat server: a message to unknown user \"" +
                base::log::shortened(recipient) + "\" was dropped", false);
    return;
  }
  // The group fields and the server's own fields of a one-to-one message are the server's to
  // give: a user's would place the message in a group of the recipient's, or spend a group's
  // message id there.
  for (const int field : {msg::kGroupId, msg::kSerialNum, msg::kServerId, msg::kNumber})
    message.erase(field);

  // A delivery receipt: the message it names has reached its recipient (the receipt's sender)
  // and is kept no longer.
  const bool isReceipt = kind == kDeliveryReceiptType;
  const std::string msgId = message.text(msg::kMsgId);
  if (isReceipt) {
    const std::string source = receiptSource(message);
    keeper_.acknowledge(sender, source, tokenOf(connection));
    // The receipt names the message by the id its sender gave it; the sender, told by this
    // server's own receipt, keeps it under the server's id since. It is relayed under that one.
    if (const auto renamed = keeper_.sentBefore(recipient, source)) renameReceiptSource(message, *renamed);
  } else if (const auto known = keeper_.sentBefore(sender, msgId)) {
    // Sent again (a resend, or a repeat after a lost receipt): answered, not relayed twice.
    base::log::info("chat server: a repeated message of user " + sender + " answered again");
    sendServerReceipt(connection, sender, msgId, *known);
    return;
  }

  const std::string serverId = keeper_.nextServerId();
  message.set(msg::kFrom, addressOf(sender));
  message.set(msg::kServerId, serverId);
  // The message's time is the server's: when it took the message, kept with it for a recipient
  // who is away, so that he places it where it was sent and not where he came back.
  message.set(msg::kMsgTime, chatServerNowMillis());

  const int recipientConnection = connectionOf(recipient);
  if (isReceipt) {
    keepAndSendReceipt(recipient, message, Outgoing::Delivery, recipientConnection);
  } else {
    // A message is kept until its receipt, even when its recipient is here now: the connection
    // may fail before the message is stored. One the recipient does not take (he black-listed
    // the sender, or the sender has had his share of the recipient's room) is neither kept nor
    // relayed, and the sender is told so.
    if (refusesFrom(recipient, sender)) {
      sayRepeated(connection, "black-listed", "chat server: user " + recipient + " black-listed user " + sender + "; a message was refused", false);
      sendRefusal(connection, sender, recipient, msgId);
      return;
    }
    // A one-to-one chat stays for the recipient's other homes once one has it.
    if (!keeper_.keep(recipient, message, MessageKeeper::Kind::Message, sender, kind == "normalchat")) {
      sendRefusal(connection, sender, recipient, msgId);
      return;
    }
    keeper_.rememberSent(sender, msgId, serverId);
    if (recipientConnection != 0)
      sendTo(recipientConnection, recipient, kMsgFrame, message.encode(), Outgoing::Delivery);
    reportRelayed({sender, recipient, false, msgId, serverId, message.text(msg::kMsgType),
                   message.text(msg::kBody), message.text(msg::kPayload)});
  }
  // The receipt of a receipt is not kept: nothing waits for it.
  sendServerReceipt(connection, sender, msgId, serverId, !isReceipt);
}

bool StandInChatServer::deliver(const std::string& userId, WireTexts message) {
  if (message.text(msg::kFrom).empty())
    message.set(msg::kFrom, std::string(kNoticeSender) + "@" + domain_);
  if (message.text(msg::kMsgId).empty()) message.set(msg::kMsgId, base::uuidString());
  message.set(msg::kServerId, keeper_.nextServerId());
  message.set(msg::kToUser, addressOf(userId));
  if (message.text(msg::kMsgTime).empty()) message.set(msg::kMsgTime, chatServerNowMillis());
  if (!keeper_.keep(userId, message)) {
    base::log::error("chat server: a server message for user " + userId + " could not be kept");
    return false;
  }
  // Written on the work thread, in order with the connection's other frames; kept already, so
  // a user who is not signed in then gets it at his next sign-in.
  postWork(kServerLane, [this, userId, body = message.encode()] {
    if (const int connection = connectionOf(userId); connection != 0)
      sendTo(connection, userId, kMsgFrame, body, Outgoing::Delivery);
  });
  return true;
}

bool StandInChatServer::deliverInGroup(const std::string& userId, const std::string& groupId,
                                       WireTexts message) {
  if (message.text(msg::kSerialNum).empty() && !groupId.empty())
    message.set(msg::kSerialNum, std::to_string(keeper_.lastGroupSerial(groupId)));
  return deliver(userId, std::move(message));
}

std::string StandInChatServer::nextGroupTextId(const std::string& groupId, int64_t& serial) {
  serial = keeper_.nextGroupSerial(groupId);
  return groupServerId(groupId, serial);
}

bool StandInChatServer::keepGroupLine(const std::string& sender, const std::string& groupId,
                                      const std::string& text, const std::string& payload) {
  const std::vector<std::string> members = groups_.members(groupId);
  if (std::find(members.begin(), members.end(), sender) == members.end()) return false;
  const auto account = accounts_.findByUserId(sender);
  const std::string nickname = account ? FieldReader::field(account->user, "nickname") : std::string();
  const int64_t serial = keeper_.nextGroupSerial(groupId);
  const std::string serverId = groupServerId(groupId, serial);
  WireTexts message;
  message.set(msg::kMsgId, serverId);
  message.set(msg::kServerId, serverId);
  message.set(msg::kFrom, addressOf(sender));
  message.set(msg::kToUser, groupId + "@group." + domain_);
  message.set(msg::kMsgType, "groupchat");
  message.set(msg::kGroupId, groupId);
  message.set(msg::kSerialNum, std::to_string(serial));
  message.set(msg::kMsgTime, chatServerNowMillis());
  // A group text's body names its sender as the program writes it.
  message.set(msg::kBody, base::toJsonText(base::Json{{"userNickName", nickname}, {"content", text}}));
  if (!payload.empty()) message.set(msg::kPayload, payload);
  keeper_.keepGroupHistory(groupId, serial, message);
  bool whole = true;
  for (const std::string& member : members)
    if (member != sender) whole &= keeper_.keep(member, message) != 0;
  return whole;
}

void StandInChatServer::keepAndSendReceipt(const std::string& userId, const WireTexts& receipt,
                                           Outgoing what, int connection) {
  // One that cannot be kept (at the user's bound, said once by the keeper) still goes out now.
  const std::string body = receipt.encode();
  const int64_t entry = keeper_.keepReceipt(userId, receipt, body);
  if (connection != 0) sendTo(connection, userId, kMsgFrame, body, what, entry);
}

void StandInChatServer::relayToGroup(int connection, const std::string& sender,
                                     const std::string& groupId, WireTexts message) {
  const auto dropNotAMember = [&] {
    sayRepeated(connection, "not a member", "chat server: user " + sender + " is not a member of group \"" +
                base::log::shortened(groupId) + "\"; the message was dropped", false);
  };
  // A receipt of a group message: kept for its sender no longer. It takes only what was kept for
  // him, so it counts from one who has left the group since as from a member; nobody else hears
  // of it.
  if (message.text(msg::kMsgType) == kDeliveryReceiptType) {
    keeper_.acknowledge(sender, receiptSource(message), tokenOf(connection));
    return;
  }
  const std::vector<std::string> members = groups_.members(groupId);
  if (std::find(members.begin(), members.end(), sender) == members.end()) return dropNotAMember();
  const std::string msgId = message.text(msg::kMsgId);
  if (const auto known = keeper_.sentBefore(sender, msgId)) {
    base::log::info("chat server: a repeated group message of user " + sender + " answered again");
    sendServerReceipt(connection, sender, msgId, *known);
    return;
  }

  // Every member sees the message under the group's server id, which carries its serial number.
  const int64_t serial = keeper_.nextGroupSerial(groupId);
  const std::string serverId = groupServerId(groupId, serial);
  message.set(msg::kMsgId, serverId);
  message.set(msg::kServerId, serverId);
  message.set(msg::kFrom, addressOf(sender));
  message.set(msg::kGroupId, groupId);
  message.set(msg::kSerialNum, std::to_string(serial));
  message.set(msg::kMsgTime, chatServerNowMillis());
  keeper_.keepGroupHistory(groupId, serial, message);
  const std::string encoded = message.encode();
  for (const std::string& member : members) {
    if (member == sender) continue;
    // A group chat's message stays for each member's other homes once one has it.
    if (!keeper_.keep(member, message, MessageKeeper::Kind::Message, "",
                      message.text(msg::kMsgType) == "groupchat"))
      continue;
    if (const int memberConnection = connectionOf(member); memberConnection != 0)
      sendTo(memberConnection, member, kMsgFrame, encoded, Outgoing::Delivery);
  }
  keeper_.rememberSent(sender, msgId, serverId);
  reportRelayed({sender, groupId, true, msgId, serverId, message.text(msg::kMsgType),
                 message.text(msg::kBody), message.text(msg::kPayload)});
  sendServerReceipt(connection, sender, msgId, serverId);
}

void StandInChatServer::sendServerReceipt(int connection, const std::string& sender,
                                          const std::string& srcId, const std::string& serverId,
                                          bool keep) {
  WireTexts receipt;
  receipt.set(msg::kMsgId, base::uuidString());
  receipt.set(msg::kServerId, serverId);
  receipt.set(msg::kFrom, std::string(kReceiptSender) + "@" + domain_);
  receipt.set(msg::kToUser, addressOf(sender));
  receipt.set(msg::kMsgType, "serverAck");
  receipt.set(msg::kMsgTime, chatServerNowMillis());
  receipt.set(msg::kBody, base::toJsonText(base::Json{{"src_id", srcId}}));
  if (keep) {
    keepAndSendReceipt(sender, receipt, Outgoing::ServerReceipt, connection);
  } else if (sendTo(connection, sender, kMsgFrame, receipt.encode(), Outgoing::ServerReceipt)) {
    std::lock_guard lock(mutex_);
    auto& unkept = unkeptReceipts_[connection];
    if (unkept.size() < kUnkeptReceiptsRemembered) unkept.insert(receipt.text(msg::kMsgId));
  }
}

bool StandInChatServer::forgetUnkeptReceipt(int connection, const std::string& receiptId) {
  std::lock_guard lock(mutex_);
  const auto found = unkeptReceipts_.find(connection);
  return found != unkeptReceipts_.end() && found->second.erase(receiptId) != 0;
}

bool StandInChatServer::refusesFrom(const std::string& recipient, const std::string& sender) const {
  std::function<bool(const std::string&, const std::string&)> blocks;
  {
    std::lock_guard lock(mutex_);
    blocks = blockList_;
  }
  return blocks && blocks(recipient, sender);
}

void StandInChatServer::sendRefusal(int connection, const std::string& sender, const std::string& recipient,
                                    const std::string& srcId) {
  // The recipient's receipt of a message that did not reach him: the sender's program marks the
  // message failed.
  WireTexts receipt;
  receipt.set(msg::kMsgId, base::uuidString());
  receipt.set(msg::kServerId, keeper_.nextServerId());
  receipt.set(msg::kFrom, addressOf(recipient));
  receipt.set(msg::kToUser, addressOf(sender));
  receipt.set(msg::kMsgType, kDeliveryReceiptType);
  receipt.set(msg::kMsgTime, chatServerNowMillis());
  receipt.set(msg::kBody, base::toJsonText(base::Json{{"src_id", srcId}, {"msgStatus", "Delivered"}, {"received", "false"}}));
  keepAndSendReceipt(sender, receipt, Outgoing::Delivery, connection);
}

std::string StandInChatServer::tokenOf(int connection) const {
  std::lock_guard lock(mutex_);
  const auto found = tokenOfConnection_.find(connection);
  return found == tokenOfConnection_.end() ? std::string() : found->second;
}

void StandInChatServer::setBlockList(std::function<bool(const std::string& recipient, const std::string& sender)> blocks) {
  std::lock_guard lock(mutex_);
  blockList_ = std::move(blocks);
}

void StandInChatServer::sayRepeated(int connection, const std::string& kind, const std::string& line,
                                    bool warning) {
  std::string sum;
  {
    std::lock_guard lock(mutex_);
    auto& kinds = unsaid_[connection];
    const auto found = kinds.find(kind);
    if (found != kinds.end()) {
      if (++found->second.count < kRepeatsSummed) return;
      sum = line + " (" + std::to_string(found->second.count) + " more like it on this connection)";
      found->second.count = 0;
    } else {
      kinds[kind] = Unsaid{line, warning, 0};
    }
  }
  const std::string& said = sum.empty() ? line : sum;
  if (warning) {
    base::log::warn(said);
  } else {
    base::log::info(said);
  }
}

void StandInChatServer::onClose(int connection) {
  {
    std::lock_guard lock(backlogMutex_);
    backlog_.erase(connection);
  }
  std::vector<Unsaid> unsaid;
  {
    std::lock_guard lock(mutex_);
    if (const auto found = unsaid_.find(connection); found != unsaid_.end()) {
      for (const auto& [kind, left] : found->second)
        if (left.count > 0) unsaid.push_back(left);
      unsaid_.erase(found);
    }
  }
  for (const Unsaid& left : unsaid) {
    const std::string sum = left.line + " (" + std::to_string(left.count) + " more like it on the connection, now closed)";
    if (left.warning) {
      base::log::warn(sum);
    } else {
      base::log::info(sum);
    }
  }
  std::lock_guard lock(mutex_);
  // A delivery held back dies with its connection; the message is still kept.
  heldDelivery_.erase(connection);
  writesStopped_.erase(connection);
  unkeptReceipts_.erase(connection);
  tokenOfConnection_.erase(connection);
  const auto found = userOfConnection_.find(connection);
  if (found == userOfConnection_.end()) return;
  if (auto user = connectionOfUser_.find(found->second);
      user != connectionOfUser_.end() && user->second == connection)
    connectionOfUser_.erase(user);
  userOfConnection_.erase(found);
}

}  // namespace serving
