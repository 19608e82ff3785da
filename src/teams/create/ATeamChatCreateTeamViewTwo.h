#pragma once
// The create-team page's form: the create-team form with the user's groups below the
// declaration, to which the new team is announced. Its button hands the ticked groups on too.

#include <memory>
#include <vector>

#include "base/Json.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "teams/ATeamGroupListView.h"

class ATeamChatCreateTeamViewTwo : public ATeamChatCreateTeamView, public AATeamGroupListViewDelegate {
 public:
  explicit ATeamChatCreateTeamViewTwo(const ui::Rect& frame);
  ~ATeamChatCreateTeamViewTwo() override;

  // Shows these groups (none ticked: a new list also empties the ticked ones).
  void setGroups(const std::vector<base::JsonRef>& groups);

  // ---- AATeamGroupListViewDelegate ----
  // Turning the switch off also unticks every group.
  void toGroupSwitch(ATeamGroupListView& view, bool isOn, double tableH) override;
  void selectGroup(ATeamGroupListView& view, const base::JsonRef& groupInfo, int64_t index) override;
  void disSelectGroup(ATeamGroupListView& view, const base::JsonRef& groupInfo, int64_t index) override;

  void okBtnAction(ui::Button* sender) override;
  void didClickHiddenView(ui::GestureRecognizer* sender) override;
  int64_t unicodeLengthOfString(const std::string& text) const override;
  void referLayout() override;

  // The ticked groups, in ticking order.
  const std::vector<base::JsonRef>& selectGroupList() const { return selectGroupList_; }
  const std::shared_ptr<ui::View>& lineView2() const { return lineView2_; }
  const std::shared_ptr<ui::View>& btnBgView() const { return btnBgView_; }
  const std::shared_ptr<ATeamGroupListView>& ateamGroupListView() const { return ateamGroupListView_; }

 private:
  void untickAll();

  std::shared_ptr<ui::View> lineView2_;
  std::shared_ptr<ui::View> btnBgView_;
  std::shared_ptr<ATeamGroupListView> ateamGroupListView_;
  std::vector<base::JsonRef> selectGroupList_;
};
