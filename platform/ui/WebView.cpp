/*
 * Keeps the process-wide engine factory and the engine-independent parts of a web view. create()
 * reads the factory on each call, so setFactory affects only views made afterwards. Each view
 * holds a scroll view that fills its bounds and two flags that act only on a change, so repeated
 * calls do nothing.
 */
#include "ui/WebView.h"

#include "base/NotificationCenter.h"
#include "ui/ScriptedWebView.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {

WebView::Factory& installedFactory() {
  static WebView::Factory factory;
  return factory;
}

}  // namespace

std::shared_ptr<WebView> WebView::create(const Rect& frame) {
  // A factory that returns null is treated like no factory: both end at the scripted view.
  if (const auto& factory = installedFactory()) {
    if (auto view = factory(frame)) return view;
  }
  return std::make_shared<ScriptedWebView>(frame);
}

void WebView::setFactory(Factory factory) { installedFactory() = std::move(factory); }

WebView::WebView(const Rect& frame) : View(frame) {
  scrollView_ = std::make_shared<ScrollView>(bounds());
  scrollView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  addSubview(scrollView_);
}

WebView::~WebView() = default;

void WebView::setScalesPageToFit(bool scales) {
  if (scalesPageToFit_ == scales) return;
  scalesPageToFit_ = scales;
  scalesPageToFitDidChange();
}

void WebView::layoutSubviews() { scrollView_->setFrame(bounds()); }

void WebView::videoDidEnterFullscreen() {
  if (showingFullscreenVideo_) return;
  // The flag changes before the post, so an observer asking isShowingFullscreenVideo already gets
  // the new state.
  showingFullscreenVideo_ = true;
  base::NotificationCenter::defaultCenter().post(kVideoDidEnterFullscreenNotification, window());
}

void WebView::videoDidExitFullscreen() {
  if (!showingFullscreenVideo_) return;
  showingFullscreenVideo_ = false;
  base::NotificationCenter::defaultCenter().post(kVideoDidExitFullscreenNotification, window());
}

}  // namespace ui
