#include "chat/dispatch/MsgStateHandler.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "chat/dispatch/ServerAckHandler.h"
#include "store/DataStoreManager.h"

std::shared_ptr<MsgStateHandler> MsgStateHandler::sharedMsgStateHandler() {
  static const std::shared_ptr<MsgStateHandler> instance(new MsgStateHandler());
  return instance;
}

bool MsgStateHandler::changDataBaseMsgStatus(const std::string& msgId,
                                             const std::string& msgStatus,
                                             const std::string& receiver, bool* failed) {
  return DataStoreManager::refreshMessageStatusWithIdSentTo(msgId, receiver, msgStatus, failed);
}

void MsgStateHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const bool stored = applyReceipt(dict);
  // The chat server keeps each receipt it forwards until it hears that the receipt arrived: the
  // answer goes to the server's own receipt sender (never back to the peer, who would answer it
  // in turn), once whatever the receipt changed is stored.
  const std::string msgId = GameCommon::fieldText(dict, "msgId");
  if (stored && !msgId.empty() &&
      GameCommon::fieldText(dict, "sender") != ServerAckHandler::kServerReceiptSender)
    feedBackMessage(ServerAckHandler::kServerReceiptSender, msgId, "normal");
}

bool MsgStateHandler::applyReceipt(base::Json& dict) {
  base::Json receipt =
      base::parseJson(GameCommon::fieldText(dict, "msg"), false).value_or(base::Json());
  if (!receipt.is_object()) return true;
  const std::string srcId = GameCommon::fieldText(receipt, "src_id");
  if (srcId.empty()) return true;
  const std::string msgStatus = GameCommon::fieldText(receipt, "msgStatus");
  // Its boolean value, as the platform reads a boolean text; a missing value is false.
  const bool confirmed = base::boolValue(GameCommon::fieldText(receipt, "received"));
  std::string state;
  if (msgStatus == "Delivered") {
    state = confirmed ? "3" : "0";
  } else if (msgStatus == "Displayed") {
    state = confirmed ? "4" : "0";
  } else {
    return true;
  }
  bool failed = false;
  if (!changDataBaseMsgStatus(srcId, state, GameCommon::fieldText(dict, "sender"), &failed))
    return !failed;
  receipt["msgState"] = state;
  announce("messageAck", std::move(receipt));
  return true;
}
