#pragma once
// The chat server's receipt for a message this user sent: the message counts as delivered to
// the server ("3"), takes the server's id, and "messageAck" tells the tracker and the screens.

#include <functional>
#include <memory>
#include <string>

#include "chat/dispatch/AckMessageBaseHandler.h"
#include "chat/transport/ReceiptsSent.h"

class ServerAckHandler : public AckMessageBaseHandler {
 public:
  // The sender of the server's receipts (before "@").
  static constexpr const char* kServerReceiptSender = ReceiptsSent::kServerReceiptSender;

  static std::shared_ptr<ServerAckHandler> sharedServerAckHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

  void referMsgDbState(const std::string& msgId, const std::string& state);

  // The two steps of a server's receipt, for a test program that ends the program between them
  // as a kill would: the receipt is about to be stored, or it is stored and about to be answered.
  enum class Step { ToStore, ToAnswer };
  using StepWatcher = std::function<void(Step)>;
  // Called at each step on the thread that handles the receipt. Only a test program sets one; in
  // a real run there is none and each step passes at once.
  static void setStepWatcher(StepWatcher watcher);

 private:
  ServerAckHandler() = default;
  // Stores what the server's receipt says (the message's "3" and the server's id) and announces
  // it. False only when the save failed; a receipt with nothing to store is true.
  bool storeReceipt(const base::Json& dict);
  static void stepReached(Step step);
};
