#pragma once
// Signing out of the launched program as a person does: his own tab, the settings at its top
// right, 退出登录 below, and yes.

#include "support/app/LaunchedApp.h"
#include "ui/Screen.h"

namespace test {

inline bool signOut(LaunchedApp& app) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  if (!app.selectTab(4)) return false;
  app.tap(ui::Point{screen.width - 30, 42});
  app.wheel(ui::Point{screen.width / 2, screen.height / 2}, 0, screen.height);
  return app.tapText("退出登录") && app.tapText("确定");
}

}  // namespace test
