#pragma once
// The web page host: it opens a page of the application server from a page description
// ({"title", "url", "params", "hasHelp", "hasShared", "sharedUrl"}), adds the signed-in user's
// identity and selected character to the address, answers the page's script bridge and shares
// the page to friends, the friend circle, the outside services or the clipboard.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "net/CloudUploadDelegate.h"
#include "ui/WebView.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"

namespace ui {
class Button;
class Image;
}  // namespace ui

class H5PublicViewController : public BaseViewController,
                               public ui::WebViewDelegate,
                               public SelectUserControllerDelegate,
                               public ShareDynamicDelegate,
                               public CloudUploadDelegate {
 public:
  static constexpr int64_t kChannelPage = 100;
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kLoadFailedText = "加载失败，轻触屏幕重新加载";
  static constexpr const char* kNetworkText = "网络异常，请检查网络";
  static constexpr const char* kApkText = "暂不支持此链接";
  static constexpr const char* kCannotShareText = "暂不能分享";
  // The host name of the App Store's web links: such links are also handed to the system.
  static constexpr const char* kAppStoreHost = "itunes.apple.com";

  // Makes the help screen of the battle-record marks that the help button opens; the characters'
  // part of the app installs it (no help screen until then).
  using ScreenMaker = std::function<std::shared_ptr<ui::ViewController>()>;
  static ScreenMaker& helpScreenMaker();

  H5PublicViewController() = default;
  // The web view may outlive the screen: it forgets its delegate.
  ~H5PublicViewController() override;

  // The page description: a dictionary, or a text holding its JSON (read as the dictionary).
  const base::Json& dataDic() const { return dataDic_; }
  void setDataDic(base::Json value) { dataDic_ = std::move(value); }
  // 100: a channel or activity page; anything else a character page.
  int64_t mmType() const { return mmType_; }
  void setMmType(int64_t value) { mmType_ = value; }

  void viewDidLoad() override;
  // While shown the host follows its page's full-screen video: landscape while it plays.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void loadWebView();
  void videoStarted();
  void videoFinished();

  // ---- Addresses ----
  // The page address: the address (on the server unless absolute) with the user's identity,
  // token and the selected character in its query.
  std::string getRequestUrlString(const std::string& address) const;
  // The share address: the same without the token and "isMine".
  std::string getShareUrlString(const std::string& address) const;
  // "cgameid=…&ccharacterid=…&ccharactername=…&crealm=…" of the selected character.
  std::string getCharacterUrlStr() const;
  // The description's extra parameters as "key=value&…" (values escaped); "" for none.
  std::string getParamsUrlStr(const base::Json& params) const;

  // ---- ui::WebViewDelegate ----
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

  void showLoadingText();
  void hideLoadingText();
  void errorLoadingText();
  void helpAction();
  void shareBtnAction();

  // ---- Sharing ----
  void showShareView();
  base::Json createMenu() const;
  static base::Json createMenuDict(const std::string& image, const std::string& name, const std::string& isOnClick,
                                   const ui::Color& textColoc);
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void shareToOthers(const std::string& url, int64_t shareType, const std::string& shareTitleStr,
                     const std::string& shareMsgStr);
  // A picture of the page at the web view's size.
  std::shared_ptr<ui::Image> image() const;
  std::string getShareStr() const { return "characterinfo"; }
  void shareToZorviFriend();
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  std::string writeImageToFile(const std::shared_ptr<ui::Image>& picture, const std::string& imageName);
  void uploadPicture(const std::string& path);
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void setShareView();
  void shareToFriend(ShareDynamicView& panel) override;
  void sendDynamicToFriend();
  void pushSendNews2();
  void shareToMyCircle(const std::string& imageName, const std::string& urlLink);

  // ---- State, read by tests and the share flow ----
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<FriendlyLoadingView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<ui::Button>& helpButton() const { return helpButton_; }
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<ShareDynamicView>& shareView() const { return shareView_; }
  const std::string& requestUrl() const { return requestUrl_; }
  const std::string& sharedUrl() const { return sharedUrl_; }
  const std::string& shareTitle() const { return shareTitle_; }
  const std::string& shareMsg() const { return shareMsg_; }
  const std::string& characterid() const { return characterid_; }
  const std::string& characterName() const { return characterName_; }
  const std::string& gameid() const { return gameid_; }
  const std::string& realm() const { return realm_; }
  const std::string& imgName() const { return imgName_; }
  const base::Json& shareUserDic() const { return shareUserDic_; }
  bool isShareType() const { return isShareType_; }

 private:
  // The description as a dictionary (a JSON text parsed in place).
  void readDataDic();
  std::string identityPrefix(const std::string& address) const;
  bool runCommand(const std::string& address);
  void onShareMsgAction(const std::string& address);
  std::weak_ptr<H5PublicViewController> weakHost();

  base::Json dataDic_;
  int64_t mmType_ = 0;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<FriendlyLoadingView> loadingView_;
  std::shared_ptr<ui::Button> helpButton_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ShareDynamicView> shareView_;
  std::string requestUrl_;
  // The description's "sharedUrl", or the address the page sent last with its share command.
  std::string shareSource_;
  std::string sharedUrl_;
  std::string shareTitle_;
  std::string shareMsg_;
  std::string characterid_;
  std::string characterName_;
  std::string gameid_;
  std::string realm_;
  std::shared_ptr<ui::Image> currentImage_;
  std::string imgName_;
  base::Json shareUserDic_;
  bool isShareType_ = false;
};
