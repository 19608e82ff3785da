/*
 * Turns the addresses a public-account page tries to load into native steps, and holds the
 * picture, video and progress helpers that go with them. run tests the commands in a fixed order
 * and hands to the Host what depends on the page, such as subscribing or playing a movie. The
 * class keeps no state between calls: everything lives in the host, the web view or the views
 * passed in. observeFullScreen and stopObservingFullScreen form a pair, tied together by the owner
 * pointer.
 */
#include "accounts/RssPageBridge.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "accounts/ChannelViewController.h"
#include "app/screen/BaseViewController.h"
#include "app/ScreenRegistry.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "media/PictureBrowser.h"
#include "media/VideoPlayerController.h"
#include "ui/Application.h"
#include "ui/Geometry.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/WebView.h"
#include "ui/WebViewProgressView.h"
#include "ui/Window.h"
#include "ui/WindowNotifications.h"
#include "web/WebPageBridge.h"
#include "web/WebViewQueries.h"

namespace {

constexpr std::string_view kSubscribeClick = "onSubscribeClick";
constexpr std::string_view kAttentionClick = "onAttentionClick";
constexpr std::string_view kDyortClick = "onDyortClick";
constexpr std::string_view kProfielClick = "onProfielClick";
constexpr std::string_view kCxClick = "onCxClick";
constexpr const char* kReportWord = "onReportClick";
constexpr const char* kPictureScheme = "pmqprotocol:";
constexpr const char* kArticlePicturePrefix = "pmqprotocol:http";

// A file that cannot be opened gives an empty text, not an error.
std::string bridgeResource(const std::string& file) {
  std::ifstream in(base::Folders::resources() / file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text after the address's first "=", up to a further "=".
std::optional<std::string> firstValue(const std::string& address) {
  // "a=0=9" gives "0" and "a=" gives an empty text, while an address without "=" gives no value at
  // all.
  const size_t equals = address.find('=');
  if (equals == std::string::npos) return std::nullopt;
  const size_t next = address.find('=', equals + 1);
  return address.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
}

}  // namespace

// The search starts again from the front after each removal, because taking one scheme out can
// join its neighbours into another: "pmqpmqprotocol:protocol:" first shrinks to "pmqprotocol:" and
// then to nothing. The text gets shorter each time, so the loop ends. The http test comes last and
// sees the final text.
std::optional<std::string> RssPageBridge::contentPictureAddress(const std::string& address) {
  std::string rest = address;
  const std::string scheme = kPictureScheme;
  for (size_t at = rest.find(scheme); at != std::string::npos; at = rest.find(scheme)) rest.erase(at, scheme.size());
  if (rest.rfind("http://", 0) != 0 && rest.rfind("https://", 0) != 0) return std::nullopt;
  return rest;
}

// Once a command is recognised the answer is true even when obeyed is false, so the address is
// swallowed without its step. A missing navigation controller likewise skips only the push.
bool RssPageBridge::run(Host& host, Page page, const ui::WebView& webView, const std::string& address) {
  BaseViewController& screen = host.bridgeScreen();
  const bool obeyed = WebPageBridge::obeys(webView);
  auto* navigation = screen.navigationController();
  if (WebPageBridge::holds(address, WebPageBridge::kLableItemClick)) {
    if (obeyed) WebPageBridge::perform(screen, WebPageBridge::kLableItemClick, address);
    return true;
  }
  if (WebPageBridge::holds(address, kSubscribeClick)) {
    if (!obeyed) return true;
    auto detail = std::make_shared<ChannelViewController>();
    detail->setChannelId(WebPageBridge::argumentText(address, kSubscribeClick));
    if (navigation) navigation->pushViewController(detail, true);
    return true;
  }
  if (WebPageBridge::holds(address, kAttentionClick)) {
    if (obeyed) host.clickWebRSSBtn(WebPageBridge::argumentText(address, kAttentionClick));
    return true;
  }
  if (page == Page::Content) {
    if (address.find(kPictureScheme) != std::string::npos) {
      if (!obeyed) return true;
      // An address that yields no http or https picture opens nothing, yet it still counts as
      // handled.
      if (auto picture = contentPictureAddress(address)) host.openPicture(*picture);
      return true;
    }
  } else {
    // The part before "://" must equal the prefix exactly. With "host/a.png" after the separator,
    // the 3 skips "://" and the picture opens under plain http. A "pmqprotocol:https" address does
    // not match here and goes on to the later commands.
    const size_t split = address.find("://");
    if (split != std::string::npos && address.substr(0, split) == kArticlePicturePrefix) {
      if (obeyed) host.openPicture("http://" + address.substr(split + 3));
      return true;
    }
  }
  // On the article page both of these may run and the decision goes on; on a content page the
  // first of them decides.
  bool held = false;
  if (WebPageBridge::holds(address, kDyortClick)) {
    held = true;
    // Only the value "0" calls the host. Another value, or none, still marks the address as held.
    const auto value = firstValue(address);
    if (obeyed && value && *value == "0") host.clickWebRSSBtn(host.bridgeChannelId());
    if (page == Page::Content) return true;
  }
  if (WebPageBridge::holds(address, kProfielClick)) {
    if (page == Page::Content) {
      if (obeyed) host.clickWebRSSBtn(host.bridgeChannelId());
      return true;
    }
    held = true;
    if (obeyed) host.clickSpanView();
  }
  if (address.find(kReportWord) != std::string::npos) {
    if (obeyed) {
      // Kind "4" reports a public account, named by its id.
      auto report = ScreenRegistry::make(
          "ReportViewController",
          base::Json{{"chilId", WebPageBridge::argumentText(address, kReportWord)}, {"repoType", "4"}});
      if (navigation && report) navigation->pushViewController(report, true);
    }
    return true;
  }
  if (WebPageBridge::holds(address, kCxClick)) {
    if (obeyed) host.movie(WebPageBridge::argumentText(address, kCxClick));
    return true;
  }
  // runFirst stands on the left so that it runs even when held is already true; the other way
  // round, || would skip it. held then keeps an article page's address from loading when runFirst
  // finds nothing. Content pages arrive here with held false, as their branches above have
  // returned.
  return WebPageBridge::runFirst(screen, webView, address,
                                 {WebPageBridge::kPageFinish, WebPageBridge::kCopyClick, WebPageBridge::kChannelContent}) ||
         held;
}

void RssPageBridge::showProgress(ui::WebViewProgressView& bar, double fraction) {
  auto& app = ui::Application::shared();
  if (fraction == 0) {
    app.setNetworkActivityIndicatorVisible(true);
    bar.setProgress(0, false);
    ui::View::animate(kProgressFade, [&bar] { bar.setAlpha(1); });
  } else if (fraction >= 1) {
    app.setNetworkActivityIndicatorVisible(false);
    // The bar's progress is read before the last line overwrites it, so the fade waits longer the
    // further the bar had to go: from 0.3 it waits 0.7, from 1 not at all.
    const double delay = 1 - bar.progress();
    ui::View::animate(kProgressFade, delay, ui::ViewAnimationOptions::None, [&bar] { bar.setAlpha(0); });
  }
  // Runs for every fraction; values between 0 and 1 do nothing else.
  bar.setProgress(fraction, false);
}

// Scales the tap from view points to page units before asking the page. A page 980 wide in a view
// 320 wide gives r = 3.0625, so x = 100 becomes 306.25, sent as 306 with wholeNumbers. If either
// width is not positive, the point goes through unscaled.
std::optional<std::string> RssPageBridge::tappedPicture(ui::WebView& webView, ui::Point point, bool wholeNumbers) {
  // The page's window width as the page gives it, read as a whole number.
  const double innerWidth = WebViewQueries::windowSize(webView).width;
  const double frameWidth = webView.frame().size.width;
  const double r = innerWidth > 0 && frameWidth > 0 ? innerWidth / frameWidth : 1;
  const double x = point.x * r;
  const double y = point.y * r;
  const std::string at = wholeNumbers ? fmt::format("{},{}", static_cast<int>(x), static_cast<int>(y))
                                      : base::formatFixed6(x) + "," + base::formatFixed6(y);
  // Evaluated on every tap and before the two queries, since a newly loaded page keeps nothing
  // that an earlier evaluation defined.
  webView.stringByEvaluatingJavaScriptFromString(bridgeResource("JSTools.js"));
  const std::string tags = webView.stringByEvaluatingJavaScriptFromString("getHTMLElementsAtPoint(" + at + ");");
  const std::string src = webView.stringByEvaluatingJavaScriptFromString("getLinkSRCAtPoint(" + at + ");");
  base::log::debug("src : " + tags);
  base::log::debug("src : " + src);
  // The commas on both sides make whole tag names match, so ",AREA," does not count as ",A,".
  // ",IMG,DIV," returns src, while ",IMG,A," returns nothing because the picture belongs to a
  // link. src is passed on as the page gave it, even when empty.
  if (tags.find(",A,") == std::string::npos && tags.find(",IMG,") != std::string::npos) return src;
  return std::nullopt;
}

std::shared_ptr<VideoPlayerController> RssPageBridge::playFullScreen(
    ui::View& over, const std::string& address, std::function<void(VideoPlayerController*)> dismissed) {
  auto player = VideoPlayerController::initWithFrame(over.bounds());
  // The player stores the block, so capturing the shared pointer in it would make the player own
  // itself. The caller receives that ownership and should hold it while the video plays.
  VideoPlayerController* raw = player.get();
  player->setDimissCompleteBlock([dismissed = std::move(dismissed), raw] {
    if (dismissed) dismissed(raw);
  });
  player->setContentURL(address);
  // The view joins its parent before the switch to full screen.
  over.addSubview(player->view());
  player->fullScreenButtonClick();
  return player;
}

// The notification goes out even when the page has no navigation controller; only the detail
// screen is then left out.
void RssPageBridge::subscribed(BaseViewController& page, const std::string& chlId) {
  page.showMessageWindowWithContent("订阅成功", 0);
  base::NotificationCenter::defaultCenter().post("RssChannel_ToChannelMsgViewController", nullptr,
                                                 base::Json{{"chlId", chlId}, {"isShow", "NO"}});
  auto detail = std::make_shared<ChannelViewController>();
  detail->setChannelId(chlId);
  if (auto* navigation = page.navigationController()) navigation->pushViewController(detail, true);
}

void RssPageBridge::showPicture(const std::string& address) {
  auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
  browser->showWithPictureURLs({address}, 0);
}

// Both callbacks must be set, as they are called without a check. The window is read once, at this
// call, so a page that later moves to another window has to stop observing and start again.
void RssPageBridge::observeFullScreen(const void* owner, const ui::View& pageView, std::function<void()> started,
                                      std::function<void()> finished) {
  auto& center = base::NotificationCenter::defaultCenter();
  // Before the page is in a window, every window's changes count.
  const ui::Window* window = pageView.window();
  center.addObserver(owner, ui::kWindowDidBecomeVisibleNotification, window,
                     [started = std::move(started)](const base::Notification&) { started(); });
  center.addObserver(owner, ui::kWindowDidBecomeHiddenNotification, window,
                     [finished = std::move(finished)](const base::Notification&) { finished(); });
}

// Removes by name, which leaves the owner's other observers in place.
void RssPageBridge::stopObservingFullScreen(const void* owner) {
  auto& center = base::NotificationCenter::defaultCenter();
  center.removeObserver(owner, ui::kWindowDidBecomeVisibleNotification);
  center.removeObserver(owner, ui::kWindowDidBecomeHiddenNotification);
}
