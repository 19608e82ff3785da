#include "chat/dispatch/CloseMiniGameHandler.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "chat/dispatch/ChatRoomLine.h"
#include "chat/dispatch/MiniGameMessageAck.h"

std::shared_ptr<CloseMiniGameHandler> CloseMiniGameHandler::sharedCloseMiniGameHandler() {
  static const std::shared_ptr<CloseMiniGameHandler> instance(new CloseMiniGameHandler());
  return instance;
}

void CloseMiniGameHandler::onMessage(const MessageStanza&, base::Json& dict) {
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  auto self = sharedCloseMiniGameHandler();
  ChatRoomLine::store(
      dict, [self, dict] { self->acknowledge(dict); },
      [dict](bool isNew) {
        // Delivered again (its receipt was lost): stored and tracked the first time.
        if (!isNew) return;
        base::Queue::main().async([dict] {
          MiniGameMessageAck::singleton().miniGameEnd(dict);
          base::NotificationCenter::defaultCenter().post("CloseMiniGameMessage", nullptr, dict);
        });
      });
}
