#include "settings/HelpViewController.h"

#include "net/AppServer.h"
#include "ui/Screen.h"
#include "ui/WebView.h"

std::string HelpViewController::pageAddress() const { return AppServer::address() + "/" + myUrl_; }

void HelpViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  webView_ = ui::WebView::create(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  view()->addSubview(webView_);
  setTopViewWithTitle(kTitle, true);
  webView_->loadRequest(pageAddress());
}
