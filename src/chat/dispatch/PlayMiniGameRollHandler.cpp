/*
 * Annotates a roll with its payload's group id and hands it to ChatRoomLine with two callbacks,
 * one that acknowledges and one that, for a new line, ends the user's own round and announces the
 * roll.
 */
#include "chat/dispatch/PlayMiniGameRollHandler.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/ChatRoomLine.h"
#include "chat/dispatch/MiniGameMessageAck.h"

std::shared_ptr<PlayMiniGameRollHandler> PlayMiniGameRollHandler::sharedPlayMiniGameRollHandler() {
  static const std::shared_ptr<PlayMiniGameRollHandler> instance(new PlayMiniGameRollHandler());
  return instance;
}

void PlayMiniGameRollHandler::onMessage(const MessageStanza&, base::Json& dict) {
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  auto self = sharedPlayMiniGameRollHandler();
  ChatRoomLine::store(
      dict, [self, dict] { self->acknowledge(dict); },
      [dict](bool isNew) {
        // Delivered again (its receipt was lost): stored and tracked the first time.
        if (!isNew) return;
        // MiniGameMessageAck may be touched only on the main thread; the block takes its own copy
        // of the dictionary.
        base::Queue::main().async([dict] {
          const auto myUserId = base::UserDefaults::standard().stringForKey("MyUserId");
          // Another player's roll, or a missing "MyUserId", leaves the round tracked.
          if (myUserId && *myUserId == GameCommon::fieldText(dict, "sender"))
            MiniGameMessageAck::singleton().miniGameEnd(dict);
          base::NotificationCenter::defaultCenter().post("PlayMiniGameRollMessage", nullptr, dict);
        });
      });
}
