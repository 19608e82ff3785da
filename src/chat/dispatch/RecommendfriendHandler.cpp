/*
 * Checks that the body holds recommended users, builds the row's text and passes both to the
 * store. The receipt and the post wait for the store's callback and use the dictionary it hands
 * back.
 */
#include "chat/dispatch/RecommendfriendHandler.h"

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"

std::shared_ptr<RecommendfriendHandler> RecommendfriendHandler::sharedRecommendfriendHandler() {
  static const std::shared_ptr<RecommendfriendHandler> instance(new RecommendfriendHandler());
  return instance;
}

void RecommendfriendHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json persons =
      base::parseJson(GameCommon::fieldText(dict, "msg"), false).value_or(base::Json());
  // A body that does not parse has become null and stops here, as do [] and {}.
  if (!(persons.is_array() || persons.is_object()) || persons.empty()) return;
  std::string disStr;
  // [{"recommendMsg":"Hi ","nickname":"Bo"}] gives "Hi Bo"; an object body goes on with an empty
  // text.
  if (persons.is_array()) {
    const base::Json& first = persons.front();
    if (!first.is_object()) return;
    disStr = GameCommon::fieldText(first, "recommendMsg") + GameCommon::fieldText(first, "nickname");
  }
  dict["disStr"] = disStr;
  dict["sayHiType"] = "1";
  auto self = sharedRecommendfriendHandler();
  DataStoreManager::saveRecommendWithData(persons, dict, [self](const base::Json& stored) {
    self->acknowledge(stored);
    announce("recommend", stored, /*signal=*/true);
  });
}
