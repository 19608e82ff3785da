#pragma once
// The group choice of a new team: a "发送到群组" switch over the user's groups. While the switch is
// off the list is folded away; while it is on a tap on a group marks or unmarks it. The view
// writes each group's "choose" mark ("1" not chosen, "0" chosen) into the owner's dictionaries
// and reports; the owner keeps the chosen groups.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Json.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class Label;
class Switch;
}  // namespace ui

class ATeamGroupListView;

// Every operation is optional.
class AATeamGroupListViewDelegate {
 public:
  virtual ~AATeamGroupListViewDelegate() = default;
  virtual void toGroupSwitch(ATeamGroupListView& view, bool isOn, double tableH) {}
  virtual void selectGroup(ATeamGroupListView& view, const base::JsonRef& groupInfo, int64_t index) {}
  virtual void disSelectGroup(ATeamGroupListView& view, const base::JsonRef& groupInfo, int64_t index) {}
};

class ATeamGroupListView : public ui::View,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
 public:
  static constexpr double kHeaderHeight = 44;
  static constexpr double kRowHeight = 44;
  static constexpr const char* kTitle = "发送到群组";

  explicit ATeamGroupListView(const ui::Rect& frame);
  ~ATeamGroupListView() override;

  AATeamGroupListViewDelegate* delegate() const { return delegate_; }
  void setDelegate(AATeamGroupListViewDelegate* delegate) { delegate_ = delegate; }  // not owned

  // Shows these groups, each marked "1"; the list's height follows the switch. The delegate is
  // not told.
  void setGroupList(const std::vector<base::JsonRef>& groups);
  void switchAction(ui::Switch& sender);
  // The table's height, and the view's: that height + 44.
  void resetSelfFrame(double height);

  const std::vector<base::JsonRef>& groupArray() const { return groupArray_; }
  const std::shared_ptr<ui::Switch>& switchView() const { return switchView_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  double listHeight() const;

  AATeamGroupListViewDelegate* delegate_ = nullptr;
  std::vector<base::JsonRef> groupArray_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Switch> switchView_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::TableView> tableView_;
};
