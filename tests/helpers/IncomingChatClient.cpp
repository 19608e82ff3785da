// A signed-in chat client that only receives: the real connection owner, message dispatch and
// store, on the real clock, until the process is killed. The test of sudden ends runs it.
//
//   zorvi_incoming_chat_client <chat port>
//
// The environment gives its home folder (ZORVI_HOME) and the application server that names the
// chat server (ZORVI_APP_SERVER).

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppDelegate.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/XMPPHelper.h"
#include "store/DataStoreManager.h"
#include "wiring/ServiceConnections.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) <= 0 || std::atoi(argv[1]) > 65535) {
    std::fprintf(stderr, "usage: %s <chat port>\n", argv[0]);
    return 2;
  }
  base::RunLoop& mainLoop = base::RunLoop::main();

  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", "10001");
  defaults.setString("MyToken", "token-10001");
  DataStoreManager::setDefaultDataBase("10001", "LocalStore");

  AppDelegate delegate;
  // The chat connection hands what it receives to chat's dispatch, as the launch connects it.
  ServiceConnections::connectAll();
  delegate.xmppHelper = std::make_shared<XMPPHelper>();
  delegate.xmppHelper->setupStream();
  delegate.xmppHelper->xmppStream()->setHostPort(static_cast<uint16_t>(std::atoi(argv[1])));
  AppDelegate::setShared(&delegate);
  delegate.xmppHelper->connect();
  mainLoop.run();
  return 0;
}
