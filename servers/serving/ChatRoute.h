#pragma once
// Where the chat server takes a message a signed-in user sent, decided from the message alone:
// the answers to the server's own receipts and messages end at the server, messages above their
// bound and kinds only the servers send are dropped, a group's address takes it to the group,
// and a user's address of this server's domain to that user unless its kind belongs in a group.
// Whether the user or group exists, and whether the sender is a member, the server checks after.

#include <string>
#include <string_view>

namespace serving {

class WireTexts;

struct ChatRoute {
  enum class Way {
    // The program's receipt of a server receipt, or of a server message: it ends at the server.
    AnswerToServerReceipt,
    AnswerToServerMessage,
    // Dropped.
    TooLarge,
    ReceiptTooLarge,
    ServerOnlyKind,
    OtherDomain,
    GroupKindToUser,
    // Relayed.
    ToGroup,
    ToUser,
  };

  Way way = Way::OtherDomain;
  // The user or group of the address (before "@"); the domain after it.
  std::string to;
  std::string domain;

  // The message's way on a server of the domain ("chat.zorvi"); `receiptSender` and
  // `noticeSender` are the server's own senders (before "@").
  static ChatRoute of(const WireTexts& message, std::string_view domain,
                      std::string_view receiptSender, std::string_view noticeSender);
  // Whether the way takes the message on to a user or group.
  bool relays() const { return way == Way::ToGroup || way == Way::ToUser; }
};

}  // namespace serving
