#pragma once
// The group activity ball of a group chat: a round button near the top right corner whose ring
// (a CCProgressView) fills to the share of members who logged in the day before, with the
// group's active points inside. A tap widens it into a capsule with two lines: the statistics,
// or for an owner or manager a hint when the group has too few members ("邀请群成员") or too
// few of them log in ("踢出群成员"). It folds back by itself on the fourth tick of a 1 s
// countdown.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/Button.h"
#include "widgets/CCProgressView.h"

namespace base {
class Timer;
}
namespace ui {
class Label;
}

class BgallView;

class BgallViewDelegate {
 public:
  virtual ~BgallViewDelegate() = default;
  virtual void ballWillShow(BgallView& ball) {}
  virtual void ballDidShow(BgallView& ball) {}
  virtual void ballWillHide(BgallView& ball) {}
  virtual void ballDidHide(BgallView& ball) {}
};

class BgallView : public ui::Button {
 public:
  // Tags: 0 until filled, then what the two lines show.
  static constexpr int64_t kTagNotFilled = 0;
  static constexpr int64_t kTagActive = 1;
  static constexpr int64_t kTagFewLogins = 2;
  static constexpr int64_t kTagFewMembers = 3;
  // Up to this share of the capacity a group has too few members; up to this login rate too
  // few of them come by.
  static constexpr float kFewMembersFill = 0.5f;
  static constexpr double kFewLoginsRate = 0.2;
  static constexpr double kAnimationDuration = 0.5;
  static constexpr double kTick = 1.0;
  // The tick on which an expanded ball folds back.
  static constexpr int64_t kAutoHideTicks = 4;
  static constexpr double kCollapsedWidth = 40;
  static constexpr double kExpandedWidth = 120;
  static constexpr double kRightMargin = 13;

  explicit BgallView(const ui::Rect& frame);
  ~BgallView() override;

  void setDelegate(BgallViewDelegate* delegate) { delegate_ = delegate; }  // not owned
  BgallViewDelegate* delegate() const { return delegate_; }
  const std::shared_ptr<CCProgressView>& aView() const { return aView_; }
  const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<ui::Label>& describeLable() const { return describeLable_; }

  // The viewer's membership type: 0 owner, 1 manager, 2 member, 3 no longer a member.
  void setShiptypeCount(int64_t shiptype) { shiptypeCount_ = shiptype; }
  int64_t shiptypeCount() const { return shiptypeCount_; }

  // A group activity record ("groupCurrentMemberNum", "groupMaxMemberNum",
  // "groupActivePeopleNum", "groupActivePoints").
  void setBallInfo(const base::Json& info);
  void setBallInfo(int64_t currentMemberCount, int64_t maxMemberCount, int64_t groupActivePeopleNum,
                   int64_t groupActivePoints, double activeRate);
  void setProgress(float progress, bool animated);
  // The rate the ring was last given.
  double progress() const { return progress_; }

  // Widens the ball to `width` leftwards from its right end and starts the countdown.
  void showAnim(double width);
  // Folds the ball back into a circle at the right end; the width is not used.
  void hideAnim(double width);
  void timeFireMethod();

  double fX() const { return fX_; }
  double y() const { return y_; }
  int64_t times() const { return times_; }
  const std::shared_ptr<base::Timer>& countDownTimer() const { return countDownTimer_; }

 private:
  BgallViewDelegate* delegate_ = nullptr;
  double fX_ = 0;
  double y_ = 0;
  int64_t times_ = 0;
  std::shared_ptr<base::Timer> countDownTimer_;
  std::shared_ptr<CCProgressView> aView_;
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<ui::Label> describeLable_;
  int64_t shiptypeCount_ = 2;
  double progress_ = 0;
};
