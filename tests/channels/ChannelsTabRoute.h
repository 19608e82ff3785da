#pragma once
// The launched program's way to the channels tab with 晨风's game-1 character chosen in the top
// bar's character menu, and a walk that gathers the views of one kind: shared by the launched
// tests of the channel screens.

#include <vector>

#include "channels/ChannelListViewController.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace channels_tab_route {

using test::collect;

// The channels tab's screen once the character is chosen; nullptr when a step fails.
inline ChannelListViewController* openChannels(test::LaunchedApp& app) {
  if (!app.selectTab(0)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客")) return nullptr;
  // The channel guide's first start.
  if (test::LaunchedApp::showsText("确定")) app.tapText("确定");
  return app.frontmostAs<ChannelListViewController>();
}

}  // namespace channels_tab_route
