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
//                           tracker watching it, then the frame):  sending <message id> <ns>
// Printed as things happen:
//   received <message id> <ns>   a message frame was read off the connection and decoded (a
//                                listener of the stream on a queue of its own)
//   stored <message id> <ns>     a received message was stored and announced ("my_normalchatmsg")
//   delivered <message id> <ns>  an own message's row became "3"
// The end of the input ends the program.

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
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

// Notes when each chat message comes off the connection.
class ArrivalListener final : public ChatStreamDelegate {
 public:
  void xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza& message) override {
    if (message.msgType() != "normalchat") return;
    latencyPeerSay("received " + message.id() + " " + std::to_string(latencyPeerNanos()));
  }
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
  center.addObserver(&observer, "my_normalchatmsg", nullptr, [](const base::Notification& note) {
    latencyPeerSay("stored " + GameCommon::fieldText(note.userInfo, "msgId") + " " +
                   std::to_string(latencyPeerNanos()));
  });
  std::set<std::string> delivered;
  center.addObserver(&observer, "messageAck", nullptr, [&](const base::Notification& note) {
    const std::string id = GameCommon::fieldText(note.userInfo, "src_id");
    if (GameCommon::fieldText(note.userInfo, "msgState") != "3" || !delivered.insert(id).second)
      return;
    // The server's receipt comes first and gives the server's id, which the peer's own receipt
    // of the same message names: that one is not told again.
    if (const std::string serverId = GameCommon::fieldText(note.userInfo, "serverId"); !serverId.empty())
      delivered.insert(serverId);
    latencyPeerSay("delivered " + id + " " + std::to_string(latencyPeerNanos()));
  });

  AppDelegate delegate;
  // The chat connection hands what it receives to chat's dispatch, as the launch connects it.
  ServiceConnections::connectAll();
  delegate.xmppHelper = std::make_shared<XMPPHelper>();
  delegate.xmppHelper->setupStream();
  delegate.xmppHelper->xmppStream()->setHostPort(static_cast<uint16_t>(std::atoi(argv[1])));
  auto arrivals = std::make_shared<ArrivalListener>();
  auto arrivalQueue = base::Queue::createSerial("bench.arrivals");
  delegate.xmppHelper->xmppStream()->addDelegate(arrivals, arrivalQueue.get());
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
          latencyPeerSay("sending " + uuid + " " + std::to_string(start));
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
