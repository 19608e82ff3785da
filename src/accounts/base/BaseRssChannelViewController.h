#pragma once
// The base of the pages that show one content item of a channel or a public account: it keeps
// the item's ids, counts and like state, and gives its pages the top bar "详情" with a share
// button, the bottom bar with the like and comment buttons (hidden while the reader scrolls down),
// the load of the item's details ("357"), liking ("767"), the comment list, and the share menu
// with the share card to one friend.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/ScrollView.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "channels/views/ChannelContentBottomView.h"

class BaseRssChannelViewController : public BaseViewController,
                                     public ChannelContentBottomViewDelegate,
                                     public SelectUserControllerDelegate,
                                     public ShareDynamicDelegate,
                                     public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kTitle = "详情";
  static constexpr double kBarHeight = 45;
  static constexpr double kBarAnimation = 0.2;
  static constexpr double kLikedToastDelay = 0.3;
  static constexpr const char* kOwnLikeText = "自己的不能点赞哦";
  static constexpr const char* kLikedText = "点赞成功";

  ~BaseRssChannelViewController() override;

  const std::string& contentId() const { return contentId_; }
  void setContentId(std::string value) { contentId_ = std::move(value); }
  const std::string& commentCount() const { return commentCount_; }
  void setCommentCount(std::string value) { commentCount_ = std::move(value); }
  const std::string& zanCount() const { return zanCount_; }
  void setZanCount(std::string value) { zanCount_ = std::move(value); }
  const std::string& isZan() const { return isZan_; }
  void setIsZan(std::string value) { isZan_ = std::move(value); }
  const std::string& ownerId() const { return ownerId_; }
  void setOwnerId(std::string value) { ownerId_ = std::move(value); }
  // The article record whose details load; nothing loads for an item without one.
  const std::string& infoId() const { return infoId_; }
  void setInfoId(std::string value) { infoId_ = std::move(value); }
  bool showRightButton() const { return showRightButton_; }
  void setShowRightButton(bool show);
  // The item's details, the answer of "357"; null until it arrives.
  const base::Json& iDataSource() const { return iDataSource_; }
  // The friend chosen for a share in the program.
  const base::Json& ShareDic() const { return ShareDic_; }
  const std::shared_ptr<ChannelContentBottomView>& bottomView() const { return bottomView_; }
  std::shared_ptr<ui::Button> rightBtn() const { return rightBtn_.lock(); }
  // The comment count shown on the bar.
  int32_t number() const { return number_; }

  void viewDidLoad() override;
  // The top bar, the share button and the bottom bar, then the like state and the details' load.
  // A page calls it once, after laying out its own content.
  void createBottomView();
  void initZanbtn();
  // The like button, its image and count, without touching the running comment count.
  void showLikeState();
  void refereBottomView();
  void getDataFromNet();

  // ---- The bottom bar ----
  void channelDetailCreateContent(ChannelContentBottomView& bottomView) override;
  void channelDetailAttentionChannel(ChannelContentBottomView& bottomView) override;
  void channelDetailPrase(const std::string& contentId);
  void mytest(const base::Json& comment);

  // ---- Sharing ----
  void rightButtonAction(ui::Control* sender);
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  virtual void shareToZorviFriend();
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  virtual void setShareView();
  void shareToFriend(ShareDynamicView& panel) override;
  virtual void sendDynamicToFriend();
  const std::shared_ptr<ShareDynamicView>& shareView() const { return shareView_; }

  // ---- Hiding the bottom bar while reading ----
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void AnimateView(double visibleHeight);
  // Called after every movement of the bar with its visible height.
  virtual void changContentViewSize(double visibleHeight) {}

 protected:
  std::weak_ptr<BaseRssChannelViewController> weakContent();
  // A text of the item's details; empty when they or it are missing.
  std::string detailText(const char* key) const;

  base::Json iDataSource_;
  base::Json ShareDic_ = base::Json::object();

 private:
  std::string contentId_;
  std::string commentCount_;
  std::string zanCount_;
  std::string isZan_;
  std::string ownerId_;
  std::string infoId_;
  bool showRightButton_ = true;
  std::shared_ptr<ChannelContentBottomView> bottomView_;
  std::weak_ptr<ui::Button> rightBtn_;
  std::shared_ptr<ShareDynamicView> shareView_;
  int32_t number_ = 0;
  // The count and state before a like the server has not answered yet.
  struct LikeUndo {
    std::string zanCount;
    std::string isZan;
  };
  std::optional<LikeUndo> likeUndo_;
  double contentOffsetY_ = 0;
};
