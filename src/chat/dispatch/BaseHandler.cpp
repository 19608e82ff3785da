#include "chat/dispatch/BaseHandler.h"

#include "app/GameCommon.h"
#include "base/Log.h"
#include "chat/transport/MessageStanza.h"

void BaseHandler::onMessage(const MessageStanza& message, base::Json&) {
  base::log::debug("messs--" + message.compactString());
}

base::Json BaseHandler::getPayloadDic(const base::Json& dict) {
  const std::string text = GameCommon::fieldText(dict, "payload");
  if (text.empty()) return nullptr;
  std::optional<base::Json> parsed = base::parseJson(text, /*allowFragments=*/false);
  if (!parsed) return nullptr;
  return std::move(*parsed);
}
