#pragma once
// The other person of a launched-program test: a demo user with a chat connection of his own to
// the stand-in chat server (frames of the program's own codec, no program behind them), who
// sends the launched user or his groups what the program receives (texts, pictures and voice
// messages uploaded to the stand-in cloud, cards) in the forms the program's own senders make,
// reads what reaches him, and calls the application server as himself.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "chat/transport/ChatWireMessages.h"
#include "support/app/AppServerCall.h"
#include "ui/Geometry.h"

namespace serving {
class StandInServers;
}

namespace test {

class RawChatClient;

class OtherUser {
 public:
  // Where a message goes: a user or a group (a team's room is a group), by id.
  struct Peer {
    std::string id;
    bool group = false;
  };
  static Peer user(std::string userId) { return {std::move(userId), false}; }
  static Peer group(std::string groupId) { return {std::move(groupId), true}; }

  // Signs in to the servers' chat server with a new session of the user.
  OtherUser(serving::StandInServers& servers, std::string userId, std::string name);
  ~OtherUser();
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;

  const std::string& userId() const { return userId_; }
  // The name his program writes into his group lines: his nickname, or the nickname he gave
  // himself in the group (群昵称) once he has one.
  void setNameInGroups(std::string name) { name_ = std::move(name); }
  const std::string& token() const { return token_; }
  bool signedIn() const { return signedIn_; }

  // ---- Sending (each answers the message id; "" when it could not go out) ----
  std::string sendText(const Peer& to, const std::string& text);
  // A picture of that size (a JPEG drawn here) uploaded to the cloud storage with his upload
  // token, sent with its key.
  std::string sendPicture(const Peer& to, ui::Size size = {400, 300});
  // A voice message of that many seconds (a tone, recorded with the program's voice writer),
  // uploaded and sent with its key.
  std::string sendVoice(const Peer& to, double seconds = 2);
  // A card: a message whose payload is the card's dictionary ("type" "3" a shared post,
  // "teamInvite", "passRequest", ...), with the text the chat list shows for it.
  std::string sendCard(const Peer& to, const std::string& text, const base::Json& payload);
  // The receipt his program sends a user for a message it got from him: "Delivered" once it is
  // stored, "Displayed" once its chat shows it. False when it could not go out.
  bool sendReceipt(const std::string& toUserId, const std::string& msgId, const std::string& msgStatus);

  // ---- Receiving ----
  // The next message that reaches him and satisfies `wanted` (any one but the server's
  // receipts when none is given; never the day's news the server gives everyone who comes
  // online), those kept for him while he was away first; the main run
  // loop runs meanwhile. Messages passed over are dropped. Nothing when the guard passed first.
  std::optional<ChatMsg> receive(const std::function<bool(const ChatMsg&)>& wanted = {},
                                 std::chrono::milliseconds guard = std::chrono::seconds(20));

  // ---- The application server, as himself ----
  AppReply call(const std::string& code, const base::Json& params = base::Json::object());

 private:
  std::string send(const Peer& to, const std::string& text, const std::string& payload);
  // Uploads the file under the key; false when the token or the upload failed.
  bool upload(const std::string& file, const std::string& key);

  serving::StandInServers& servers_;
  std::string userId_;
  std::string name_;
  std::string token_;
  std::unique_ptr<RawChatClient> chat_;
  bool signedIn_ = false;
  // The messages of the sign-in answer not read yet.
  std::deque<ChatMsg> kept_;
};

}  // namespace test
