#pragma once
// The web page of a game character on the application server, inside the character tab: the
// address with the user's identity, load progress, the loading overlay and its reload prompt,
// the page's "objc://" commands (obeyed from the server's own pages only), the page's own
// paging through pull-down and pull-up, and the share sheet for outside services and the link.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "net/CloudUploadDelegate.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "ui/WebView.h"
#include "ui/WebViewProgress.h"

namespace ui {
class Image;
class ProgressView;
class ViewController;
}  // namespace ui

class ZVCharacterViewDelegate {
 public:
  virtual ~ZVCharacterViewDelegate() = default;
  virtual void pushViewController(const std::shared_ptr<ui::ViewController>& controller) {}
};

class ZVCharacterView : public BaseView,
                        public ui::WebViewDelegate,
                        public ui::WebViewProgressDelegate,
                        public CloudUploadDelegate,
                        public SelectUserControllerDelegate,
                        public ShareDynamicDelegate {
 public:
  static constexpr const char* kLoadFailedText = "加载数据失败，请重试";
  static constexpr const char* kTimedOutText = "加载数据超时，请重试";
  static constexpr const char* kNoMoreText = "没有更多数据";
  static constexpr const char* kCopiedText = "已复制";
  static constexpr double kBarFade = 0.27;
  static constexpr const char* kUploadingText = "正在上传图片...";
  static constexpr const char* kWorkingText = "处理中";
  static constexpr const char* kSentText = "发送成功";
  static constexpr const char* kSendFailedText = "发送失败";
  static constexpr const char* kShareFailedText = "分享失败，请检查网络";
  static constexpr const char* kShareFolder = "shareImage";

  explicit ZVCharacterView(const ui::Rect& frame);
  ~ZVCharacterView() override;
  // Builds the web view, the pull controls, the progress bar and the overlays.
  static std::shared_ptr<ZVCharacterView> create(const ui::Rect& frame);

  // Not owned.
  ZVCharacterViewDelegate* delegate = nullptr;
  std::string characterName;
  std::string characterId;
  std::string realmName;
  std::string gameId;
  std::string myURL;
  std::string msgStr = "角色";
  std::string imgName;
  base::Json shareUserDic = base::Json::object();
  std::shared_ptr<ui::WebView> m_myWebView;

  void selectCharacter(const base::Json& characterDic);
  virtual void reloadWebView();
  void baseViewReloadData() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  void buideGuideView();
  void toRecordPage(const std::string& address);
  void pushController(const std::shared_ptr<ui::ViewController>& controller);

  // ---- The page ----
  void webViewProgressUpdateProgress(ui::WebViewProgress& progress, double fraction) override;
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

  // ---- Sharing ----
  void shareBtnAction();
  void ShowShareControl();
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void shareToOthers(const std::string& url, const std::string& realm, const std::string& name, int64_t shareType);
  virtual std::string getShareStr() const { return "characterinfo"; }
  std::shared_ptr<ui::Image> image() const;
  void getUTF8String();
  // The outside title T, the share text P and the outside link L.
  std::string shareTitle() const;
  std::string shareText() const;
  std::string shareLink() const;

  void shareToZorviFriend();
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  // The picture as JPEG in the documents folder "shareImage"; the path, or "" when not written.
  std::string writeImageToFile(const std::shared_ptr<ui::Image>& picture, const std::string& imageName);
  void uploadPicture(const std::string& path);
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void uploadProgressUpdated(const std::string& filePath, float percent) override {}
  void setShareView();
  void shareToFriend(ShareDynamicView& panel) override;
  virtual void sendDynamicToFriend();
  void pushSendNews2();
  void shareToMyCircle(const std::string& imageKey, const std::string& urlLink);
  // The friend's name in the panel: the alias, else the nickname.
  std::string friendName() const;
  const std::shared_ptr<ShareDynamicView>& shareView() const { return shareView_; }

  const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<ui::Image>& currentImage() const { return currentImage_; }
  bool isShareType() const { return isShareType_; }

 private:
  // Acts on a command of the page; false when the address holds none.
  bool runCommand(const std::string& address);
  std::shared_ptr<ui::View> footer() const;
  bool headerIsRefreshing() const;
  bool footerIsLoading() const;

  std::shared_ptr<ui::WebViewProgress> progressProxy_;
  std::shared_ptr<ui::ProgressView> progressView_;
  std::shared_ptr<ui::Image> currentImage_;
  bool isShareType_ = false;
  std::shared_ptr<ShareDynamicView> shareView_;
};
