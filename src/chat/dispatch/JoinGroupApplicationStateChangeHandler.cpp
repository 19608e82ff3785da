/*
 * Applies the decision on a join application to its stored notice. Both paths end in the same
 * closure, which sends the receipt and then posts: through the main queue when there is no state,
 * otherwise from the store's callback.
 */
#include "chat/dispatch/JoinGroupApplicationStateChangeHandler.h"

#include "app/GameCommon.h"
#include "base/Queue.h"
#include "store/DataStoreManager.h"

std::shared_ptr<JoinGroupApplicationStateChangeHandler> JoinGroupApplicationStateChangeHandler::sharedJoinGroupApplicationStateChangeHandler() {
  static const std::shared_ptr<JoinGroupApplicationStateChangeHandler> instance(new JoinGroupApplicationStateChangeHandler());
  return instance;
}

void JoinGroupApplicationStateChangeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  const std::string state = GameCommon::fieldText(payload, "state");
  auto self = sharedJoinGroupApplicationStateChangeHandler();
  // Captures its own copy of the message, because it can run after onMessage has returned and the
  // caller's dict is gone.
  const auto done = [self, dict] {
    self->acknowledge(dict);
    announce("JoinGroupStateChangedNotification", nullptr);
  };
  // Without a state there is nothing to set: the notice keeps the one it has.
  if (state.empty()) {
    base::Queue::main().async(done);
    return;
  }
  DataStoreManager::changeJoinGroutStateWithApplicationId(
      GameCommon::fieldText(payload, "applicationId"), GameCommon::fieldText(payload, "groupId"),
      state, [done](bool, const std::string& error) {
        // Not written: not acknowledged, so it comes again.
        if (!error.empty()) return;
        done();
      });
}
