#pragma once
// The page of one post: the author bar (head picture, name, title, follow box), the post's body
// in a web view (the linked page of the application server, or a small document made from the
// post's title, time, text and pictures), and a bottom bar with the like and comment counts.
// The opener sets the post id and pushes it; the page loads the post ("187") itself. The body's
// pages of the application server talk back through the script bridge.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/WebView.h"
#include "ui/WebViewProgress.h"
#include "web/ChannelSendCircleController.h"

namespace base {
struct Notification;
}
namespace ui {
class Button;
class ImageView;
class Label;
class ProgressView;
class View;
struct PopupMenuItem;
}  // namespace ui

class PostShareSteps;
class ShareDynamicView;
class VideoPlayerController;

class OnceDynamicViewController : public BaseViewController,
                                  public TableViewDatasourceDidChange,
                                  public ui::WebViewDelegate,
                                  public ui::WebViewProgressDelegate {
 public:
  static constexpr const char* kTitle = "详情";
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kWorkingText = "操作中...";
  static constexpr const char* kNoIdText = "数据请求出错!";
  static constexpr const char* kNoTitleText = "暂无头衔";
  static constexpr const char* kFollowText = "关注";
  static constexpr const char* kUnfollowText = "取消";
  static constexpr const char* kUnknownTimeText = "未知";
  static constexpr int64_t kDeleteAlertTag = 234;
  static constexpr int64_t kShareItemTag = 0;
  static constexpr int64_t kSecondItemTag = 1;
  // The progress bar fades in and out over this many seconds.
  static constexpr double kProgressFade = 0.27;
  // The picture taps of the plain post's document.
  static constexpr const char* kPictureScheme = "pmqprotocol:";

  OnceDynamicViewController();
  ~OnceDynamicViewController() override;

  // ---- Set by the opener ----
  const std::string& messageid() const { return messageid_; }
  void setMessageid(std::string value) { messageid_ = std::move(value); }
  std::weak_ptr<TableViewDatasourceDidChange> delegate;
  // A post of the MoGirl board: its comments count as the board's.
  bool isMoGirl = false;
  const base::Json& dataDic() const { return dataDic_; }
  void setDataDic(base::Json value) { dataDic_ = std::move(value); }
  std::string urlLink;
  const std::string& imgStr() const { return imgStr_; }
  void setImgStr(std::string value) { imgStr_ = std::move(value); }
  const std::string& nickNameStr() const { return nickNameStr_; }
  void setNickNameStr(std::string value) { nickNameStr_ = std::move(value); }
  const std::string& timeStr() const { return timeStr_; }
  void setTimeStr(std::string value) { timeStr_ = std::move(value); }
  // The character of the last battle-record command.
  std::string characterId;
  std::string characterName;
  std::string realmName;
  std::string gameId;

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Loading and showing the post ----
  void getDataByNet();
  void reloadCommentLabel(const base::Notification& notification);
  void setContentView(const base::Json& post);
  void setTopViewInfo(const base::Json& post);
  void setBottomViewInfo(const base::Json& post);

  // ---- Follow box ----
  void attentionBtn();
  void noAttentionBtn();
  void removeAllTargets();
  void addAttention();
  void cancleAttention();

  // ---- Likes, comments, the author ----
  void zanButtonClick();
  void zanToLocal(const std::string& isZan);
  void zanToNet();
  void toZanListAction(const std::string& messageId, const std::string& zanNum);
  void okButtonClick();
  void heardImgClick();

  // ---- More menu and deleting ----
  void showFilterMenu();
  void pushMenuItem(const ui::PopupMenuItem& item);
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void delCellWithMsgId(const std::string& msgId);
  void shareButtonClick();

  // ---- Sharing the post ----
  void ShowShareControl();
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void intentToSelectFriendPage();
  void setShareView();
  void sendDynamicToFriend();
  // The friend chosen in the picker, and the confirmation panel.
  const base::Json& shareUserDic() const;
  const std::shared_ptr<ShareDynamicView>& shareView() const;
  PostShareSteps& shareSteps() { return *shareSteps_; }
  void viewDidAppear(bool animated) override;

  // ---- Video orientation and back ----
  void videoStarted();
  void videoFinished();
  void backButtonClick(ui::Control* sender) override;

  // ---- The body ----
  void createContentView();
  void loadWebDynContent(const base::Json& post);
  void loadNormalDynContent(const base::Json& post);
  // The web address of a link post: the token goes only to the application server's own pages.
  static std::string webAddressOfLink(const std::string& link);
  static std::string htmlContentWithTitle(const std::string& title, const std::string& time,
                                          const std::string& content);
  static std::string imageHtmlWithId(const std::string& imageId);
  // The time text of a creation time (milliseconds as decimal text), as seen at `now` (the same).
  static std::string getDataWithTime(const std::string& createDate);
  static std::string getDataWithTime(const std::string& createDate, const std::string& now);
  static std::string createJavaScript();
  void changeWebViewStyle(ui::WebView& webView);
  void hiddenMenuView();
  void showMenuView();
  void toRecordPage(const std::string& address);
  void toLookBigImage(const std::string& picture, bool isComeFrmeUrl);
  // Plays a video of the body full screen.
  void movie(const std::string& address);

  // ---- ui::WebViewDelegate, through the progress proxy ----
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
  void webViewProgressUpdateProgress(ui::WebViewProgress& progress, double fraction) override;

  // ---- State read by the sharing and by tests ----
  const std::string& m_userid() const { return m_userid_; }
  int64_t m_zannum() const { return m_zannum_; }
  bool isClickImage() const { return isClickImage_; }
  const std::shared_ptr<ui::WebView>& mWebView() const { return mWebView_; }
  const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<ui::Button>& m_shareButton() const { return m_shareButton_; }
  const std::shared_ptr<ui::View>& top_bg() const { return top_bg_; }
  const std::shared_ptr<ui::Button>& headBtn() const { return headBtn_; }
  const std::shared_ptr<ui::Label>& nickLabel() const { return nickLabel_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::View>& backImage() const { return backImage_; }
  const std::shared_ptr<ui::Button>& zanButton() const { return zanButton_; }
  const std::shared_ptr<ui::Label>& namelable() const { return namelable_; }
  const std::shared_ptr<ui::View>& bottom_bg() const { return bottom_bg_; }
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  const std::shared_ptr<ui::Button>& commentButton() const { return commentButton_; }
  const std::shared_ptr<ui::Label>& textLable() const { return textLable_; }
  const std::shared_ptr<ui::ImageView>& AimageView() const { return AimageView_; }
  const std::shared_ptr<ui::Label>& commentLabel() const { return commentLabel_; }
  // The name of the like icon shown ("news_19" or "news_20").
  const std::string& likeIconName() const { return likeIconName_; }
  const std::vector<ui::PopupMenuItem>& menuItems() const;

 private:
  std::weak_ptr<OnceDynamicViewController> weakPage();
  void setLikeIcon(const std::string& name);
  // Follows (true) or unfollows the author with the request code given.
  void sendFollow(const std::string& requestCode, bool following);
  void followAnswered(const base::Json& entity, bool following);
  // The script bridge's commands of this page; false when the address holds none.
  bool handleBridge(ui::WebView& webView, const std::string& address);
  void layoutBody(double offset, bool fullHeight);

  std::string messageid_;
  base::Json dataDic_ = base::Json::object();
  std::string imgStr_;
  std::string nickNameStr_;
  std::string timeStr_;
  // What the body was last given to load (the page's address, or the document written for a
  // plain post): the post loaded again with the same body leaves the body where it is.
  std::string bodyLoaded_;
  std::string m_userid_;
  int64_t m_zannum_ = 0;
  bool isClickImage_ = false;
  std::string likeIconName_ = "news_19";
  std::shared_ptr<std::vector<ui::PopupMenuItem>> menuItems_;

  std::shared_ptr<ui::Button> m_shareButton_;
  std::shared_ptr<ui::View> top_bg_;
  std::shared_ptr<ui::Button> headBtn_;
  std::shared_ptr<ui::ImageView> headImage_;
  std::shared_ptr<ui::Label> nickLabel_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::View> backImage_;
  std::shared_ptr<ui::Button> zanButton_;
  std::shared_ptr<ui::ImageView> jiaHao_;
  std::shared_ptr<ui::Label> namelable_;
  std::shared_ptr<ui::WebView> mWebView_;
  std::shared_ptr<ui::ProgressView> progressView_;
  ui::WebViewProgress progressProxy_;
  std::shared_ptr<ui::View> bottom_bg_;
  std::shared_ptr<ui::Button> likeButton_;
  std::shared_ptr<ui::Button> commentButton_;
  std::shared_ptr<ui::Label> textLable_;
  std::shared_ptr<ui::ImageView> AimageView_;
  std::shared_ptr<ui::Label> commentLabel_;
  std::shared_ptr<ui::ImageView> BimageView_;
  std::shared_ptr<VideoPlayerController> moviePlayer_;
  std::unique_ptr<PostShareSteps> shareSteps_;
};
