#pragma once
// The server's current activity of the selected game: asked for when the application becomes
// active and after sign-in or registration, shown once per activity and user in the pop-up card,
// and opened (a web page, an article, a post or a channel) from the card's button. The channel
// screens open their banners through actionBannerInfo too.

#include "app/screen/ActivityViewDelegate.h"
#include "base/Json.h"

class ActivityManager : public ActivityViewDelegate {
 public:
  // The per-user storage key of the last activity shown.
  static constexpr const char* kActivityInfoKey = "activityInfo";

  // The one manager, made once; allocWithZone gives the same one.
  static ActivityManager& sharedActivityManager();
  static ActivityManager& allocWithZone() { return sharedActivityManager(); }

  ActivityManager(const ActivityManager&) = delete;
  ActivityManager& operator=(const ActivityManager&) = delete;

  // Asks "808" for the selected game's activity and shows it when it has not been shown to this
  // user yet. Nothing is sent without a selected game.
  void getActivity();
  // Shows the activity in the shared pop-up, this manager its delegate.
  void showActivityView(const base::Json& activityInfo);
  void onClickButtonAction(ActivityView& view, const base::Json& activityInfo) override;
  // Opens a target {type, url, shareParams} on the selected tab's navigation stack.
  void actionBannerInfo(const base::Json& info);

 private:
  ActivityManager() = default;
};
