/*
 * Splits a message's address into name and domain, then takes the first rule that fits; the order
 * of the rules decides between overlapping cases.
 */
#include "serving/ChatRoute.h"

#include "serving/ChatKinds.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"

namespace serving {

namespace {

// The message type of a recipient's delivery and read receipts.
constexpr std::string_view kRouteReceiptType = "msgStatus";

}  // namespace

ChatRoute ChatRoute::of(const WireTexts& message, std::string_view domain,
                        std::string_view receiptSender, std::string_view noticeSender) {
  ChatRoute route;
  // "10002@chat.zorvi/res" -> "10002", "chat.zorvi"
  const std::string address = message.text(msg::kToUser);
  const size_t at = address.find('@');
  // Without an "@" the whole address is the name and the domain stays empty.
  route.to = address.substr(0, at);
  if (at != std::string::npos) {
    const size_t slash = address.find('/', at);
    route.domain =
        address.substr(at + 1, slash == std::string::npos ? std::string::npos : slash - at - 1);
  }
  const std::string kind = message.text(msg::kMsgType);
  const bool onThisServer = route.domain == domain;
  // The server's own senders are matched by name alone, before size, kind and domain are looked
  // at.
  if (route.to == receiptSender) {
    route.way = Way::AnswerToServerReceipt;
  } else if (route.to == noticeSender) {
    route.way = Way::AnswerToServerMessage;
  } else if (message.encode().size() > MessageKeeper::kMaxMessageBytes) {
    route.way = Way::TooLarge;
  } else if (ChatKinds::isServerOnly(kind)) {
    route.way = Way::ServerOnlyKind;
  } else if (route.domain == "group." + std::string(domain)) {
    // Must come before the domain test: "group.chat.zorvi" is not equal to "chat.zorvi" and would
    // otherwise count as another domain.
    route.way = Way::ToGroup;
  } else if (!onThisServer) {
    route.way = Way::OtherDomain;
  } else if (ChatKinds::isGroupKind(kind)) {
    route.way = Way::GroupKindToUser;
  } else if (kind == kRouteReceiptType && message.encode().size() > MessageKeeper::kMaxReceiptBytes) {
    // This second bound holds only for receipts to a single user, as group addresses were settled
    // above.
    route.way = Way::ReceiptTooLarge;
  } else {
    route.way = Way::ToUser;
  }
  return route;
}

}  // namespace serving
