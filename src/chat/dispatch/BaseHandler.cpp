/*
 * Shared helpers for message handlers: reading the payload, settling which group a message belongs
 * to, and moving announcements to the main queue. Handlers run elsewhere, so the announce
 * functions take their data by value and keep it in the queued task.
 */
#include "chat/dispatch/BaseHandler.h"

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "chat/transport/MessageStanza.h"
#include "settings/MessageSetting.h"

void BaseHandler::onMessage(const MessageStanza& message, base::Json&) {
  if (base::log::isEnabled(base::log::Level::Debug))
    base::log::debug("messs--" + message.compactString());
}

base::Json BaseHandler::getPayloadDic(const base::Json& dict) {
  const std::string text = GameCommon::fieldText(dict, "payload");
  if (text.empty()) return nullptr;
  // Without fragments a bare value such as 5 or "a" also ends as null.
  std::optional<base::Json> parsed = base::parseJson(text, /*allowFragments=*/false);
  if (!parsed) return nullptr;
  return std::move(*parsed);
}

std::string BaseHandler::deliveredGroup(const base::Json& dict) {
  const std::string groupId = GameCommon::fieldText(dict, "groupid");
  if (GameCommon::isEmtity(groupId)) return {};
  const std::string named = GameCommon::fieldText(getPayloadDic(dict), "groupId");
  // With "groupid" 12, a payload naming 15 gives an empty result, while one naming 12 or no group
  // gives 12.
  if (!GameCommon::isEmtity(named) && named != groupId) return {};
  return groupId;
}

void BaseHandler::setSoundOrVibrationopen() { MessageSetting::singleton().setSoundOrVibrationopen(); }

void BaseHandler::announce(std::string name, base::Json userInfo, bool signal) {
  // The task runs once: the user info goes on into the notification as it is.
  base::Queue::main().async([name = std::move(name), userInfo = std::move(userInfo), signal]() mutable {
    if (signal) setSoundOrVibrationopen();
    base::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
  });
}

void BaseHandler::announceObject(std::string name, base::Json object) {
  base::Queue::main().async([name = std::move(name), object = std::move(object)] {
    // The pointer refers to the task's own copy, which lives only until the task is done; an
    // observer that needs the object longer must copy it.
    base::NotificationCenter::defaultCenter().post(name, &object);
  });
}
