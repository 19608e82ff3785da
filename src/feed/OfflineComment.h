#pragma once
// Sends the comments and likes made while the network was away. They wait as rows of the
// signed-in user's store (DSOfflineComments, DSOfflineZan); when the network comes back, or the
// program starts or comes back to the front on a network, and a user is signed in, every row is sent, comments first, and each leaves the store once the
// server took it. A row whose request is still on its way is not sent a second time: a like is
// a toggle, and sending it twice would undo it.

#include <memory>
#include <set>
#include <string>

#include "base/Json.h"

namespace base {
struct Notification;
}

namespace db {
class Record;
}

class OfflineComment {
 public:
  // The user-defaults key ("_" and the user id follow) of the queue kept before the store held
  // it: what is left there is sent once, then the key goes.
  static constexpr const char* kQueueKey = "offlineComments";
  static constexpr const char* kPigCommentType = "pigComment";
  static constexpr const char* kMoGirlZanType = "mGirl";
  static constexpr const char* kPigZanType = "pigZan";

  // The one queue; making it subscribes it to the network monitor's changes and to the program's
  // becoming active.
  static OfflineComment& singleton();

  // A change of the network monitor (the notification's object): a reachable network with a
  // signed-in user sends the queue.
  void appBecomeActiveWithNet(const base::Notification& notification);
  // One pass over the queue, when a user is signed in.
  void sendPending();

  // One sender per kind of row.
  void postCommentWithOffLine(const db::Record& row);
  void postPigCommentWithOffLine(const db::Record& row);
  void postZanWithMsgId(const db::Record& row);
  void postMoGirlZan(const db::Record& row);
  void postPigZan(const db::Record& row);

 private:
  OfflineComment();
  void sendLeftInDefaults(const std::string& userId);
  // Sends one request for a row, unless that row's request is on its way or was taken.
  void sendRow(bool comment, const std::string& uuid, const std::string& code, base::Json params);

  // The uuids ("c:" comments, "z:" likes) whose requests are on their way.
  std::set<std::string> inFlight_;
  // Those the server took whose removal from the store is still on its way.
  std::set<std::string> taken_;
};
