// A signed-in chat client for the soak: the real connection owner, dispatch, store, receipts and
// send tracker, on a virtual clock of its own that moves only when told. The soak runs two, one
// for each user, each with its own home and store. Launched again on a home a killed run left, it
// watches again the own messages that run left sending, as the program's launch does.
//
//   zorvi_soak_peer_client <chat port> <user id> <session token> <clock start>
//
// The environment gives a fresh home folder (ZORVI_HOME) and the application server
// (ZORVI_APP_SERVER). Commands, one a line on standard input; every answer ends with "done":
//   connect                  starts the chat connection
//   send <user id> <text>    sends a text as the chat screen does (its row first, "sending"):
//                              sent <message id>
//   group <group id> <text>  sends a group text as the group sender does:
//                              sent <message id>, or "sent -" when nothing went out or was stored
//   advance <seconds>        moves the clock, timer by timer, letting every queue finish
//   state                    lets every queue finish: state <1 when signed in, else 0>
//   badge <user id> <group id>  the unread counts of the two conversations and the messages
//                              stored from others in each:
//                              badge <unread> <stored> <group unread> <group stored>
//   report                   every stored message, how often each received one was announced,
//                            and the database check:
//                              row <common|group> <message id> <sender> <status>
//                              shown <message id> <times>
//                              integrity <result>
//   reconnect                ends the chat connection and starts it again
//   resend <user id> <group id>  resends every own message of the two conversations still
//                            failed ("0") as the chat screen's resend does: resent <count>
//   stop <to-store|to-answer>  at the first server receipt that reaches the step (about to be
//                            stored, or stored and about to be answered) lets what was handed
//                            to the connection before go out, prints "stopped <step>" and
//                            stands still there until it is killed
//   quit                     ends the program (so does the end of the input)

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/ServerAckHandler.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/KKSendMessageManager.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/XMPPHelper.h"
#include "db/Context.h"
#include "db/Predicate.h"
#include "db/Record.h"
#include "io/IoThread.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "wiring/ServiceConnections.h"

namespace {

void say(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

std::string defaultsText(const std::string& key) {
  return base::UserDefaults::standard().stringForKey(key).value_or("");
}

// The earliest fire date of a timer on a loop some thread runs.
std::optional<double> nextFireDate() {
  std::optional<double> next;
  base::RunLoop::forEachLoop([&](base::RunLoop& loop) {
    if (!loop.isDriven()) return;
    const std::optional<double> date = loop.nextFireDate();
    if (date && (!next || *date < *next)) next = date;
  });
  return next;
}

void advance(base::VirtualClock& clock, double seconds) {
  const double target = base::now() + seconds;
  base::drainAllLoops();
  int dueAgain = 0;
  for (std::optional<double> next = nextFireDate(); next && *next <= target;
       next = nextFireDate()) {
    // A timer that stays due turn after turn has no thread to fire it.
    if (*next > base::now())
      dueAgain = 0;
    else if (++dueAgain > 100)
      break;
    clock.advance(std::max(0.0, *next - base::now()));
    base::drainAllLoops();
  }
  clock.advance(std::max(0.0, target - base::now()));
  base::drainAllLoops();
}

class Peer {
 public:
  explicit Peer(const std::string& userId) : userId_(userId) {
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {"my_normalchatmsg", "my_groupchatmsg"}) {
      center.addObserver(this, name, nullptr, [this](const base::Notification& note) {
        std::lock_guard lock(mutex_);
        ++shown_[GameCommon::fieldText(note.userInfo, "msgId")];
      });
    }
    center.addObserver(this, "meSendGroupChatMessage", nullptr,
                       [this](const base::Notification& note) {
                         lastGroupSend_ = GameCommon::fieldText(note.userInfo, "messageuuid");
                       });
  }

  // The chat screen's order: the row is stored ("sending"), the tracker watches it, and then it
  // goes out; when it cannot go out the tracker fails it.
  std::string send(const std::string& to, const std::string& text) {
    auto& sender = KKSendMessageManager::singleton();
    const std::string uuid = GameCommon::shareGameCommon().uuid();
    const std::string nowTime = GameCommon::getCurrentTime();
    const std::string domain = defaultsText("domain");
    base::JsonRef record = base::makeJsonRef(
        sender.createMsgDictionarys(text, nowTime, uuid, "2", "you", to, "normalchat"));
    sender.addNewMessageToTable(*record, "normal");
    MessageAckService::singleton().addMessage(record);
    sender.sendMessage(text, nowTime, uuid, userId_ + domain, to + domain, "normalchat", "text",
                       "chat", "", "normal", nullptr, nullptr);
    return uuid;
  }

  std::string sendToGroup(const std::string& groupId, const std::string& text) {
    lastGroupSend_.clear();
    KKSendMessageManager::singleton().sendGroupChatTextMsg(text, groupId);
    return lastGroupSend_.empty() ? "-" : lastGroupSend_;
  }

  // Read in one transaction: a message that arrives meanwhile counts in both or in neither.
  void badge(const std::string& peerId, const std::string& groupId) {
    int64_t unread = 0;
    int64_t stored = 0;
    int64_t groupUnread = 0;
    int64_t groupStored = 0;
    store::saveNow([&](db::Context& context) {
      const auto row = context.findFirst(
          "DSThumbMsgs", store::same("sender", peerId) && store::same("msgType", "normalchat"));
      const auto groupRow = context.findFirst(
          "DSThumbMsgs", store::same("groupId", groupId) &&
                             store::same("msgType", "groupchat") &&
                             store::same("sayHiType", "1"));
      unread = row ? store::unreadCount(row->text("unRead")) : 0;
      groupUnread = groupRow ? store::unreadCount(groupRow->text("unRead")) : 0;
      stored = context.count("DSCommonMsgs", store::same("sender", peerId));
      groupStored = context.count("DSGroupMsgs", store::same("groupId", groupId) &&
                                                     db::Predicate::notEquals("sender", "you"));
    });
    say("badge " + std::to_string(unread) + " " + std::to_string(stored) + " " +
        std::to_string(groupUnread) + " " + std::to_string(groupStored));
  }

  void report() {
    for (const auto& [entity, kind] : {std::pair{"DSCommonMsgs", "common"},
                                       std::pair{"DSGroupMsgs", "group"}}) {
      for (const db::RecordPtr& row : store::findAll(entity, db::Predicate::all())) {
        say(std::string("row ") + kind + " " + row->text("messageuuid") + " " +
            row->text("sender") + " " + row->text("status"));
      }
    }
    std::lock_guard lock(mutex_);
    for (const auto& [id, times] : shown_) say("shown " + id + " " + std::to_string(times));
    say("integrity " + integrity());
  }

  // The chat screen's resend of each failed own message, on the screen's own rows.
  int resendFailed(const std::string& peerId, const std::string& groupId) {
    int resent = 0;
    for (const auto& [type, chat] : {std::pair{"normal", peerId}, std::pair{"group", groupId}}) {
      auto screen = std::make_shared<KKChatController>();
      screen->type = type;
      screen->chatWithUser = chat;
      screen->messages =
          KKChatController::messagePage(type, chat, 0, 1000000).value_or(KKChatController::Rows());
      const auto rows = screen->messages;
      for (size_t row = 0; row < rows.size(); ++row) {
        if (GameCommon::fieldText(*rows[row], "sender") != "you" ||
            GameCommon::fieldText(*rows[row], "status") != "0")
          continue;
        screen->resendMsgAction(rows[row], static_cast<int64_t>(row));
        ++resent;
      }
      base::drainAllLoops();
    }
    return resent;
  }

 private:
  std::string integrity() const {
    const auto path = store::databasePath(userId_);
    if (!path) return "(no database)";
    std::string result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path->c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* check = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
      while (check && sqlite3_step(check) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(check, 0);
        result += text ? reinterpret_cast<const char*>(text) : "";
      }
      sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return result.empty() ? "(unreadable)" : result;
  }

  const std::string userId_;
  std::mutex mutex_;
  std::map<std::string, int> shown_;
  std::string lastGroupSend_;
};

// Lines from standard input, read on a thread of their own; nothing once the input ends.
class Commands {
 public:
  Commands() {
    std::thread([this] {
      std::string line;
      while (std::getline(std::cin, line)) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
        arrived_.notify_all();
      }
      std::lock_guard lock(mutex_);
      ended_ = true;
      arrived_.notify_all();
    }).detach();
  }
  // The next line, waiting at most `limit`; "quit" once the input ended.
  std::optional<std::string> next(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [this] { return ended_ || !lines_.empty(); });
    if (lines_.empty()) return ended_ ? std::optional<std::string>("quit") : std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> lines_;
  bool ended_ = false;
};

// Until what the program handed its chat connection before now is on its way: the stream's queue
// has passed it to the I/O thread, and that thread has started its write.
void writeOut(ChatStream& stream) {
  stream.xmppQueue().sync([] {});
  std::promise<void> written;
  asio::post(io::IoThread::context(), [&written] { written.set_value(); });
  written.get_future().wait();
}

// "send 10002 你好" -> {"10002", "你好"}
std::pair<std::string, std::string> twoArguments(const std::string& rest) {
  const size_t space = rest.find(' ');
  if (space == std::string::npos) return {rest, ""};
  return {rest.substr(0, space), rest.substr(space + 1)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::atoi(argv[1]) <= 0 || std::atoi(argv[1]) > 65535) {
    std::fprintf(stderr, "usage: %s <chat port> <user id> <session token> <clock start>\n",
                 argv[0]);
    return 2;
  }
  const std::string userId = argv[2];
  base::VirtualClock& clock = base::VirtualClock::installNew(std::strtod(argv[4], nullptr));
  base::RunLoop& mainLoop = base::RunLoop::main();
  mainLoop.markDriven();
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", userId);
  defaults.setString("MyToken", argv[3]);
  DataStoreManager::setDefaultDataBase(userId, "LocalStore");
  MessageAckService::singleton();  // running from launch, as in the app
  MessageAckService::singleton().addMessagesStillSending();

  Peer peer(userId);
  AppDelegate delegate;
  // The chat connection hands what it receives to chat's dispatch, as the launch connects it.
  ServiceConnections::connectAll();
  delegate.xmppHelper = std::make_shared<XMPPHelper>();
  delegate.xmppHelper->setupStream();
  delegate.xmppHelper->xmppStream()->setHostPort(static_cast<uint16_t>(std::atoi(argv[1])));
  AppDelegate::setShared(&delegate);

  Commands commands;
  for (;;) {
    // Incoming messages are handled as they come; commands between them.
    const std::optional<std::string> line =
        commands.next(mainLoop.runOnce() ? std::chrono::milliseconds(0)
                                         : std::chrono::milliseconds(1));
    if (!line) continue;
    const auto [command, rest] = twoArguments(*line);
    if (command == "quit") break;
    if (command == "connect") {
      delegate.xmppHelper->connect();
    } else if (command == "send") {
      const auto [to, text] = twoArguments(rest);
      say("sent " + peer.send(to, text));
    } else if (command == "group") {
      const auto [groupId, text] = twoArguments(rest);
      say("sent " + peer.sendToGroup(groupId, text));
    } else if (command == "advance") {
      advance(clock, std::strtod(rest.c_str(), nullptr));
    } else if (command == "state") {
      base::drainAllLoops();
      say(std::string("state ") + (delegate.xmppHelper->isConnected() ? "1" : "0"));
    } else if (command == "badge") {
      base::drainAllLoops();
      const auto [peerId, groupId] = twoArguments(rest);
      peer.badge(peerId, groupId);
    } else if (command == "report") {
      base::drainAllLoops();
      peer.report();
    } else if (command == "reconnect") {
      delegate.xmppHelper->disconnect();
      base::drainAllLoops();
      delegate.xmppHelper->connect();
    } else if (command == "stop") {
      const std::string step = rest;
      ServerAckHandler::setStepWatcher([step, &delegate](ServerAckHandler::Step reached) {
        const char* name = reached == ServerAckHandler::Step::ToStore ? "to-store" : "to-answer";
        if (step != name) return;
        writeOut(*delegate.xmppHelper->xmppStream());
        say(std::string("stopped ") + name);
        std::fflush(stdout);
        for (;;) ::pause();  // until the kill
      });
    } else if (command == "resend") {
      base::drainAllLoops();
      const auto [peerId, groupId] = twoArguments(rest);
      say("resent " + std::to_string(peer.resendFailed(peerId, groupId)));
    }
    say("done");
    std::fflush(stdout);
  }
  std::fflush(stdout);
  delegate.xmppHelper->disconnect();
  base::drainAllLoops();
  std::_Exit(0);
}
