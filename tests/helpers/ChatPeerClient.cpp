// A signed-in chat client that sends and receives one-to-one texts: the real connection owner,
// message dispatch, receipts and store, on the real clock. The stand-in servers' tests run two.
//
//   zorvi_chat_peer_client <chat port>
//
// The environment gives its home folder (ZORVI_HOME, already signed in) and the application
// server that names the chat server (ZORVI_APP_SERVER). Commands, one a line on standard input:
//   send <user id> <text>    sends the text as the chat screen does
//   quit                     ends the program (so does the end of the input)
// Events, one a line on standard output:
//   connected                the chat connection signed in
//   sent <message id>        the message went out and its row was stored
//   failed <message id>      the message could not go out
//   received <sender> <text> a text was stored and announced
//   ack <message id> <status of its stored record>   the server's receipt arrived (the record
//                                                    is found by the server's id it took)

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/KKSendMessageManager.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/XMPPHelper.h"
#include "db/Record.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "wiring/ServiceConnections.h"

namespace {

std::string defaultsText(const std::string& key) {
  return base::UserDefaults::standard().stringForKey(key).value_or("");
}

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string field(const base::Json& dict, const char* key) {
  return GameCommon::fieldText(dict, key);
}

void sendText(const std::string& to, const std::string& text) {
  auto& sender = KKSendMessageManager::singleton();
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  const std::string nowTime = GameCommon::getCurrentTime();
  const std::string domain = defaultsText("domain");
  base::JsonRef record = base::makeJsonRef(
      sender.createMsgDictionarys(text, nowTime, uuid, "2", "you", to, "normalchat"));
  // The chat screen's order: the row is stored ("sending"), the tracker watches it, and then it
  // goes out, so a receipt that comes at once finds the row to mark.
  sender.addNewMessageToTable(*record, "normal");
  MessageAckService::singleton().addMessage(record);
  sender.sendMessage(
      text, nowTime, uuid, defaultsText("MyUserId") + domain, to + domain, "normalchat", "text",
      "chat", "", "normal", [uuid] { say("sent " + uuid); },
      [uuid](const std::string&) { say("failed " + uuid); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) <= 0 || std::atoi(argv[1]) > 65535) {
    std::fprintf(stderr, "usage: %s <chat port>\n", argv[0]);
    return 2;
  }
  base::RunLoop& mainLoop = base::RunLoop::main();
  const std::string userId = defaultsText("MyUserId");
  if (userId.empty() || defaultsText("MyToken").empty()) {
    std::fprintf(stderr, "%s: nobody is signed in on this home\n", argv[0]);
    return 2;
  }
  DataStoreManager::setDefaultDataBase(userId, "LocalStore");
  MessageAckService::singleton();  // running from launch, as in the app

  auto& center = base::NotificationCenter::defaultCenter();
  int observer = 0;
  center.addObserver(&observer, "connectSuccess", nullptr,
                     [](const base::Notification&) { say("connected"); });
  center.addObserver(&observer, "my_normalchatmsg", nullptr, [](const base::Notification& note) {
    say("received " + field(note.userInfo, "sender") + " " + field(note.userInfo, "msg"));
  });
  center.addObserver(&observer, "messageAck", nullptr, [](const base::Notification& note) {
    // The record takes the server's id when the receipt carries one.
    const std::string id = field(note.userInfo, "src_id");
    const std::string serverId = field(note.userInfo, "serverId");
    const db::RecordPtr row = store::findFirst(
        "DSCommonMsgs", store::same("messageuuid", serverId.empty() ? id : serverId));
    say("ack " + id + " " + (row ? row->text("status") : std::string("(none)")));
  });

  AppDelegate delegate;
  // The chat connection hands what it receives to chat's dispatch, as the launch connects it.
  ServiceConnections::connectAll();
  delegate.xmppHelper = std::make_shared<XMPPHelper>();
  delegate.xmppHelper->setupStream();
  delegate.xmppHelper->xmppStream()->setHostPort(static_cast<uint16_t>(std::atoi(argv[1])));
  AppDelegate::setShared(&delegate);

  std::thread([] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line == "quit") break;
      if (line.rfind("send ", 0) != 0) continue;
      const size_t space = line.find(' ', 5);
      if (space == std::string::npos) continue;
      base::Queue::main().async(
          [to = line.substr(5, space - 5), text = line.substr(space + 1)] { sendText(to, text); });
    }
    std::_Exit(0);
  }).detach();

  delegate.xmppHelper->connect();
  mainLoop.run();
  return 0;
}
