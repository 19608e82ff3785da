/*
 * Links an outside share to the page that began it through a flag and handler on the application
 * delegate.
 */
#include "app/H5ShareNotice.h"

#include <string>

#include "app/AppDelegate.h"
#include "ui/WebView.h"

namespace H5ShareNotice {

void arm(std::function<void(bool success)> handler) {
  AppDelegate* app = AppDelegate::shared();
  if (!app) return;
  app->isH5Shared = true;
  app->sharedHandler = std::move(handler);
}

void run(bool success, ui::WebView& webView, std::string_view firstScript) {
  // Cleared before the success test, so a failed share also ends the waiting.
  if (AppDelegate* app = AppDelegate::shared()) app->isH5Shared = false;
  if (!success) return;
  webView.stringByEvaluatingJavaScriptFromString(std::string(firstScript));
  webView.stringByEvaluatingJavaScriptFromString(kCallScript);
}

}  // namespace H5ShareNotice
