#pragma once
// The web view that tests (and runs without a web engine) use: its pages, their titles, script
// answers and failures are scripted by address; loads run in steps on the process clock, pages
// "click" links and submit forms through the delegate's veto, and every script evaluated is
// recorded.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/WebView.h"

namespace base {
class Timer;
}

namespace ui {

// One scripted page.
struct ScriptedWebPage {
  std::string html{};
  std::string title{};
  // Script text → its result in this page.
  std::map<std::string, std::string> scriptAnswers{};
  // Set: loading the page fails with it (at the end of the load time).
  std::optional<WebError> failure{};
  // Seconds from start to finish (or failure) on the process clock.
  double loadTime = 0.4;
};

class ScriptedWebView : public WebView {
 public:
  // The estimate reported when a load starts, and the steps it climbs through before the end:
  // at each quarter of the load time it goes up by this much.
  static constexpr double kInitialProgress = 0.1;
  static constexpr double kProgressStep = 0.2;

  explicit ScriptedWebView(const Rect& frame = {});
  ~ScriptedWebView() override;

  // ---- Scripting ----
  // The page at an address (exactly as requested). Addresses without a page load as an empty
  // page, unless unknown pages fail.
  void setPage(const std::string& url, ScriptedWebPage page);
  // Unknown addresses fail with WebError::kCannotFindHost instead of loading empty.
  void setFailsUnknownPages(bool fails) { failsUnknownPages_ = fails; }
  // An answer for a script in every page (a page's own answers come first).
  void setScriptAnswer(const std::string& script, std::string answer);

  // ---- What the page does ----
  // The page follows a link: the delegate is asked with LinkClicked and the load goes on only
  // when it agrees. Returns whether the navigation started.
  bool clickLink(const std::string& url);
  bool submitForm(const std::string& url);
  // Any navigation of the page.
  bool navigate(const WebRequest& request, WebViewNavigationType type);
  // Ends the current load now, as if its time had passed.
  void finishLoading();
  // A video of the page goes full screen, and leaves it again.
  void playVideoFullscreen() { videoDidEnterFullscreen(); }
  void leaveVideoFullscreen() { videoDidExitFullscreen(); }

  // ---- What happened ----
  const std::vector<std::string>& evaluatedScripts() const { return evaluatedScripts_; }
  // The addresses of the history, oldest first, and the index of the page shown (-1: none).
  std::vector<std::string> historyURLs() const;
  int historyIndex() const { return historyIndex_; }
  // The page shown (empty before the first load ended).
  const std::string& html() const { return html_; }
  const std::string& title() const { return title_; }

  // ---- WebView ----
  void loadRequest(const WebRequest& request) override;
  using WebView::loadRequest;
  void loadHTMLString(const std::string& html, const std::string& baseURL) override;
  // The page painted plainly: its text (tags left out) in black on white at the view's size.
  std::shared_ptr<Image> snapshot() override;
  void reload() override;
  void stopLoading() override;
  bool isLoading() const override { return loading_.has_value(); }
  WebRequest request() const override;
  double estimatedProgress() const override { return progress_; }
  bool canGoBack() const override;
  bool canGoForward() const override;
  void goBack() override;
  void goForward() override;
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script) override;
  // The same answer as the synchronous form (and recorded alike), handed over on the main run
  // loop's next turn.
  void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;

 private:
  // A load under way: what it shows when it ends and where it goes in the history.
  struct Load {
    WebRequest request;
    std::optional<std::string> html;  // set for loadHTMLString
    int historyTarget = -1;           // -1: a new entry after the current one
    unsigned number = 0;
  };

  bool start(Load load, WebViewNavigationType type);
  void setProgress(double progress);
  void step(unsigned number, int quarter);
  void complete(unsigned number);
  const ScriptedWebPage* pageFor(const std::string& url) const;

  std::map<std::string, ScriptedWebPage> pages_;
  std::map<std::string, std::string> scriptAnswers_;
  bool failsUnknownPages_ = false;
  std::vector<std::string> evaluatedScripts_;
  std::vector<WebRequest> history_;
  int historyIndex_ = -1;
  std::string html_;
  std::string title_;
  std::optional<Load> loading_;
  unsigned loadNumber_ = 0;
  double progress_ = 0;
  std::vector<std::shared_ptr<base::Timer>> timers_;
};

}  // namespace ui
