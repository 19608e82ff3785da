#pragma once
// The stand-in chat server: signs connections in with the session tokens the stand-in
// application server issued, echoes heartbeats, relays one-to-one messages with the sender's
// signed-in address, answers each with the server's receipt, and keeps the messages of users who
// are away for their next sign-in.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "serving/FrameServer.h"

namespace serving {

class AccountBook;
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

 private:
  void onFrame(const FrameServer::Frame& frame);
  void onClose(int connection);
  void signIn(int connection, const WireTexts& login);
  void relay(int connection, WireTexts message);
  std::string addressOf(const std::string& userId) const;

  AccountBook& accounts_;
  MessageKeeper& keeper_;
  std::string domain_;
  mutable std::mutex mutex_;
  std::map<int, std::string> userOfConnection_;
  std::map<std::string, int> connectionOfUser_;
  // Last: it goes first, so no handler runs on a half-destroyed server.
  std::unique_ptr<FrameServer> server_;
};

}  // namespace serving
