#pragma once
// The application delegate: the owner of the process-wide services other parts reach through it
// (for now the chat connection owner).

#include <memory>

class XMPPHelper;

class AppDelegate {
 public:
  // The delegate of the running application; nullptr before one is installed.
  static AppDelegate* shared();
  static void setShared(AppDelegate* delegate);

  // The one owner of the chat connection.
  std::shared_ptr<XMPPHelper> xmppHelper;
};
