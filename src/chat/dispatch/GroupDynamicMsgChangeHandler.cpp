#include "chat/dispatch/GroupDynamicMsgChangeHandler.h"

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"

namespace {

constexpr const char* kGroupDynamicCountKey = "groupDynamic_msg_count";
// Messages closer than this to the one before are saved together.
constexpr double kGroupDynamicSeriesGap = 5.0;
// The deferred save follows the last message of a series after this.
constexpr double kGroupDynamicSaveDelay = 0.5;

base::Json groupDynamicPayload(const std::string& payload) {
  return base::parseJson(payload, /*allowFragments=*/false).value_or(base::Json());
}

}  // namespace

std::shared_ptr<GroupDynamicMsgChangeHandler>
GroupDynamicMsgChangeHandler::sharedGroupDynamicMsgChangeHandler() {
  static const std::shared_ptr<GroupDynamicMsgChangeHandler> instance(
      new GroupDynamicMsgChangeHandler());
  return instance;
}

void GroupDynamicMsgChangeHandler::setCellTimerDyGroup(std::shared_ptr<base::Timer> timer) {
  cellTimerDyGroup_ = std::move(timer);
}

void GroupDynamicMsgChangeHandler::resetForTesting() {
  if (cellTimerDyGroup_) cellTimerDyGroup_->invalidate();
  setCellTimerDyGroup(nullptr);
  pendingByKey_.clear();
  dyGroupMsgCount_ = 0;
  markTimeDyGroup_ = 0;
}

void GroupDynamicMsgChangeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  saveGroupDyMessage(GameCommon::fieldText(dict, "payload"));
  // On arrival, before any deferred save; a count kept in memory is not lost with it.
  acknowledge(dict);
}

void GroupDynamicMsgChangeHandler::saveGroupDyMessage(const std::string& payload) {
  const double now = base::now();
  const double gap = now - markTimeDyGroup_;
  markTimeDyGroup_ = now;
  ++dyGroupMsgCount_;
  // Counted for the user it came to, even when the save comes after he left.
  ++pendingByKey_[GameCommon::perUserKey(kGroupDynamicCountKey +
                                         GameCommon::fieldText(groupDynamicPayload(payload), "groupId"))];
  // A clock set back since the previous message counts as a pause.
  if (gap >= 0 && gap * 100 < kGroupDynamicSeriesGap * 100) {
    if (cellTimerDyGroup_) cellTimerDyGroup_->invalidate();
    auto self = sharedGroupDynamicMsgChangeHandler();
    // On the chat queue's own loop, where this runs.
    setCellTimerDyGroup(base::Timer::scheduled(
        kGroupDynamicSaveDelay, false, [self, payload](base::Timer&) { self->saveDyGroupMsgTimer(payload); }));
    return;
  }
  saveDyGroupMsg(payload);
}

void GroupDynamicMsgChangeHandler::saveDyGroupMsgTimer(const std::string& payload) {
  saveDyGroupMsg(payload);
}

void GroupDynamicMsgChangeHandler::saveDyGroupMsg(const std::string& payload) {
  if (cellTimerDyGroup_) cellTimerDyGroup_->invalidate();
  setCellTimerDyGroup(nullptr);
  base::UserDefaults& defaults = base::UserDefaults::standard();
  // Each group gets its own messages' count.
  for (const auto& [key, count] : pendingByKey_)
    defaults.setInteger(key, defaults.hasKey(key) ? defaults.integerForKey(key) + count : count);
  pendingByKey_.clear();
  dyGroupMsgCount_ = 0;
  const base::Json parsed = groupDynamicPayload(payload);
  announce("groupDynamic_msg", parsed.is_object() ? parsed : base::Json());
}
