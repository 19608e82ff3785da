#include "chat/dispatch/ServerAckHandler.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "chat/transport/ReceiptsSent.h"
#include "store/DataStoreManager.h"

namespace {

std::mutex& stepWatcherMutex() {
  static std::mutex mutex;
  return mutex;
}

ServerAckHandler::StepWatcher& stepWatcher() {
  static ServerAckHandler::StepWatcher watcher;
  return watcher;
}

// Whether a watcher is set: without one, a receipt passes its steps without taking the lock.
std::atomic<bool> gStepWatched{false};

// The id a receipt's body names when the body is written as the server writes its own,
// {"src_id":"<id>"}, with an id of printable ASCII but quotes and backslashes: such a text reads as
// the object holding that id alone. Nothing for any other text, which is parsed.
std::optional<std::string_view> plainSourceId(std::string_view body) {
  constexpr std::string_view kHead = R"({"src_id":")";
  constexpr std::string_view kTail = R"("})";
  if (body.size() < kHead.size() + kTail.size() || !body.starts_with(kHead) ||
      !body.ends_with(kTail))
    return std::nullopt;
  const std::string_view id = body.substr(kHead.size(), body.size() - kHead.size() - kTail.size());
  return base::isPlainJsonText(id) ? std::optional<std::string_view>(id) : std::nullopt;
}

}  // namespace

void ServerAckHandler::setStepWatcher(StepWatcher watcher) {
  std::lock_guard lock(stepWatcherMutex());
  gStepWatched.store(static_cast<bool>(watcher), std::memory_order_release);
  stepWatcher() = std::move(watcher);
}

void ServerAckHandler::stepReached(Step step) {
  if (!gStepWatched.load(std::memory_order_acquire)) return;
  StepWatcher watcher;
  {
    std::lock_guard lock(stepWatcherMutex());
    watcher = stepWatcher();
  }
  if (watcher) watcher(step);
}

std::shared_ptr<ServerAckHandler> ServerAckHandler::sharedServerAckHandler() {
  static const std::shared_ptr<ServerAckHandler> instance(new ServerAckHandler());
  return instance;
}

void ServerAckHandler::referMsgDbState(const std::string& msgId, const std::string& state) {
  DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId(msgId, state);
}

void ServerAckHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const std::string sender = GameCommon::fieldText(dict, "sender");
  const std::string msgId = GameCommon::fieldText(dict, "msgId");
  // Only the server signs its receipts with this sender; a user's message of this kind is
  // acknowledged and otherwise ignored.
  if (sender != kServerReceiptSender) {
    feedBackMessage(sender, msgId, "normal");
    return;
  }
  // The server keeps its receipt until it has the answer: the answer goes out only once what the
  // receipt says is stored. A receipt whose save failed stays unanswered and comes again.
  stepReached(Step::ToStore);
  if (!storeReceipt(dict)) return;
  stepReached(Step::ToAnswer);
  feedBackMessage(sender, msgId, "normal");
}

bool ServerAckHandler::storeReceipt(const base::Json& dict) {
  // The server may quote the body with single quotes.
  std::string body = GameCommon::fieldText(dict, "msg");
  std::replace(body.begin(), body.end(), '\'', '"');
  const std::string serverId = GameCommon::fieldText(dict, "serverid");

  // Every receipt of ours is acknowledged with one of these: the usual body is read without
  // making its object, which only the announcement below needs.
  const std::optional<std::string_view> plainId = plainSourceId(body);
  base::Json receipt;
  std::string srcId;
  if (plainId) {
    srcId = GameCommon::getNewStringWithId(*plainId);
  } else {
    receipt = base::parseJson(body).value_or(base::Json());
    if (!receipt.is_object()) return true;
    srcId = GameCommon::fieldText(receipt, "src_id");
  }
  if (srcId.empty()) return true;
  // The acknowledgement of a receipt of ours (delivered, read): it names a message we received,
  // whose row and open chat keep their state and id.
  if (ReceiptsSent::take(srcId)) return true;
  if (plainId) receipt = base::Json{{"src_id", std::string(*plainId)}};

  receipt["msgState"] = "3";
  // The status and the server's id in one save.
  if (!DataStoreManager::refreshNormalMessageOrGroupMessageStatusAndIdWithId(srcId, "3", serverId))
    return false;
  if (!serverId.empty()) receipt["serverId"] = serverId;
  base::Queue::main().async([receipt = std::move(receipt)] {
    base::NotificationCenter::defaultCenter().post("messageAck", nullptr, receipt);
  });
  return true;
}
