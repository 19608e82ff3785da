#pragma once
// The base of the screens that show one channel's content: a top bar with the channel's name
// over its member count, an info button to the channel's information, the bottom bar with
// publishing and following, the channel's information ("789"), following ("779"), and the short
// reports of opening a check-in, board or gag-wall channel ("795") and of leaving any other
// ("771"). The content itself belongs to the subclasses.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "channels/views/ChannelContentBottomView.h"

class BaseChannelContentController : public BaseViewController,
                                     public ChannelContentBottomViewDelegate {
 public:
  // A name longer than this many characters is cut and followed by "...".
  static constexpr size_t kTitleNameLength = 10;

  ~BaseChannelContentController() override;

  // Follows "cancelAttentionChannelSuccessful" and allows publishing; a subclass then sets
  // isAllowPublish, builds its views, calls createTopBarView and channelInfoViewLoadData.
  void viewDidLoad() override;

  // Bottom bar, progress overlay, top bar "详情" with the info button, the head text; the opening
  // report for the types 4 to 6.
  void createTopBarView();
  // "789" unless the follow state is known (and not forced) or there is no channel id.
  void channelInfoViewLoadData(bool force);
  // Takes type, name, count, members' name, measure word, owner ("masterId") and a non-empty
  // follow state from the information, then rebuilds the head and the bar.
  void reInitChannelInfo(const base::Json& info);
  // The name (cut after 10 characters, "详情" when empty) over count, measure word and members.
  void initTitleMsg();
  void createBottom();
  // Hands the bar its state; subclasses that place views around it call this first.
  virtual void referBottomView();
  // "779": follow the channel.
  void attentionChannel();
  // Pushes the channel's information screen.
  virtual void rightButtonAction();
  // The leave report "771" (not for the types 4 to 6).
  void backToChannelDetail();
  // The opening report "795" of the types 4 to 6.
  void channelInfoCallBack();

  void channelDetailCreateContent(ChannelContentBottomView& bottomView) override {}
  void channelDetailAttentionChannel(ChannelContentBottomView& bottomView) override;

  void backButtonClick(ui::Control* sender) override;
  void backTolastPage(ui::GestureRecognizer* sender) override;
  void ceshi() override;

  // The head's name line: empty gives "详情", more than 10 characters the first 10 and "...";
  // a character outside the basic plane counts as one and is never split.
  static std::string titleName(const std::string& channelName);
  // Whether the type reports its opening ("795") instead of its leaving ("771").
  static bool reportsOpening(int64_t type) { return type >= 4 && type <= 6; }

  std::string channelId;
  std::string channelName;
  int64_t subscriberTotal = 0;
  std::string memberNickName;
  std::string comparison;
  std::string ownerUserId;
  // "1" following, "0" not, empty while unknown.
  std::string isGuanZhu;
  int64_t type = 0;
  bool isAllowPublish = false;

  const std::shared_ptr<ui::Button>& infoButton() const { return rightButton_; }
  const std::shared_ptr<ChannelContentBottomView>& bottomView() const { return bottomView_; }
  const base::Json& channelInfoDict() const { return channelInfoDict_; }

 protected:
  // The user stopped following this screen's channel ("cancelAttentionChannelSuccessful").
  virtual void cancelAttentionChannelSuccessfulNotification(const std::string& channelId);

  base::Json channelInfoDict_;

 private:
  std::weak_ptr<BaseChannelContentController> weakContent();

  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ChannelContentBottomView> bottomView_;
};
