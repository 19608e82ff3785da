#pragma once
// The group activity ball of a group chat: a round button below the top bar with a ring showing
// the group's activity points. Its tag says what the group needs: 1 nothing (an active group, or
// a viewer who cannot manage it), 2 fewer members who come by (many members, few of them signed
// in yesterday), 3 more members. A tap widens it to show what it suggests; it folds back by
// itself a few seconds later.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/Button.h"

namespace ui {
class Control;
class Label;
}  // namespace ui

class BgallView;

class BgallViewDelegate {
 public:
  virtual ~BgallViewDelegate() = default;
  virtual void ballWillShow(BgallView& ball) = 0;
  virtual void ballWillHide(BgallView& ball) = 0;
  virtual void ballDidShow(BgallView& ball) = 0;
  virtual void ballDidHide(BgallView& ball) = 0;
};

class BgallView : public ui::Button {
 public:
  // Tags set by setBallInfo.
  static constexpr int64_t kTagActive = 1;
  static constexpr int64_t kTagFewLogins = 2;
  static constexpr int64_t kTagFewMembers = 3;
  // Below this many members a group has too few; from kManyMembers on, fewer than one in
  // kLoginShareDivisor of them signing in yesterday is too few.
  static constexpr int64_t kFewMembers = 10;
  static constexpr int64_t kManyMembers = 50;
  static constexpr int64_t kLoginShareDivisor = 5;
  // The points at which the ring is full.
  static constexpr double kFullPoints = 100;
  static constexpr double kAnimationDuration = 0.5;
  // Seconds an expanded ball stays open before it folds back to kCollapsedWidth.
  static constexpr double kAutoHideDelay = 4.0;
  static constexpr double kCollapsedWidth = 40;

  explicit BgallView(const ui::Rect& frame);
  ~BgallView() override;

  void setDelegate(BgallViewDelegate* delegate) { delegate_ = delegate; }  // not owned
  BgallViewDelegate* delegate() const { return delegate_; }
  // The ring around the points: a control of its own (its taps are the ball's).
  const std::shared_ptr<ui::Control>& aView() const { return aView_; }

  // My membership type in the group: 0 owner, 1 administrator, 2 member, 3 not a member.
  void setShiptypeCount(int64_t shiptype) { shiptypeCount_ = shiptype; }
  int64_t shiptypeCount() const { return shiptypeCount_; }
  // Takes the group's activity record ("groupActivePoints", "groupActivePeopleNum",
  // "groupCurrentMemberNum", "groupMaxMemberNum", "activeL"): fills the ring and the texts and
  // sets the tag.
  void setBallInfo(const base::Json& info);

  // The ring's share (0 to 1) and the texts shown when the ball is open.
  double progress() const { return progress_; }
  std::string pointsText() const;
  std::string actionText() const;
  std::string reasonText() const;

  // Widens the ball to `width` (keeping its right edge) and folds it back after kAutoHideDelay.
  void showAnim(double width);
  // Narrows the ball to `width`.
  void hideAnim(double width);

 private:
  void layoutContent(double width);

  BgallViewDelegate* delegate_ = nullptr;
  int64_t shiptypeCount_ = 2;
  double progress_ = 0;
  std::shared_ptr<ui::Control> aView_;
  std::shared_ptr<ui::Label> pointsLabel_;
  std::shared_ptr<ui::Label> actionLabel_;
  std::shared_ptr<ui::Label> reasonLabel_;
  // Increases with each showAnim, so that only the latest opening folds the ball back.
  uint64_t openings_ = 0;
};
