#pragma once
// The bar of the user's current team near the bottom of the team list (and of the team
// information page): the team's name with "已创建" or "已加入", or the newest unread team-chat
// line; for the team's creator the 180-second online countdown and the go-online button. It
// passes its two taps to its host and remembers whether the team was dissolved (1) or the user
// removed from it (2).

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "app/TimeDelegate.h"
#include "ui/AlertView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ChatRoomTimer;
class TeamMessageView;

// The host of a team bar.
class TeamMessageViewDelagate {
 public:
  virtual ~TeamMessageViewDelagate() = default;
  // The bar itself was tapped.
  virtual void onClickViewAction(TeamMessageView& bar) {}
  // Its leave or dissolve button was tapped.
  virtual void onClickOutAction(TeamMessageView& bar) {}
  // Its count-down ran out: the team is no longer online.
  virtual void countdownEnded(TeamMessageView& bar) {}
};

class TeamMessageView : public BaseView, public TimeDelegate, public ui::AlertViewDelegate {
 public:
  static constexpr int64_t kOfflineAlertTag = 10000001;
  static constexpr const char* kGoneOnlineText = "恭喜您，您的队伍已重新变为在线状态";
  static constexpr const char* kGoOnlineFailedText = "上线失败";

  explicit TeamMessageView(const ui::Rect& frame);
  ~TeamMessageView() override;

  // Not retained: the host clears it before it goes.
  TeamMessageViewDelagate* delegate() const { return delegate_; }
  void setDelegate(TeamMessageViewDelagate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& inButton() const { return inButton_; }
  const std::shared_ptr<ui::Button>& outButton() const { return outButton_; }
  const std::shared_ptr<ui::Button>& shangxianButton() const { return shangxianButton_; }

  // Shows the team dictionary (the stored current team) and redraws the bar from it.
  void setTeamInfo(const base::Json& teamInfo);
  const base::Json& teamInfo() const { return teamInfo_; }
  int64_t available() const { return available_; }
  void setAvailable(int64_t available) { available_ = available; }

  // For the team's creator: a new 180-second countdown, or the one whose start is stored.
  void startTiming();
  void restartTiming();
  // Ends the countdown (for any role) and forgets its stored start.
  void endTiming();

  // Puts the team back online (request "274" with an empty description).
  void shangxian(const std::string& roomId, const std::string& gameId);
  void shangxianBtnAction();
  void inBtnAction();
  void okBtnAction();

  // ---- TimeDelegate: every tick of the countdown, on the countdown's thread ----
  void timingTime(int64_t time) override;

  // ---- The offline alert ----
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  const std::shared_ptr<ui::AlertView>& offlineAlert() const { return offlineAlert_; }

  ChatRoomTimer& timer() { return *timer_; }
  // The role in the shown team: 0 the user created it.
  int64_t role() const;

 private:
  void readLook(int64_t role, const std::string& roomName);
  // `member`: the member a member change is about, whose name the line may carry.
  void unreadLook(const std::string& sender, const std::string& line, const base::Json& member);
  void newLine(const std::string& sender, const std::string& line, const base::Json& member);
  void teamChatMessageNotification(const base::Json& message);
  void newMesgReceived(const base::Json& message);
  void teamTopTipMessageNotification(const base::Json& message);
  // Shows "请稍等" over the window the bar is in.
  void showWaitOverlay();
  std::shared_ptr<TeamMessageView> self();

  TeamMessageViewDelagate* delegate_ = nullptr;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Button> inButton_;
  std::shared_ptr<ui::Button> outButton_;
  std::shared_ptr<ui::Button> shangxianButton_;
  base::Json teamInfo_;
  int64_t available_ = 0;
  std::unique_ptr<ChatRoomTimer> timer_;
  base::Json teamTopTipMsg_;
  std::shared_ptr<ui::AlertView> offlineAlert_;
};
