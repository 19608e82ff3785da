/*
 * Marks the start line with its room and stores it, leaving the rest to two callbacks: one sends
 * the receipt, the other learns whether the line is new and, if so, moves to the main queue.
 */
#include "chat/dispatch/StartMiniGameHandler.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "chat/dispatch/ChatRoomLine.h"
#include "chat/dispatch/MiniGameMessageAck.h"

std::shared_ptr<StartMiniGameHandler> StartMiniGameHandler::sharedStartMiniGameHandler() {
  static const std::shared_ptr<StartMiniGameHandler> instance(new StartMiniGameHandler());
  return instance;
}

void StartMiniGameHandler::onMessage(const MessageStanza&, base::Json& dict) {
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  auto self = sharedStartMiniGameHandler();
  ChatRoomLine::store(
      dict, [self, dict] { self->acknowledge(dict); },
      [dict](bool isNew) {
        // Delivered again (its receipt was lost): stored and tracked the first time.
        if (!isNew) return;
        // The block holds its own copy of the dictionary, since it runs later. The tracker gets
        // the line before the post, so observers find the round already tracked.
        base::Queue::main().async([dict] {
          MiniGameMessageAck::singleton().addMessage(dict);
          base::NotificationCenter::defaultCenter().post("StartMiniGameMessage", nullptr, dict);
        });
      });
}
