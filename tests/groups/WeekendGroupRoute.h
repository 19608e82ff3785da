#pragma once
// The launched program's way to the page of the demo world's group 周末开黑群: its row in the
// messages tab (listed once the list has refreshed), its chat and the chat's title bar. Shared by
// the groups' launched tests.

#include "chat/screen/KKChatController.h"
#include "groups/MyGroupInfomationController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"

namespace weekend_group_route {

constexpr const char* kWeekendName = "周末开黑群";

// The group's page; nullptr when a step fails.
inline MyGroupInfomationController* openWeekendPage(test::LaunchedApp& app) {
  if (!app.selectTab(3)) return nullptr;
  const bool listed = app.waitUntil([&] {
    if (test::LaunchedApp::showsText(kWeekendName)) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  });
  if (!listed || !app.tapText(kWeekendName)) return nullptr;
  auto* chat = app.frontmostAs<KKChatController>();
  if (chat == nullptr || !app.tap(*chat->profileButton)) return nullptr;
  return app.frontmostAs<MyGroupInfomationController>();
}

}  // namespace weekend_group_route
