#pragma once
// What the chat server keeps for its users, in the stand-ins' store: the messages it relayed,
// each until its recipient's delivery receipt, and the conversations' messages (one-to-one and
// group chat) after it too, for the user's other homes (another device, a new one) that have not
// taken them yet, while there is room; the receipts (the server's and the recipients'),
// each until the program answers it or heartbeats on the connection it was written to prove it
// read; the message ids each sender has sent with the server id they got, so that a repeated id
// is answered again and relayed no more; and the counters of the server's message ids and of
// each group's serial numbers. All survive a restart. What is kept for a user is counted in one
// row per user and kind, which the store keeps in step with every change, so a bound is checked
// without counting. The JSON file of earlier versions (kept-messages.json) is carried over once.

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "serving/ChatWire.h"

namespace serving {

class ServingStore;

class MessageKeeper {
 public:
  // A sender's ids are remembered at least this long, and the newest kSentIdsKept of them
  // however old.
  static constexpr std::chrono::hours kSentIdsLife{24 * 7};
  static constexpr int64_t kSentIdsKept = 100000;

  // The largest message the server relays (its encoded body); a larger one is refused unkept.
  static constexpr size_t kMaxMessageBytes = 256 * 1024;
  // What is kept for one user at most: messages and their bytes (the sign-in answer carries up to
  // 4 MiB of it, the rest follows in message frames). One more that no home of the user has taken
  // is refused; the messages some home took stay in the room the others leave free, the oldest
  // leaving first when a new one needs their room. The count bound is the keeper's default; a
  // benchmark of long backlogs raises it.
  static constexpr int64_t kMaxKeptPerUser = 2000;
  static constexpr int64_t kMaxKeptBytesPerUser = 8 * 1024 * 1024;
  // The room is shared between senders: this part of a user's bounds (count and bytes) is each
  // sender's own, and beyond it a sender takes what is free only while as much again stays free
  // for everyone else. A lone sender may use three quarters of the room; one who floods never
  // fills it.
  static constexpr int64_t kSenderShareDivisor = 4;
  // The most one sender may have kept for a user whose bound is `bound`.
  static constexpr int64_t loneSenderMost(int64_t bound) { return bound - bound / kSenderShareDivisor; }
  // A receipt names a message and a status: the largest one kept (its encoded body), and how
  // many are kept for one user. Together with the messages' bound, all of a user's backlog
  // stays well below the 16 MiB a frame may hold.
  static constexpr size_t kMaxReceiptBytes = 1024;
  static constexpr int64_t kMaxKeptReceiptsPerUser = 4096;

  enum class Kind { Message, Receipt };

  explicit MessageKeeper(ServingStore& store, int64_t maxKeptPerUser = kMaxKeptPerUser);

  // The store it keeps in: the chat server writes a burst of frames in one of its transactions.
  ServingStore& store() { return store_; }

  // Keeps a message for the user until the user's receipt for it, or a receipt until it is
  // proved read. A message `forEveryHome` (a conversation's) stays after the receipt of one of
  // the user's sessions, for his other sessions, until it needs its room for a newer one. The kept entry's number (for markWritten), or 0 when it could not be stored,
  // is above the bound of its kind, the user's messages or receipts are at their bound, or the
  // message's sender (a user's id; "" for the server's own) has had his share of the user's room.
  // Refusing changes nothing, so it never spoils a transaction it is part of.
  int64_t keep(const std::string& userId, const WireTexts& message, Kind kind = Kind::Message,
               const std::string& sender = "", bool forEveryHome = false);
  // keep() of a receipt whose bytes the caller has already made (to send it as well).
  int64_t keepReceipt(const std::string& userId, const WireTexts& receipt, const std::string& encoded);
  // How many of the user's kept messages came from the sender.
  int64_t keptFrom(const std::string& userId, const std::string& sender);
  // The user's kept messages that no home of his has taken yet (not receipts), oldest first.
  std::vector<WireTexts> kept(const std::string& userId);
  // How many of those are kept for the user, without reading them.
  int64_t keptCount(const std::string& userId);
  // How many messages some session of the user took that are kept for his other sessions.
  int64_t takenCount(const std::string& userId);
  // How many receipts are kept for the user.
  int64_t keptReceiptCount(const std::string& userId);
  // The user's kept receipts, oldest first.
  std::vector<WireTexts> keptReceipts(const std::string& userId);
  // How many of the user's kept receipts were written to a connection and wait for heartbeats
  // there to prove them read (the others wait for the next sign-in).
  int64_t writtenReceiptCount(const std::string& userId);
  // Everything kept for the user that the session `session` has not taken, oldest first, for a
  // sign-in with it on the connection `connection` (a name no other connection ever had): the
  // receipts among them count as written there.
  std::vector<WireTexts> handOver(const std::string& userId, const std::string& session,
                                  const std::string& connection);
  // The sessions of the user that took kept messages, and forgetting what one took (a session
  // that has ended never signs in again).
  std::vector<std::string> takingSessions(const std::string& userId);
  void forgetSession(const std::string& userId, const std::string& session);
  // The kept receipt of that number was written to the connection.
  void markWritten(int64_t entry, const std::string& connection);
  // A heartbeat arrived on the connection. Its answer goes out behind what was written there
  // before, and the program sends its next heartbeat only once it has that answer (or ends the
  // connection): so the second heartbeat after a receipt was written proves the receipt read,
  // and it leaves. The number removed.
  size_t heartbeat(const std::string& userId, const std::string& connection);
  static constexpr int64_t kHeartbeatsToProveRead = 2;
  // The receipt of the user's session `session` for the message of that id: the message leaves,
  // or, a conversation's, stays for the user's other sessions as taken by this one. The number
  // of kept messages it named.
  size_t acknowledge(const std::string& userId, const std::string& msgId,
                     const std::string& session = "");
  // The program's receipt of the server's receipt of that id: the receipt was read and
  // leaves. The number removed.
  size_t acknowledgeReceipt(const std::string& userId, const std::string& msgId);

  // The server id a message of this sender and id got, when the id was sent before.
  std::optional<std::string> sentBefore(const std::string& sender, const std::string& msgId);
  // Remembers that the sender's message of that id got that server id.
  void rememberSent(const std::string& sender, const std::string& msgId,
                    const std::string& serverId);

  // A server id not given before: "s" followed by a number that only grows.
  std::string nextServerId();
  // The group's next serial number: 1, 2, 3, ... per group, never given twice.
  int64_t nextGroupSerial(const std::string& groupId);
  // The serial number the group's newest message got; 0 before its first.
  int64_t lastGroupSerial(const std::string& groupId);

  // The group's history, which the history service hands out: every group message the server
  // gave a serial number, kept as relayed (with the server's time when it had none).
  void keepGroupHistory(const std::string& groupId, int64_t serial, const WireTexts& message);
  // Up to `count` of the group's messages with serial numbers below `before`, the newest of
  // them, oldest first.
  std::vector<WireTexts> groupHistory(const std::string& groupId, int64_t before, int64_t count);

 private:
  // keep() once a receipt's size is known to be within its bound.
  int64_t keepWithinBounds(const std::string& userId, const WireTexts& message, Kind kind,
                           const std::string& sender, bool forEveryHome);
  const int64_t maxKeptPerUser_;
  std::vector<WireTexts> select(const std::string& userId, int kind);
  // The kept_totals count of the user's entries of that kind.
  int64_t totalOf(const std::string& userId, int kind);
  size_t remove(const std::string& userId, int kind, const std::string& msgId);
  void carryOverJsonFile();

  ServingStore& store_;
  // Counts remembered ids, to prune the window now and then rather than at every message.
  int64_t rememberedSincePrune_ = 0;
  // The users and kinds whose bound was met and said so (read and written in the store's turn).
  std::set<std::pair<std::string, int>> atBound_;
};

}  // namespace serving
