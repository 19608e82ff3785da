/*
 * Offers the address to the system first and, when that does not take it, pushes a web screen onto
 * the navigation stack in front; the result is true only if one of the two took it.
 */
#include "app/WebLinkOpener.h"

#include <memory>

#include "app/Custom_tabbar.h"
#include "app/ScreenRegistry.h"
#include "base/Log.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

bool WebLinkOpener::open(const std::string& address) {
  auto& application = ui::Application::shared();
  if (!application.canOpenURL(address)) return false;
  if (application.openURL(address)) return true;
  auto page = ScreenRegistry::make("OtherWebViewController",
                                   base::Json{{"urlLink", address}, {"titletext", kTitle}, {"isShowTitle", "1"}});
  if (!page) return false;
  // A screen presented over the tab would cover the push, so the walk goes to the topmost
  // presented one.
  ui::ViewController* front = Custom_tabbar::showTabBar().getCurrentController();
  while (front != nullptr && front->presentedViewController() != nullptr) front = front->presentedViewController();
  if (front == nullptr) return false;
  auto* navigation = dynamic_cast<ui::NavigationController*>(front);
  if (navigation == nullptr) navigation = front->navigationController();
  if (navigation == nullptr) return false;
  // The tab bar is hidden only after the last check, so a failed call leaves it as it was.
  Custom_tabbar::showTabBar().hideTabBar(true);
  navigation->pushViewController(page, true);
  base::log::info("a link no browser took opens on the program's own page");
  return true;
}
