// One user's chat program for the message latency benchmark: the real connection owner,
// dispatch, store, receipts and send tracker on the real clock, its main run loop running
// freely. The benchmark runs two, each with its own home and store, and reads the moments they
// print (steady-clock nanoseconds, the same clock for every process of the machine).
//
//   zorvi_bench_latency_peer <chat port> <user id> <session token>
//
// The environment gives a fresh home folder (ZORVI_HOME). Commands, one a line on standard input:
//   connect                 starts the chat connection; prints "online" once signed in
//   send <user id> <text>   sends a text as the chat screen does (its row stored "sending", the
//                           tracker watching it, then the frame)
// Printed once a message's way is over (the moments in them are taken as things happen):
//   sending <message id> <ns>    when the send began; told just before its "delivered"
//   delivered <message id> <ns>  an own message's row became "3" (the server's receipt)
//   received <message id> <ns>   a message frame was read off the connection and decoded (a
//                                listener of the stream on the stream's queue); told just before
//                                its "stored"
//   stored <message id> <ns>     a received message was stored and announced ("my_normalchatmsg")
//   receipt <message id> <ns>    the peer's delivery receipt of an own message was applied
// The end of the input ends the program.

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <chrono>
#include <functional>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/ChatStreamDelegate.h"
#include "chat/transport/MessageStanza.h"
#include "chat/transport/KKSendMessageManager.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/XMPPHelper.h"
#include "store/DataStoreManager.h"
#include "wiring/ServiceConnections.h"

namespace {

std::mutex latencyPeerOutput;

int64_t latencyPeerNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void latencyPeerSay(const std::string& line) {
  std::lock_guard lock(latencyPeerOutput);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The moments are told once a message's way is over, not as they are taken: a line written (and
// read by the benchmark) while the message is still on its way would wake threads of its own
// beside the ones measured.

// When each own message was sent, until it is told delivered; main thread only.
std::map<std::string, int64_t> sendingMoments;

// Notes when each chat message comes off the connection, on the stream's own queue (a turn of
// that queue right after the read, no thread of its own to wake), until it is told stored.
class ArrivalListener final : public ChatStreamDelegate {
 public:
  // Only arrivals: the program's own listeners hear nothing of what is sent either.
  bool hearsSentMessages() const override { return false; }
  void xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza& message) override {
    if (message.msgType() != "normalchat") return;
    const int64_t now = latencyPeerNanos();
    std::lock_guard lock(mutex_);
    // Told stored before this turn came (never seen so far): told now.
    if (late_.erase(message.id()) != 0) {
      latencyPeerSay("received " + message.id() + " " + std::to_string(now));
      return;
    }
    moments_[message.id()] = now;
  }
  // The moment the message arrived, taken out; nothing when it is not noted yet (it is told
  // when it is).
  std::optional<int64_t> take(const std::string& id) {
    std::lock_guard lock(mutex_);
    const auto found = moments_.find(id);
    if (found == moments_.end()) {
      late_.insert(id);
      return std::nullopt;
    }
    const int64_t moment = found->second;
    moments_.erase(found);
    return moment;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, int64_t> moments_;
  std::set<std::string> late_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[1]) <= 0 || std::atoi(argv[1]) > 65535) {
    std::fprintf(stderr, "usage: %s <chat port> <user id> <session token>\n", argv[0]);
    return 2;
  }
  const std::string userId = argv[2];
  base::RunLoop& mainLoop = base::RunLoop::main();
  mainLoop.markDriven();
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", userId);
  defaults.setString("MyToken", argv[3]);
  DataStoreManager::setDefaultDataBase(userId, "LocalStore");
  MessageAckService::singleton();

  auto& center = base::NotificationCenter::defaultCenter();
  int observer = 0;
  auto arrivals = std::make_shared<ArrivalListener>();
  center.addObserver(&observer, "my_normalchatmsg", nullptr, [arrivals](const base::Notification& note) {
    const int64_t now = latencyPeerNanos();
    const std::string id = GameCommon::fieldText(note.userInfo, "msgId");
    if (const std::optional<int64_t> arrived = arrivals->take(id))
      latencyPeerSay("received " + id + " " + std::to_string(*arrived));
    latencyPeerSay("stored " + id + " " + std::to_string(now));
  });
  std::set<std::string> delivered;
  // The server's id of each own message told delivered, for the peer's receipt that names it.
  std::map<std::string, std::string> ownIdOfServerId;
  center.addObserver(&observer, "messageAck", nullptr, [&](const base::Notification& note) {
    const std::string id = GameCommon::fieldText(note.userInfo, "src_id");
    if (GameCommon::fieldText(note.userInfo, "msgState") != "3") return;
    // The server's receipt comes first and gives the server's id, which the peer's own receipt
    // of the same message names: that one is told as "receipt".
    if (const auto found = ownIdOfServerId.find(id); found != ownIdOfServerId.end()) {
      latencyPeerSay("receipt " + found->second + " " + std::to_string(latencyPeerNanos()));
      ownIdOfServerId.erase(found);
      return;
    }
    if (!delivered.insert(id).second) return;
    const int64_t now = latencyPeerNanos();
    if (const std::string serverId = GameCommon::fieldText(note.userInfo, "serverId"); !serverId.empty())
      ownIdOfServerId[serverId] = id;
    if (const auto sent = sendingMoments.find(id); sent != sendingMoments.end()) {
      latencyPeerSay("sending " + id + " " + std::to_string(sent->second));
      sendingMoments.erase(sent);
    }
    latencyPeerSay("delivered " + id + " " + std::to_string(now));
  });

  AppDelegate delegate;
  // The chat connection hands what it receives to chat's dispatch, as the launch connects it.
  ServiceConnections::connectAll();
  delegate.xmppHelper = std::make_shared<XMPPHelper>();
  delegate.xmppHelper->setupStream();
  delegate.xmppHelper->xmppStream()->setHostPort(static_cast<uint16_t>(std::atoi(argv[1])));
  delegate.xmppHelper->xmppStream()->addDelegate(arrivals,
                                                 &delegate.xmppHelper->xmppStream()->xmppQueue());
  AppDelegate::setShared(&delegate);

  std::thread([&mainLoop, &delegate, userId] {
    std::string line;
    while (std::getline(std::cin, line)) {
      mainLoop.post([line, &delegate, userId, &mainLoop] {
        const size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (command == "connect") {
          delegate.xmppHelper->connect();
          // Signed in: the connection owner reports it on the main loop's next turns.
          auto poll = std::make_shared<std::function<void()>>();
          *poll = [poll, &delegate, &mainLoop] {
            if (delegate.xmppHelper->isConnected()) {
              latencyPeerSay("online");
              *poll = nullptr;
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            mainLoop.post(*poll);
          };
          mainLoop.post(*poll);
        } else if (command == "send") {
          const size_t gap = rest.find(' ');
          const std::string to = rest.substr(0, gap);
          const std::string text = gap == std::string::npos ? "" : rest.substr(gap + 1);
          const int64_t start = latencyPeerNanos();
          auto& sender = KKSendMessageManager::singleton();
          const std::string uuid = GameCommon::shareGameCommon().uuid();
          const std::string nowTime = GameCommon::getCurrentTime();
          const std::string domain =
              base::UserDefaults::standard().stringForKey("domain").value_or("");
          base::JsonRef record = base::makeJsonRef(
              sender.createMsgDictionarys(text, nowTime, uuid, "2", "you", to, "normalchat"));
          sender.addNewMessageToTable(*record, "normal");
          MessageAckService::singleton().addMessage(record);
          sender.sendMessage(text, nowTime, uuid, userId + domain, to + domain, "normalchat",
                             "text", "chat", "", "normal", nullptr, nullptr);
          sendingMoments[uuid] = start;
        }
      });
    }
    mainLoop.post([&mainLoop] { mainLoop.stop(); });
  }).detach();

  mainLoop.run();
  delegate.xmppHelper->disconnect();
  base::drainAllLoops();
  std::fflush(stdout);
  std::_Exit(0);
}
