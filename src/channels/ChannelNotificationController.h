#pragma once
// "频道通知": the notices about the user's channel content on three pages, "评论" (comments),
// "点赞" (likes) and "投票" (votes). The notice's type chooses the page shown first; the comments
// page asks the server again each time it is shown, the other two once.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseScrollerController.h"
#include "channels/ChannelNotifyBaseView.h"

class ChannelNotifyCommentView;
class ChannelNotifyPraiseView;
class ChannelNotifyVoteView;

class ChannelNotificationController : public BaseScrollerController, public ChannelNotifyPageDelegate {
 public:
  static constexpr const char* kTitle = "频道通知";

  ChannelNotificationController() = default;
  ~ChannelNotificationController() override;

  // The page a notice type shows first: comments 0, likes 1, votes 2 (any other type: 0).
  static int64_t pageOfType(const std::string& notificationType);

  const std::string& notificationType() const { return notificationType_; }
  void setNotificationType(std::string value) { notificationType_ = std::move(value); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  void tagOnClick(ChannelNotifyBaseView& page, const std::shared_ptr<ui::ViewController>& viewController,
                  bool present) override;
  void scrollerToIndex(XLScrollViewer& scroller, int64_t index) override;
  void headViewState(XLScrollViewer& scroller, int64_t state, int64_t currentIndex) override;

  int64_t tempIndex() const { return tempIndex_; }
  const std::shared_ptr<ChannelNotifyCommentView>& commentView() const { return commentView_; }
  const std::shared_ptr<ChannelNotifyPraiseView>& praiseView() const { return praiseView_; }
  const std::shared_ptr<ChannelNotifyVoteView>& voteView() const { return voteView_; }

 private:
  std::string notificationType_;
  int64_t tempIndex_ = 0;
  std::shared_ptr<ChannelNotifyCommentView> commentView_;
  std::shared_ptr<ChannelNotifyPraiseView> praiseView_;
  std::shared_ptr<ChannelNotifyVoteView> voteView_;
};
