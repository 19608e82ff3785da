#pragma once
// The stand-in chat server: signs connections in with the session tokens the stand-in
// application server issued, echoes heartbeats, relays one-to-one messages with the sender's
// signed-in address, answers each with the server's receipt, and keeps every message it relays
// until the recipient's delivery receipt comes back, handing what is still unacknowledged over
// again, in order, at the recipient's next sign-in. Given a ChatFaults, it makes the faults armed
// there on the connection of the user they are armed for.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "serving/FrameServer.h"

namespace serving {

class AccountBook;
class ChatFaults;
class MessageKeeper;
class WireTexts;

class StandInChatServer {
 public:
  // The sender of the server's receipts, before "@" and the domain.
  static constexpr const char* kReceiptSender = "messageack";

  // Listens on 127.0.0.1:port (0: a port the system chooses); throws std::system_error when the
  // port cannot be taken.
  StandInChatServer(AccountBook& accounts, MessageKeeper& keeper, std::string domain,
                    uint16_t port = 0);
  ~StandInChatServer();
  StandInChatServer(const StandInChatServer&) = delete;
  StandInChatServer& operator=(const StandInChatServer&) = delete;

  uint16_t port() const;
  // Without "@": "chat.zorvi".
  const std::string& domain() const { return domain_; }
  // Whether the user has a signed-in connection now.
  bool isOnline(const std::string& userId) const;

  // Set before clients connect; the faults live as long as the server. A stall armed while its
  // user is signed in strikes at once through strikeNow().
  void setFaults(ChatFaults* faults);
  // Makes a fault armed for the user strike now where it can without traffic: a stall on the
  // signed-in connection, or a refused sign-in by closing it first.
  void strikeNow(const std::string& userId);

 private:
  // What a frame to a connection is, for the faults that strike only some of them.
  enum class Outgoing { SignInAnswer, Delivery, ServerReceipt };

  void onFrame(const FrameServer::Frame& frame);
  void onClose(int connection);
  void signIn(int connection, const WireTexts& login);
  void relay(int connection, WireTexts message);
  std::string addressOf(const std::string& userId) const;
  std::string userOf(int connection) const;
  // Every frame the server itself sends to a user goes through here, and the faults with it.
  void sendTo(int connection, const std::string& userId, int32_t type, const std::string& body,
              Outgoing what);

  AccountBook& accounts_;
  MessageKeeper& keeper_;
  std::string domain_;
  mutable std::mutex mutex_;
  std::map<int, std::string> userOfConnection_;
  std::map<std::string, int> connectionOfUser_;
  ChatFaults* faults_ = nullptr;
  // A delivery held back to go out after the next one, by connection.
  std::map<int, std::string> heldDelivery_;
  // Last: it goes first, so no handler runs on a half-destroyed server.
  std::unique_ptr<FrameServer> server_;
};

}  // namespace serving
