/*
 * Builds a page with a web view and two switches below it, and turns each switch change into a
 * page load. A change goes through the switch's callback to its action, which picks a path by the
 * switch's state, and load puts the server's base address in front.
 */
#include "settings/InterfaceController.h"

#include <cstdlib>

#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/WebView.h"

std::string InterfaceController::levelServer() {
  const char* value = std::getenv("ZORVI_LEVEL_SERVER");
  std::string server = value && *value ? value : kDefaultLevelServer;
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server;
}

void InterfaceController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  // The callbacks hold the controller weakly, as it owns its views and a strong reference would
  // form a cycle. The controller must already be owned by a shared_ptr here.
  std::weak_ptr<InterfaceController> weak = std::static_pointer_cast<InterfaceController>(shared_from_this());
  const struct {
    double x;
    void (InterfaceController::*action)(ui::Switch&);
  } switches[] = {{10, &InterfaceController::interface1}, {80, &InterfaceController::interface2}};
  for (const auto& item : switches) {
    auto control = std::make_shared<ui::Switch>(ui::Rect::make(item.x, screen.height - 50, 60, 40));
    control->setOn(true);
    control->addTarget(
        [weak, action = item.action](ui::Control& sender) {
          auto self = weak.lock();
          auto* toggle = dynamic_cast<ui::Switch*>(&sender);
          if (self && toggle) ((*self).*action)(*toggle);
        },
        ui::ControlEvents::ValueChanged);
    view()->addSubview(control);
  }
  // With a screen 800 high and startX 64, the height is 686, so the view ends at 750, where the
  // switches begin.
  webView_ = ui::WebView::create(ui::Rect::make(0, startX, screen.width, screen.height - startX - 50));
  view()->addSubview(webView_);
}

void InterfaceController::load(const std::string& path) {
  webView_->loadRequest(levelServer() + path);
}

void InterfaceController::interface1(ui::Switch& sender) {
  load(sender.isOn() ? "/gravon-magicgirl/setLevel?level=5" : "/gravon-magicgirl/setLevel?level=99");
}

void InterfaceController::interface2(ui::Switch& sender) {
  load(sender.isOn() ? "/gravon-pigteammate/system/setJudgeLowestLevel?level=5"
                     : "/gravon-pigteammate/system/setJudgeLowestLevel?level=99");
}
