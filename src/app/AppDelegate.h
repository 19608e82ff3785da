#pragma once
// The application delegate: the owner of the process-wide services other parts reach through it
// (for now the chat connection owner).

#include <functional>
#include <memory>

class XMPPHelper;
namespace io {
class Reachability;
}

class AppDelegate {
 public:
  // The delegate of the running application; nullptr before one is installed.
  static AppDelegate* shared();
  static void setShared(AppDelegate* delegate);

  // The one owner of the chat connection.
  std::shared_ptr<XMPPHelper> xmppHelper;
  // Whether the network can be reached (nullptr counts as not reachable).
  std::shared_ptr<io::Reachability> reach;
  // Whether the window may turn to landscape (while a video plays full screen).
  bool allowRotation = false;
  // A share started from a web page waits for its outcome; the handler gets YES on success.
  bool isH5Shared = false;
  std::function<void(bool success)> sharedHandler;
};
