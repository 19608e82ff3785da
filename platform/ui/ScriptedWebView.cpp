/*
 * Plays a web view from a table of prepared pages and script answers, with timers standing in for
 * the network. Navigations meet in start(), which asks the delegate, cancels the load under way
 * and schedules the progress steps; complete() then commits the page and its history entry or
 * reports a failure. Each load has a number, by which late timers and code resuming after a
 * delegate call can tell that their load was replaced. The view must be owned by a shared_ptr, as
 * loading takes shared_from_this().
 */
#include "ui/ScriptedWebView.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"

namespace ui {

namespace {

constexpr const char* kBlank = "about:blank";
constexpr const char* kCancelledText = "已取消";

// The text of the document's <title> element, if it has one.
std::string titleOf(const std::string& html) {
  const auto open = html.find("<title>");
  if (open == std::string::npos) return {};
  // 7 is the length of "<title>"; a tag with attributes or in capitals is not found.
  const auto start = open + 7;
  const auto close = html.find("</title>", start);
  if (close == std::string::npos) return {};
  return html.substr(start, close - start);
}

}  // namespace

ScriptedWebView::ScriptedWebView(const Rect& frame) : WebView(frame) {}

ScriptedWebView::~ScriptedWebView() {
  // The timers hold the view weakly, so they could not reach it any more; this keeps them from
  // staying scheduled.
  for (const auto& timer : timers_) timer->invalidate();
}

void ScriptedWebView::setPage(const std::string& url, ScriptedWebPage page) { pages_[url] = std::move(page); }

void ScriptedWebView::setScriptAnswer(const std::string& script, std::string answer) {
  scriptAnswers_[script] = std::move(answer);
}

const ScriptedWebPage* ScriptedWebView::pageFor(const std::string& url) const {
  const auto it = pages_.find(url);
  return it == pages_.end() ? nullptr : &it->second;
}

// ---- Navigations ----

bool ScriptedWebView::clickLink(const std::string& url) {
  return navigate(WebRequest{url, {}}, WebViewNavigationType::LinkClicked);
}

bool ScriptedWebView::submitForm(const std::string& url) {
  return navigate(WebRequest{url, {}}, WebViewNavigationType::FormSubmitted);
}

bool ScriptedWebView::navigate(const WebRequest& request, WebViewNavigationType type) {
  // The -1 asks complete() for a new history entry; start() replaces the 0 with the load's number.
  return start(Load{request, std::nullopt, -1, 0}, type);
}

void ScriptedWebView::loadRequest(const WebRequest& request) { navigate(request, WebViewNavigationType::Other); }

void ScriptedWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  // The base URL doubles as the request's URL, so a page registered under it still supplies the
  // load time, failure, title and script answers, while the given HTML replaces its content.
  start(Load{WebRequest{baseURL.empty() ? kBlank : baseURL, {}}, html, -1, 0}, WebViewNavigationType::Other);
}

void ScriptedWebView::reload() {
  if (historyIndex_ < 0) return;
  start(Load{history_[historyIndex_], std::nullopt, historyIndex_, 0}, WebViewNavigationType::Reload);
}

bool ScriptedWebView::canGoBack() const { return historyIndex_ > 0; }

bool ScriptedWebView::canGoForward() const {
  return historyIndex_ >= 0 && historyIndex_ + 1 < static_cast<int>(history_.size());
}

void ScriptedWebView::goBack() {
  if (!canGoBack()) return;
  // The history index itself moves in complete(), so going back to a page that fails leaves the
  // current entry as it was.
  start(Load{history_[historyIndex_ - 1], std::nullopt, historyIndex_ - 1, 0}, WebViewNavigationType::BackForward);
}

void ScriptedWebView::goForward() {
  if (!canGoForward()) return;
  start(Load{history_[historyIndex_ + 1], std::nullopt, historyIndex_ + 1, 0}, WebViewNavigationType::BackForward);
}

bool ScriptedWebView::start(Load load, WebViewNavigationType type) {
  // Delegate calls may drop the last outside reference to the view; this one keeps it alive until
  // the method returns.
  auto self = shared_from_this();
  // A refusal comes before anything is touched, so a load under way carries on.
  if (delegate() != nullptr && !delegate()->shouldStartLoadWithRequest(*this, load.request, type)) return false;
  // A load under way is cancelled; the view is already busy with the new one when it hears so.
  std::optional<std::string> superseded;
  if (loading_) superseded = loading_->request.url;
  for (const auto& timer : timers_) timer->invalidate();
  timers_.clear();
  load.number = ++loadNumber_;
  const unsigned number = load.number;
  const ScriptedWebPage* page = pageFor(load.request.url);
  const double loadTime = page != nullptr ? page->loadTime : ScriptedWebPage{}.loadTime;
  loading_ = std::move(load);
  if (superseded && delegate() != nullptr) {
    delegate()->didFailLoadWithError(*this, WebError{WebError::kCancelled, kCancelledText, *superseded});
  }
  // Hearing of the cancellation, the delegate may have stopped this load or started another. The
  // answer is still true, because the request was allowed.
  if (!loading_ || loading_->number != number) return true;
  if (delegate() != nullptr) delegate()->webViewDidStartLoad(*this);
  if (!loading_ || loading_->number != number) return true;  // the delegate started another one
  setProgress(kInitialProgress);
  std::weak_ptr<View> weak = weak_from_this();
  // A load time of 2 gives steps at 0.5, 1 and 1.5, and completion at 2.
  for (int quarter = 1; quarter <= 3; ++quarter) {
    timers_.push_back(base::Timer::scheduled(loadTime * quarter / 4, false, [weak, number, quarter](base::Timer&) {
      if (auto view = std::static_pointer_cast<ScriptedWebView>(weak.lock())) view->step(number, quarter);
    }));
  }
  timers_.push_back(base::Timer::scheduled(loadTime, false, [weak, number](base::Timer&) {
    if (auto view = std::static_pointer_cast<ScriptedWebView>(weak.lock())) view->complete(number);
  }));
  return true;
}

void ScriptedWebView::step(unsigned number, int quarter) {
  if (!loading_ || loading_->number != number) return;
  setProgress(kInitialProgress + kProgressStep * quarter);
}

// Ends the load at once instead of waiting for its timers; without a load it does nothing.
void ScriptedWebView::finishLoading() {
  if (loading_) complete(loading_->number);
}

void ScriptedWebView::complete(unsigned number) {
  if (!loading_ || loading_->number != number) return;
  auto self = shared_from_this();
  for (const auto& timer : timers_) timer->invalidate();
  timers_.clear();
  // The load is taken out before any delegate call, so the delegate sees an idle view and may
  // start the next load from its callback.
  Load load = std::move(*loading_);
  loading_.reset();
  const ScriptedWebPage* page = pageFor(load.request.url);
  std::optional<WebError> failure;
  // A page's scripted failure comes first, even for a load that brought its own HTML. An
  // unregistered URL without HTML fails only if failsUnknownPages_ is set; otherwise it loads as
  // an empty document.
  if (page != nullptr && page->failure) {
    failure = page->failure;
  } else if (page == nullptr && !load.html && failsUnknownPages_) {
    failure = WebError{WebError::kCannotFindHost, "未能找到使用指定主机名的服务器。", load.request.url};
  }
  // A failed load returns before the content, title and history are changed, so the previous page
  // remains current.
  if (failure) {
    if (failure->url.empty()) failure->url = load.request.url;
    setProgress(1);
    if (delegate() != nullptr) delegate()->didFailLoadWithError(*this, *failure);
    return;
  }
  html_ = load.html ? *load.html : page != nullptr ? page->html : std::string();
  title_ = page != nullptr && !page->title.empty() ? page->title : titleOf(html_);
  if (load.historyTarget < 0) {
    // A new navigation drops the entries ahead of the current one: at index 0 of A, B, C, loading
    // D leaves A, D with index 1. Before the first page the index is -1, so the resize is to zero.
    history_.resize(static_cast<size_t>(historyIndex_ + 1));
    history_.push_back(load.request);
    historyIndex_ = static_cast<int>(history_.size()) - 1;
  } else {
    // Reload, back and forward reuse their entry and keep those around it. The target is still in
    // range, because another load that could shorten the history would have replaced this one.
    historyIndex_ = load.historyTarget;
    history_[static_cast<size_t>(historyIndex_)] = load.request;
  }
  setProgress(1);
  if (delegate() != nullptr) delegate()->webViewDidFinishLoad(*this);
}

void ScriptedWebView::stopLoading() {
  if (!loading_) return;
  auto self = shared_from_this();
  for (const auto& timer : timers_) timer->invalidate();
  timers_.clear();
  // Copied before the reset destroys the load, since the error needs the URL.
  const std::string url = loading_->request.url;
  loading_.reset();
  if (delegate() != nullptr) delegate()->didFailLoadWithError(*this, WebError{WebError::kCancelled, kCancelledText, url});
}

void ScriptedWebView::setProgress(double progress) {
  progress_ = progress;
  if (delegate() != nullptr) delegate()->webViewDidChangeProgress(*this, progress);
}

// ---- Reading ----

WebRequest ScriptedWebView::request() const {
  // During a load this is the requested page, though the content and script answers still belong
  // to the last finished one.
  if (loading_) return loading_->request;
  if (historyIndex_ >= 0) return history_[static_cast<size_t>(historyIndex_)];
  return {};
}

std::vector<std::string> ScriptedWebView::historyURLs() const {
  std::vector<std::string> urls;
  for (const auto& entry : history_) urls.push_back(entry.url);
  return urls;
}

std::string ScriptedWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  evaluatedScripts_.push_back(script);
  // The current page's answers take precedence over the view-wide ones; the built-in title comes
  // after both, so either can override it. An unknown script yields an empty string.
  if (historyIndex_ >= 0) {
    if (const ScriptedWebPage* page = pageFor(history_[static_cast<size_t>(historyIndex_)].url)) {
      const auto it = page->scriptAnswers.find(script);
      if (it != page->scriptAnswers.end()) return it->second;
    }
  }
  const auto it = scriptAnswers_.find(script);
  if (it != scriptAnswers_.end()) return it->second;
  if (script == "document.title") return title_;
  return {};
}

void ScriptedWebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
  // The script is recorded and answered right away, but the completion is posted to the main run
  // loop, so it does not run inside this call. It is dropped if the view is gone by then.
  std::string answer = stringByEvaluatingJavaScriptFromString(script);
  if (!completion) return;
  std::weak_ptr<View> weak = weak_from_this();
  base::RunLoop::main().post([weak, answer = std::move(answer), completion = std::move(completion)] {
    if (weak.lock()) completion(answer, nullptr);
  });
}

}  // namespace ui

namespace ui {

std::shared_ptr<Image> ScriptedWebView::snapshot() {
  // At least one point each way, so an unsized view still gets an image.
  const Size size{std::max(1.0, bounds().width()), std::max(1.0, bounds().height())};
  auto context = GraphicsContext::makeImageContext(size, 1, true);
  std::string text;
  bool inTag = false;
  // The flag is set before the append and cleared after it, so both brackets are left out:
  // "<b>Hi</b>" becomes "Hi". Text inside elements such as the title stays.
  for (char c : html_) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') inTag = false;
  }
  TextLayout layout(text, Font::systemFont(14));
  layout.setTextColor(Color::black());
  // The 16 is the margin of 8 on either side, matching the origin the text is drawn at.
  layout.setWidth(std::max(1.0, size.width - 16));
  context->drawTextLayout(layout, {8, 8});
  return context->makeImage();
}

}  // namespace ui
