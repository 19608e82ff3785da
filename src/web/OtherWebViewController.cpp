/*
 * Shows one web page with a load progress bar and answers the commands the page sends as link
 * addresses. The set-up on load places a progress proxy between the web view and this screen, then
 * requests the address that pageAddress builds. That address carries the reader's identity on the
 * application server's own pages only. Each navigation is checked before it starts, and one
 * recognised as a command is refused as a page load.
 */
#include "web/OtherWebViewController.h"

#include <algorithm>
#include <string_view>

#include "app/GameCommon.h"
#include "base/PercentEscape.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "net/AppServer.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "web/WebPageBridge.h"

namespace {
constexpr std::string_view kOtherWebHiddenDynMenu = "hiddenDynMenuViewAction";
}

// The web view holds a plain pointer to the progress proxy, which this screen owns, so the pointer
// is cleared in case the view lives longer.
OtherWebViewController::~OtherWebViewController() {
  if (m_myWebView_) m_myWebView_->setDelegate(nullptr);
}

void OtherWebViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  int64_t showTitle = 0;
  try {
    // stoll throws on an empty, non-numeric or too large text, and each of these counts as 0. So
    // "1" gives a title bar, "0" gives none but still starts the page at startX, and "" starts it
    // at the very top.
    showTitle = std::stoll(isShowTitle_);
  } catch (...) {
    showTitle = 0;
  }
  if (showTitle != 0) setTopViewWithTitle(titletext_, true);
  const ui::Size screen = ui::Screen::main().size();
  const double top = isShowTitle_.empty() ? 0 : startX;
  m_myWebView_ = ui::WebView::create(ui::Rect::make(0, top, screen.width, screen.height - top));
  view()->addSubview(m_myWebView_);
  progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default,
                                                     ui::Rect::make(0, startX, screen.width, 5));
  view()->addSubview(progressView_);
  // The proxy takes the web view's delegate calls and has this screen as the target for both page
  // events and progress. It must be wired before reloadWebView, or the first load would start
  // without it.
  progressProxy_ = std::make_shared<ui::WebViewProgress>();
  m_myWebView_->setDelegate(progressProxy_.get());
  progressProxy_->setWebViewProxyDelegate(this);
  progressProxy_->setProgressDelegate(this);
  reloadWebView();
}

std::string OtherWebViewController::pageAddress() const {
  // A card or a banner may name any host: the session goes to the server's own pages only.
  if (!AppServer::isOwnPage(urlLink_)) return urlLink_;
  auto& defaults = base::UserDefaults::standard();
  // An identity the link carries itself (another user's session, say) goes before the user's own
  // is added: the page must see one user, the reader.
  std::string address = urlLink_;
  const size_t question = address.find('?');
  if (question == std::string::npos) {
    address += "?";
  } else {
    std::string kept;
    // The query is a view into address, so address must not change until the loop is done; the
    // kept pairs are gathered in a separate string.
    std::string_view query = std::string_view(address).substr(question + 1);
    while (!query.empty()) {
      const size_t amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      const std::string name(pair.substr(0, pair.find('=')));
      // Names are compared unescaped and without case, so "%74oken=x" and "Token=x" both count as
      // the token. For "?a=1&UserID=7&&b=2" the kept part is "a=1&b=2": the identity and the empty
      // pair go, the rest stays as written.
      const std::string plain = base::percentUnescape(name).value_or(name);
      if (!pair.empty() && !base::equalsIgnoringCase(plain, "userid") && !base::equalsIgnoringCase(plain, "token"))
        kept += (kept.empty() ? "" : "&") + std::string(pair);
      // The last pair has no "&" after it; going on would add 1 to npos, wrap to 0 and remove
      // nothing, so the loop would never end.
      if (amp == std::string_view::npos) break;
      query.remove_prefix(amp + 1);
    }
    address = address.substr(0, question + 1) + kept;
  }
  return address + "&userid=" + defaults.stringForKey("MyUserId").value_or("") +
         "&token=" + defaults.stringForKey("MyToken").value_or("") + "&from=ios";
}

void OtherWebViewController::reloadWebView() {
  if (m_myWebView_) m_myWebView_->loadRequest(base::percentEscapeAddress(pageAddress()));
}

void OtherWebViewController::backButtonClick(ui::Control*) {
  if (m_myWebView_ && m_myWebView_->canGoBack()) {
    m_myWebView_->goBack();
    return;
  }
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void OtherWebViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  auto& application = ui::Application::shared();
  auto bar = progressView_;
  if (!bar) return;
  if (fraction <= 0) {
    application.setNetworkActivityIndicatorVisible(true);
    bar->setProgress(0);
    ui::View::animate(kBarFade, [bar] { bar->setAlpha(1); });
  } else if (fraction >= 1) {
    application.setNetworkActivityIndicatorVisible(false);
    // The delay is taken before the bar is set to full below: a bar at 0.7 waits 0.3 before
    // fading, a full one fades at once.
    const double delay = std::max(0.0, 1 - bar->progress());
    ui::View::animate(kBarFade, delay, ui::ViewAnimationOptions::None, [bar] { bar->setAlpha(0); }, nullptr);
  }
  bar->setProgress(fraction, false);
}

bool OtherWebViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType) {
  const std::string& address = request.url;
  // This command is swallowed with no action here; returning false only keeps the web view from
  // opening it as a page.
  if (WebPageBridge::holds(address, kOtherWebHiddenDynMenu)) return false;
  using Bridge = WebPageBridge;
  return !Bridge::runFirst(*this, webView, address,
                           {Bridge::kLableItemClick, Bridge::kPageFinish, Bridge::kCopyClick, Bridge::kChannelContent,
                            Bridge::kPurchaseOfGoods});
}

void OtherWebViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  // A cancelled load is left alone, since it can simply mean that another load has taken its
  // place, which stopLoading would end too.
  if (error.code != ui::WebError::kCancelled) webView.stopLoading();
}
