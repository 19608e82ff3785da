#pragma once
// The keyword page of a character: the application server's keyword page for a name and realm,
// titled "关键词查询", with a thin load progress bar and sharing to a friend in the app, the
// friend circle, the outside services or the clipboard.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/WebViewProgress.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"

namespace ui {
class Image;
class ProgressView;
class WebView;
}  // namespace ui

class WebSelectViewController : public BaseViewController,
                                public ui::WebViewDelegate,
                                public ui::WebViewProgressDelegate,
                                public SelectUserControllerDelegate,
                                public ShareDynamicDelegate {
 public:
  static constexpr const char* kTitle = "关键词查询";
  static constexpr const char* kPagePath = "/mobile/searchkey/default.html";
  static constexpr double kBarFade = 0.27;

  WebSelectViewController() = default;
  ~WebSelectViewController() override;

  // The character's name and realm, possibly percent-escaped.
  const std::string& name() const { return name_; }
  void setName(std::string value) { name_ = std::move(value); }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }

  void viewDidLoad() override;
  void webViewProgressUpdateProgress(ui::WebViewProgress& progress, double fraction) override;
  void shareBtnClick(ui::Control* sender);
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  // "分享<realm>-<name>的角色关键词".
  std::string shareTitle() const;
  void shareToZorviFriend();
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  // A picture of the page's whole content.
  std::shared_ptr<ui::Image> image() const;
  std::string writeImageToFile(const std::shared_ptr<ui::Image>& picture, const std::string& imageName);
  void uploadImage(const std::string& path);
  void shareToMyCircle(const std::string& url);
  void setShareView();
  void shareToFriend(ShareDynamicView& panel) override;
  void sendDynamicToFriend();

  const std::shared_ptr<ui::WebView>& m_webview() const { return m_webview_; }
  const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<ShareDynamicView>& shareView() const { return shareView_; }
  // The address shared outside, copied and posted: the page without the token.
  const std::string& strurl() const { return strurl_; }
  const std::string& requestUrl() const { return requestUrl_; }
  const std::string& imageId() const { return imageId_; }
  bool isShareType() const { return isShareType_; }
  const base::Json& shareUserDic() const { return shareUserDic_; }

 private:
  std::weak_ptr<WebSelectViewController> weakPage();

  std::string name_;
  std::string realm_;
  base::Json shareUserDic_;
  std::shared_ptr<ui::WebView> m_webview_;
  std::shared_ptr<ui::ProgressView> progressView_;
  std::shared_ptr<ui::WebViewProgress> progressProxy_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ShareDynamicView> shareView_;
  std::string strurl_;
  std::string str_;
  std::string requestUrl_;
  std::string imageId_;
  bool isShareType_ = false;
};
