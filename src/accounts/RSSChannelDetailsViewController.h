#pragma once
// The article page of a public account: asks for the article ("357"), loads its web page (the
// session token only for pages of the application server), runs the page's script bridge while
// the page is the server's own, opens tapped pictures, and shares the article.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "accounts/RssPageBridge.h"
#include "base/Json.h"
#include "ui/WebViewProgress.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"

namespace ui {
class Button;
class GestureRecognizer;
class WebView;
class WebViewProgressView;
}  // namespace ui

class VideoPlayerController;

class RSSChannelDetailsViewController : public BaseViewController,
                                        public ui::WebViewDelegate,
                                        public ui::WebViewProgressDelegate,
                                        public SelectUserControllerDelegate,
                                        public ShareDynamicDelegate,
                                        public RssPageBridge::Host {
 public:
  static constexpr const char* kTitle = "详情";
  static constexpr const char* kLoadFailedText = "加载失败,\n轻触屏幕重新加载";
  static constexpr const char* kNetworkText = "网络异常，请检查网络";

  ~RSSChannelDetailsViewController() override;

  const std::string& detailMsgId() const { return detailMsgId_; }
  void setDetailMsgId(std::string value) {
    detailMsgId_ = std::move(value);
    hasDetailMsgId_ = true;
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void getDataFromNet();
  void loadWebView();
  void reloadWebView();
  // The address the article's "url_link" loads as: the token and "from=ios" are added only to
  // pages of the application server, after "?" when the address has no query yet.
  static std::string articleAddress(const std::string& urlLink, const std::string& token);
  void changeWebViewStyle(ui::WebView& webView);
  void videoStarted();
  void videoFinished();
  // Plays the address over the whole page in the video player.
  void movie(const std::string& address) override;
  const std::shared_ptr<VideoPlayerController>& moviePlayer() const { return moviePlayer_; }
  void backButtonClick(ui::Control* sender) override;

  // ---- ui::WebViewDelegate, ui::WebViewProgressDelegate ----
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
  void webViewProgressUpdateProgress(ui::WebViewProgress& progress, double fraction) override;

  // ---- Script bridge and picture taps ----
  void clickWebRSSBtn(const std::string& chlId) override;
  void clickSpanView() override;
  void tapRecognized(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
    return true;
  }

  // ---- Sharing ----
  void showFilterMenu() { showShareAlertView(); }
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void shareToZorviFriend();
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  void setShareView();
  void shareToFriend(ShareDynamicView& panel) override;
  void sendDynamicToFriend();

  // ---- State, read by tests ----
  const base::Json& iDataSource() const { return iDataSource_; }
  const std::string& myUrl() const { return myUrl_; }
  const std::shared_ptr<ui::WebView>& contentWebView() const { return contentWebView_; }
  const std::shared_ptr<ui::WebViewProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<FriendlyLoadingView>& failureView() const { return failureView_; }
  std::shared_ptr<ui::Button> shareButton() const { return m_shareButton_.lock(); }
  const std::shared_ptr<ShareDynamicView>& shareView() const { return shareView_; }
  const base::Json& shareUserDic() const { return shareUserDic_; }
  bool isClickImage() const { return isClickImage_; }

 private:
  std::weak_ptr<RSSChannelDetailsViewController> weakPage();
  std::string field(const char* key) const;
  BaseViewController& bridgeScreen() override { return *this; }
  std::string bridgeChannelId() const override { return field("chlId"); }
  void openPicture(const std::string& address) override;
  void showFailure();

  std::string detailMsgId_;
  bool hasDetailMsgId_ = false;
  base::Json iDataSource_ = base::Json::object();
  std::string myUrl_;
  std::shared_ptr<ui::WebView> contentWebView_;
  std::shared_ptr<ui::WebViewProgressView> progressView_;
  ui::WebViewProgress progressProxy_;
  std::shared_ptr<FriendlyLoadingView> failureView_;
  std::weak_ptr<ui::Button> m_shareButton_;
  std::shared_ptr<ShareDynamicView> shareView_;
  base::Json shareUserDic_ = base::Json::object();
  bool isClickImage_ = false;
  std::shared_ptr<VideoPlayerController> moviePlayer_;
};
