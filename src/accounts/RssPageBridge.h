#pragma once
// The web-page side of the public-account pages (the article page and the content pages): the
// script bridge that turns the page's "objc://" and "pmqprotocol:" addresses into the program's
// steps, the fitting of the page's pictures to the screen, the progress bar, the picture under a
// tap and the full-screen player. The two pages differ in a few commands; the bridge asks which
// page it serves.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class BaseViewController;
class VideoPlayerController;

namespace ui {
class View;
class WebView;
class WebViewProgressView;
struct Point;
}  // namespace ui

class RssPageBridge {
 public:
  static constexpr double kProgressFade = 0.27;

  // What a page does for the bridge.
  class Host {
   public:
    virtual ~Host() = default;
    virtual BaseViewController& bridgeScreen() = 0;
    // "chlId" of the shown item's details, empty when they are missing.
    virtual std::string bridgeChannelId() const = 0;
    virtual void clickWebRSSBtn(const std::string& chlId) = 0;
    // The article page's own opening of the account.
    virtual void clickSpanView() {}
    virtual void openPicture(const std::string& address) = 0;
    virtual void movie(const std::string& address) = 0;
  };

  enum class Page {
    // The article page: the subscription commands do not end the decision, a picture address
    // is "pmqprotocol:" followed by "http".
    Article,
    // A content page: every command ends the decision, and "pmqprotocol:" may stand anywhere.
    Content,
  };

  // Runs the command an address holds for the page; false when it holds none (the address then
  // loads). Commands run only while the web view shows a page of the application server's own
  // origin; an address that holds one never loads.
  static bool run(Host& host, Page page, const ui::WebView& webView, const std::string& address);
  // The picture address a content page opens for a "pmqprotocol:" address: every
  // "pmqprotocol:" taken out, and only an http or https address.
  static std::optional<std::string> contentPictureAddress(const std::string& address);
  // The progress bar at a load's progress: it fades in at 0 and out once at 1.
  static void showProgress(ui::WebViewProgressView& bar, double fraction);
  // The picture under a tap at the point of the web view, when it is no link's; the article page
  // asks the page with decimals, a content page with whole numbers.
  static std::optional<std::string> tappedPicture(ui::WebView& webView, ui::Point point, bool wholeNumbers);
  // What a page does when the page reports a subscription: the window "订阅成功", the news to
  // the other screens, and the account's detail screen.
  static void subscribed(BaseViewController& page, const std::string& chlId);
  // The picture browser over the one address.
  static void showPicture(const std::string& address);
  // Observes the page's window while the page is shown: a full-screen video starting and ending.
  static void observeFullScreen(const void* owner, const ui::View& pageView, std::function<void()> started,
                                std::function<void()> finished);
  static void stopObservingFullScreen(const void* owner);
  // Plays the address full screen over the view; the block runs when the player is dismissed.
  static std::shared_ptr<VideoPlayerController> playFullScreen(ui::View& over, const std::string& address,
                                                               std::function<void(VideoPlayerController*)> dismissed);
};
