#pragma once
// The application server's details page of one game character (any game but League of Legends)
// in a web view: the page's "objc://" commands (obeyed from the server's own pages only) move
// between the character page and its battle-record pages, each visited page remembers which
// character it showed, and the top-right button offers sharing the page, binding the character
// to the user, or the character's hero-list rankings.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "net/CloudUploadDelegate.h"
#include "ui/WebView.h"
#include "ui/WebViewProgress.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"

namespace ui {
class Button;
class Image;
class ProgressView;
struct PopupMenuItem;
}  // namespace ui

class H5CharacterDetailsViewController : public BaseViewController,
                                         public ui::WebViewDelegate,
                                         public ui::WebViewProgressDelegate,
                                         public CloudUploadDelegate,
                                         public SelectUserControllerDelegate,
                                         public ShareDynamicDelegate {
 public:
  static constexpr const char* kTitle = "角色详情";
  static constexpr const char* kCharacterWord = "角色";
  static constexpr const char* kRecordWord = "战绩";
  static constexpr const char* kCopiedText = "已复制";
  static constexpr const char* kUploadingText = "正在上传图片...";
  static constexpr const char* kCircleWorkingText = "处理分享信息";
  static constexpr const char* kShareFailedText = "分享失败，请检查网络";
  static constexpr const char* kBindingText = "绑定中...";
  static constexpr const char* kAddedText = "添加成功";
  static constexpr double kBarFade = 0.27;
  static constexpr int64_t kShareTag = 0;
  static constexpr int64_t kSecondTag = 1;

  ~H5CharacterDetailsViewController() override;

  // ---- What the opener sets ----
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }
  int64_t myViewType() const { return myViewType_; }
  void setMyViewType(int64_t value) { myViewType_ = value; }
  // The menu offers binding the character instead of its rankings.
  bool canBandCharacter() const { return canBandCharacter_; }
  void setCanBandCharacter(bool value) { canBandCharacter_ = value; }

  // "角色" on the character page, "战绩" on a battle-record page.
  std::string msgStr;
  bool isCharacterInfoPage = true;
  // The address shared: the loaded one up to its user id, without token.
  std::string myURL;
  // Page address → the screen's state when it was loaded.
  base::Json cacheCharacterInfo = base::Json::object();

  void viewDidLoad() override;

  // ---- Pages ----
  void loadCharacterInfoPage();
  void reloadRecordWebView(const std::string& address);
  void loadCharacterInfoWebView(const std::string& characterId, const std::string& name,
                                const std::string& realm, const std::string& gameId);
  void loadCharacterRecordWebView(const std::string& path, const std::string& characterId,
                                  const std::string& name, const std::string& realm, const std::string& gameId);
  void initCharacterInfoForRequest(const ui::WebRequest& request);
  base::Json createCharacterInfo() const;
  static std::string getCurrentWebViewUrl(const ui::WebRequest* request);

  // ---- The title bar and the menu ----
  void shareBtnClick();
  void showActionMenu();
  void pushMenuItem(const ui::PopupMenuItem& item);
  void bangdingrole();
  void addCharacter(const std::string& gameId, const std::string& characterId);
  void initToRankPagr();
  void backButtonClick(ui::Control* sender) override;
  void closeButtonClick();

  // ---- Sharing ----
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void shareToOthers(const std::string& address, int64_t shareType);
  std::string getShareStr() const;
  std::shared_ptr<ui::Image> image() const;
  void shareToZorviFriend();
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  std::string writeImageToFile(const std::shared_ptr<ui::Image>& picture, const std::string& imageName);
  void uploadPicture(const std::string& path);
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void uploadProgressUpdated(const std::string& filePath, float percent) override {}
  void setShareView();
  void shareToFriend(ShareDynamicView& panel) override;
  void sendDynamicToFriend();
  void pushSendNews2();
  // The share title ("分享了[R-]N的M详情", escapes decoded) and the record card's text.
  std::string shareTitle() const;
  std::string recordText() const;

  // ---- The web view ----
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
  void webViewProgressUpdateProgress(ui::WebViewProgress& progress, double fraction) override;

  std::shared_ptr<ui::WebView> webView;
  std::shared_ptr<ui::ProgressView> progressView;
  std::shared_ptr<ui::Button> backBtn;
  std::shared_ptr<ui::Button> closeBtn;
  std::shared_ptr<ui::Button> shareBtn;
  std::shared_ptr<ShareDynamicView> shareView;
  base::Json shareUserDic;
  std::shared_ptr<ui::Image> currentImage;
  // The stored key of the last uploaded screenshot of the shown character.
  std::string imgName;
  bool isShareType = false;

 private:
  std::weak_ptr<H5CharacterDetailsViewController> weakDetails();
  // Runs a page command; false when the address is none.
  bool runCommand(const std::string& address);
  void pushScreen(const std::shared_ptr<ui::ViewController>& screen);
  void loadAddress(const std::string& address);
  void forgetHistory();

  std::string characterId_;
  std::string gameId_;
  std::string characterName_;
  std::string realm_;
  int64_t myViewType_ = 0;
  bool canBandCharacter_ = false;
  std::shared_ptr<ui::WebViewProgress> progressProxy_;
};
