/*
 * Listens for the unfollow notification from viewDidLoad until destruction and calls the
 * channelAttentionCancelled hook when the id matches.
 */
#include "channels/BaseChannelContentController.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"

BaseChannelContentController::~BaseChannelContentController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void BaseChannelContentController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  base::NotificationCenter::defaultCenter().addObserver(
      this, "cancelAttentionChannelSuccessful", nullptr, [this](const base::Notification& note) {
        const auto* object = static_cast<const base::Json*>(note.object);
        const std::string id = object ? GameCommon::getNewStringWithId(*object).value_or("") : "";
        // channelId is read when the notification arrives, so it may be set after viewDidLoad;
        // while empty it matches nothing.
        if (!channelId.empty() && id == channelId) channelAttentionCancelled();
      });
  isAllowPublish = true;
}
