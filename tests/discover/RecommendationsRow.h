#pragma once
// The messages tab's row of the friend recommendations, as a person finds it: once the
// recommendation came, scrolled into sight, since the list can be longer than the screen.

#include "messages/MessageView.h"
#include "store/StoreSupport.h"
#include "support/app/LaunchedApp.h"
#include "ui/Geometry.h"

namespace test {

inline bool showRecommendationsRow(LaunchedApp& app) {
  if (!app.waitUntil([] { return store::count("DSThumbMsgs", store::same("sender", "12345")) > 0; })) return false;
  app.wait(MessageView::kRefreshInterval);
  for (int turn = 0; turn < 8 && !LaunchedApp::showsText("推荐好友"); ++turn) app.wheel(ui::Point{160, 300}, 0, 150);
  return LaunchedApp::showsText("推荐好友");
}

}  // namespace test
