#pragma once
// The stand-in chat server: signs connections in with the session tokens the stand-in
// application server issued, echoes heartbeats, relays one-to-one messages with the sender's
// signed-in address, fans group messages out to the group's other members under a server id that
// carries the group's serial number, answers each with the server's receipt, and keeps every
// message it relays until the recipient's delivery receipt comes back, handing what is still
// unacknowledged over again, in order, at the recipient's next sign-in. The conversations'
// messages (one-to-one and group chat) stay after that receipt for the recipient's other homes:
// a sign-in with another session of his (another device, a new one) gets those it has not taken,
// while the room kept for him holds them. A message the recipient
// does not take (he black-listed its sender, or the sender has had his share of the room kept for
// the recipient) is answered with the recipient's receipt that it did not arrive. Receipts (its own and the
// recipients') are kept as well, until the second heartbeat arriving on the connection they were
// written to proves them read (its first one's echo went out behind them), and handed over again at the next sign-in until then. A message id its
// sender sent before is answered with its server receipt again and relayed no more. Given a
// ChatFaults, it makes the faults armed there on the connection of the user they are armed for.
// A session that ends (sign-out, a new password, time) closes the connection signed in with it.
// Its frame server only reads and writes: signing in, relaying, keeping and answering heartbeats
// happen on a thread of its own, each connection's frames in arrival order, the connections
// taking turns of a few frames each so that none waits behind another's flood. The turns of the
// connections waiting at once make a round whose writes are one transaction, and what it answers
// goes out once they are stored.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "serving/ChatWire.h"
#include "serving/FrameServer.h"

namespace serving {

class AccountBook;
class ChatFaults;
class GroupBook;
class MessageKeeper;
class WireTexts;
class WorkLanes;

class StandInChatServer {
 public:
  // The sender of the server's receipts, before "@" and the domain.
  static constexpr const char* kReceiptSender = "messageack";
  // The sender of the server's own messages (group notices), before "@" and the domain.
  static constexpr const char* kNoticeSender = "sys00000100";

  // Listens on 127.0.0.1:port (0: a port the system chooses); throws std::system_error when the
  // port cannot be taken.
  StandInChatServer(AccountBook& accounts, MessageKeeper& keeper, GroupBook& groups,
                    std::string domain, uint16_t port = 0);
  ~StandInChatServer();
  StandInChatServer(const StandInChatServer&) = delete;
  StandInChatServer& operator=(const StandInChatServer&) = delete;

  uint16_t port() const;
  // Without "@": "chat.zorvi".
  const std::string& domain() const { return domain_; }
  // Whether the user has a signed-in connection now.
  bool isOnline(const std::string& userId) const;
  // The group's members by user id (replacing earlier ones, in the group book). Messages to the
  // group's address
  // ("<group id>@group.chat.zorvi") from a member reach the other members; from anyone else
  // they are dropped without a receipt.
  void setGroupMembers(const std::string& groupId, std::vector<std::string> members);
  // A message of the server itself for the user (a team's news, a group notice ...): it gets a
  // server id and, where it has none, an id, a time and the notice sender as its sender; it is
  // kept until the user's delivery receipt, written now when the user is signed in and handed
  // over at the next sign-in otherwise. False when it could not be kept.
  bool deliver(const std::string& userId, WireTexts message);
  // The same for a line of the server's in a group's or team's chat (a member joined, left, the
  // team was dissolved): it carries the serial number of the group's newest message, so that it
  // stands after what was said before it, and before what is said after it, in the chat's pages.
  bool deliverInGroup(const std::string& userId, const std::string& groupId, WireTexts message);
  // The group's next serial number for a text the server writes as from a member (a new
  // member's card), and the id every member's copy carries ("group_<group id>_<serial>"), as the
  // members' own texts have theirs: the program places a group text by the serial of its id.
  std::string nextGroupTextId(const std::string& groupId, int64_t& serial);
  // A member's line in a group's talk, kept for its other members as if he had just said it: the
  // servers' demo world, made before anyone connects. `payload`: the line's payload as the
  // member's program wrote it (a team room's lines carry the room's), none when empty. False when
  // he is no member or it could not be kept for every other member.
  bool keepGroupLine(const std::string& sender, const std::string& groupId, const std::string& text,
                     const std::string& payload = {});
  // A message the server accepted (answered with its receipt), for its log and its watchers.
  struct Relayed {
    std::string sender;
    // The recipient's user id, or the group id.
    std::string to;
    bool toGroup = false;
    // The sender's id of the message, and the one the server gave it.
    std::string msgId;
    std::string serverId;
    // The message's kind ("normalchat", "groupchat", ...), text and payload as the sender wrote
    // them.
    std::string msgType;
    std::string body;
    std::string payload;
  };
  // Called on the server's work thread for every message accepted from now on (not for
  // receipts).
  void setRelayedHandler(std::function<void(const Relayed&)> handler);
  // Called on the server's work thread for every one-to-one chat message ("normalchat") a user
  // sent another and the server accepted: the servers' own bookkeeping (the daily chat task), apart
  // from the watchers above.
  void setChattedHandler(std::function<void(const std::string& sender, const std::string& recipient)> handler);
  // Called on the server's work thread after each sign-in, once the kept messages are handed
  // over (what it delivers then goes out after them).
  void setSignedInHandler(std::function<void(const std::string& userId)> handler);
  // Whether the recipient black-listed the sender: his one-to-one messages to the recipient are
  // then neither kept nor relayed, and he gets the recipient's receipt that they did not arrive.
  void setBlockList(std::function<bool(const std::string& recipient, const std::string& sender)> blocks);

  // What a client may do: a cap on connections (a share of the descriptors the process may
  // open; at the cap a new one closes the oldest that has not signed in), only a sign-in frame
  // of at most 4 KiB before sign-in and that within 5 s, a
  // signed-in connection silent for three minutes (six heartbeats) closed, at most 64 MiB
  // queued to a client that does not read.
  static FrameServer::Limits defaultLimits();
  // Replaces the limits (before clients connect; the tests shorten the deadlines).
  void setLimits(const FrameServer::Limits& limits);
  // Connections the limits closed so far.
  int closedByLimits() const;

  // The server id of a group message: its third "_"-separated field is the serial number.
  static std::string groupServerId(const std::string& groupId, int64_t serial);

  // Set before clients connect; the faults live as long as the server. A stall armed while its
  // user is signed in strikes at once through strikeNow().
  void setFaults(ChatFaults* faults);
  // Makes a fault armed for the user strike now where it can without traffic: a stall on the
  // signed-in connection, or a refused sign-in by closing it first.
  void strikeNow(const std::string& userId);

 private:
  // What a frame to a connection is, for the faults that strike only some of them.
  enum class Outgoing { SignInAnswer, Delivery, ServerReceipt };
  // The work thread's lane of the server's own work (connections are numbered from 1).
  static constexpr int kServerLane = 0;

  // On the frame server's thread: hands the frame to the work thread.
  void onFrame(const FrameServer::Frame& frame);
  // Queues work on the work thread's lane unless the server is stopping.
  void postWork(int lane, std::function<void()> task);
  // On the work thread: a round of the waiting lanes' turns in one transaction, then what they
  // sent; a round that cannot be stored closes its connections.
  void runRound(const std::function<void()>& runTurns);
  // One lane's tasks, inside a round.
  void runTurn(int lane, std::vector<std::function<void()>>& tasks);
  // Runs the action once the running round is stored (at once outside a round).
  void afterTurn(std::function<void()> action);
  // The frame server's operations, after the turn.
  void sendFrame(int connection, int32_t type, std::string body);
  void closeConnection(int connection);
  void sendBytesThenClose(int connection, std::string bytes);
  // Closes the user's connection when the session it signed in with has ended.
  void closeIfSessionEnded(const std::string& userId);
  // On the work thread.
  void handleFrame(const FrameServer::Frame& frame);
  void onClose(int connection);
  void signIn(int connection, const WireTexts& login);
  void relay(int connection, WireTexts message);
  void relayToGroup(int connection, const std::string& sender, const std::string& groupId,
                    WireTexts message);
  // `keep`: kept until proved read (the receipt of a message; one of a receipt is not).
  void sendServerReceipt(int connection, const std::string& sender, const std::string& srcId,
                         const std::string& serverId, bool keep = true);
  // Whether the receipt of that id was one of a receipt written to the connection and not kept;
  // it is forgotten then.
  bool forgetUnkeptReceipt(int connection, const std::string& receiptId);
  // Keeps the receipt for its addressee, sends it when the addressee is signed in, and records
  // where it was written.
  void keepAndSendReceipt(const std::string& userId, const WireTexts& receipt, Outgoing what,
                          int connection);
  bool refusesFrom(const std::string& recipient, const std::string& sender) const;
  // Tells the sender that his message of that id did not reach the recipient: a delivery
  // receipt of the recipient's that says it was not received (kept until proved read).
  // A line about something a connection sent that it may send over and over (a message
  // dropped, a frame that is none): said the first time each kind comes on the connection, then
  // counted and said as a sum every kRepeatsSummed times and when the connection closes, so that
  // one client's flood never pushes everything else out of the log.
  void sayRepeated(int connection, const std::string& kind, const std::string& line, bool warning);
  static constexpr int64_t kRepeatsSummed = 10000;
  void sendRefusal(int connection, const std::string& sender, const std::string& recipient,
                   const std::string& srcId);
  std::string tokenOf(int connection) const;
  // The connection's name in the store: unique across restarts.
  std::string connectionName(int connection) const;
  int connectionOf(const std::string& userId) const;
  void reportRelayed(const Relayed& relayed);
  std::string addressOf(const std::string& userId) const;
  std::string userOf(int connection) const;
  // Every frame the server itself sends to a user goes through here, and the faults with it.
  // Whether the frame was written whole now (not dropped, cut, held back or stalled). A kept
  // receipt's entry is marked written when it goes out, also when held back first.
  bool sendTo(int connection, const std::string& userId, int32_t type, const std::string& body,
              Outgoing what, int64_t keptEntry = 0);

  AccountBook& accounts_;
  MessageKeeper& keeper_;
  GroupBook& groups_;
  std::string domain_;
  // Names this server's connections apart from those of earlier runs.
  std::string instance_;
  mutable std::mutex mutex_;
  std::map<int, std::string> userOfConnection_;
  std::map<std::string, int> connectionOfUser_;
  // The session token each signed-in connection signed in with.
  std::map<int, std::string> tokenOfConnection_;
  // The session each user last signed in to the chat with, kept after that connection closes.
  std::map<std::string, std::string> lastTokenOfUser_;
  ChatFaults* faults_ = nullptr;
  std::function<void(const Relayed&)> relayedHandler_;
  std::function<void(const std::string&, const std::string&)> chattedHandler_;
  std::function<void(const std::string&)> signedInHandler_;
  std::function<bool(const std::string&, const std::string&)> blockList_;
  // A delivery held back to go out after the next one, by connection: its body and its kept
  // receipt entry (0 for a message).
  std::map<int, std::pair<std::string, int64_t>> heldDelivery_;
  // Connections whose writes a fault stopped: their heartbeats prove nothing read.
  std::set<int> writesStopped_;
  // By connection, the ids of the receipts of receipts written there and not answered yet: they
  // were never kept, so their answers release nothing. Up to a bound; the answer of one beyond
  // it looks for a kept receipt, as any other.
  std::map<int, std::unordered_set<std::string>> unkeptReceipts_;
  static constexpr size_t kUnkeptReceiptsRemembered = 16384;
  // What each connection's repeated lines left unsaid, by kind: the first line and the count.
  struct Unsaid {
    std::string line;
    bool warning = false;
    int64_t count = 0;
  };
  std::map<int, std::map<std::string, Unsaid>> unsaid_;
  // Bytes of each connection's frames handed to the work thread and not yet handled; a client
  // that sends faster than the server works past the bound is closed.
  static constexpr size_t kMaxBacklog = 16 * 1024 * 1024;
  std::mutex backlogMutex_;
  std::map<int, size_t> backlog_;
  // The work thread: every frame's handling and every close, each connection's in order.
  std::unique_ptr<WorkLanes> worker_;
  // Held while a task is posted from another thread and while stopping_ is set, so that no
  // thread posts to the work thread as it goes.
  std::mutex workMutex_;
  // What the running round does once it is stored: an action, or frames for one connection,
  // those that follow each other in the round joined to go out in one write.
  struct AfterRound {
    std::function<void()> action;
    int connection = 0;
    std::string frames;
  };
  // What the running round does once it is stored, and the lanes of its turns (work thread
  // only).
  std::vector<AfterRound> outbox_;
  std::vector<int> roundLanes_;
  std::atomic<bool> stopping_{false};
  // Last: it goes first, so no handler runs on a half-destroyed server.
  std::unique_ptr<FrameServer> server_;
};

}  // namespace serving
