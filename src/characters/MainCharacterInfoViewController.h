#pragma once
// The screen form of a character's web page: the page of the application server in a web view
// under a top bar titled "角色详情", with load progress, the loading overlay and its reload prompt,
// the page's "objc://" commands (obeyed from the server's own pages only) and sharing. Battle-record
// pages derive from it and load their own address.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/screen/BaseScrollerController.h"
#include "base/Json.h"
#include "net/CloudUploadDelegate.h"
#include "ui/WebView.h"
#include "ui/WebViewProgress.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"

namespace ui {
class Image;
class ProgressView;
}  // namespace ui

class MainCharacterInfoViewController : public BaseScrollerController,
                                        public ui::WebViewDelegate,
                                        public ui::WebViewProgressDelegate,
                                        public CloudUploadDelegate,
                                        public SelectUserControllerDelegate,
                                        public ShareDynamicDelegate {
 public:
  static constexpr const char* kTitle = "角色详情";
  static constexpr double kTabBarHeight = 50;

  ~MainCharacterInfoViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // ---- What the opener sets before the push ----
  const std::string& myURL() const { return myURL_; }
  void setMyURL(std::string value) { myURL_ = std::move(value); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& realmName() const { return realmName_; }
  void setRealmName(std::string value) { realmName_ = std::move(value); }

  std::string msgStr = "角色";
  std::string imgName;
  base::Json shareUserDic = base::Json::object();
  std::shared_ptr<ui::WebView> m_myWebView;

  // ---- The page ----
  using BaseScrollerController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;
  virtual void reloadWebView();
  void baseViewReloadData() override;
  void buideGuideView();
  void toRecordPage(const std::string& address);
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
  void shareToZorviFriend();
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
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

  const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<ShareDynamicView>& shareView() const { return shareView_; }

 protected:
  // Acts on a command of the page; false when the address holds none of this screen's.
  virtual bool runCommand(const std::string& address);
  // Carries out the one command named (a command of this screen's set) with the address's
  // argument; answers whether the name is one of the set.
  bool runNamedCommand(std::string_view command, const std::string& address);

  std::shared_ptr<ui::Image> currentImage_;
  bool isShareType_ = false;

 private:
  void push(const std::shared_ptr<ui::ViewController>& controller);

  std::string myURL_;
  std::string characterId_;
  std::string characterName_;
  std::string gameId_;
  std::string realmName_;
  std::shared_ptr<ui::WebViewProgress> progressProxy_;
  std::shared_ptr<ui::ProgressView> progressView_;
  std::shared_ptr<ShareDynamicView> shareView_;
};
