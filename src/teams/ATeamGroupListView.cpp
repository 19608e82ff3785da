/*
 * Folds a list of groups in and out under a switch and keeps a mark on each of them. setGroupList
 * fills the rows, the switch decides the height, and a tap flips one group's mark before the
 * delegate hears of it. The marks live in the shared group dictionaries, so the owner sees a
 * change without being handed a copy. Both setGroupList and switchAction end in resetSelfFrame,
 * which keeps the view's own height in step with the table's.
 */
#include "teams/ATeamGroupListView.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "teams/ATeamGroupSelectCell.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Switch.h"

ATeamGroupListView::ATeamGroupListView(const ui::Rect& frame) : ui::View(frame) {
  const double W = frame.width();
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 150, kHeaderHeight));
  titleLabel_->setText(kTitle);
  titleLabel_->setFont(ui::Font::boldSystemFont(15));
  titleLabel_->setTextColor(ui::Color::black());
  addSubview(titleLabel_);
  switchView_ = std::make_shared<ui::Switch>(ui::Rect::make(
      W - ui::Switch::kSize.width - 10, (kHeaderHeight - ui::Switch::kSize.height) / 2,
      ui::Switch::kSize.width, ui::Switch::kSize.height));
  switchView_->setOn(false);
  switchView_->addTarget([this](ui::Control&) { switchAction(*switchView_); },
                         ui::ControlEvents::ValueChanged);
  addSubview(switchView_);
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, kHeaderHeight - 0.5, W, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(lineView_);
  tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, kHeaderHeight, W, 0),
                                               ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The table is given the full height of its rows, so it has nothing to scroll by itself.
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  addSubview(tableView_);
}

ATeamGroupListView::~ATeamGroupListView() {
  // The table points back to this view and can be kept by others through tableView(), so both
  // pointers are cleared before the view goes.
  tableView_->setDataSource(nullptr);
  tableView_->setDelegate(nullptr);
}

// Three groups give 132 while the switch is on and 0 while it is off.
double ATeamGroupListView::listHeight() const {
  return switchView_->isOn() ? kRowHeight * static_cast<double>(groupArray_.size()) : 0;
}

void ATeamGroupListView::setGroupList(const std::vector<base::JsonRef>& groups) {
  groupArray_.clear();
  for (const auto& group : groups) {
    // Null entries are dropped here, which lets cellForRow and didSelectRow dereference a row
    // without a check.
    if (!group) continue;
    if (group->is_object()) (*group)["choose"] = "1";
    groupArray_.push_back(group);
  }
  tableView_->reloadData();
  resetSelfFrame(listHeight());
}

void ATeamGroupListView::switchAction(ui::Switch& sender) {
  const double height = listHeight();
  // The delegate hears the new table height before the frames change.
  if (delegate_) delegate_->toGroupSwitch(*this, sender.isOn(), height);
  resetSelfFrame(height);
}

void ATeamGroupListView::resetSelfFrame(double height) {
  ui::Rect table = tableView_->frame();
  table.size.height = height;
  tableView_->setFrame(table);
  ui::Rect own = frame();
  own.size.height = height + kHeaderHeight;
  setFrame(own);
}

// Rows are counted even while the switch is off; only the zero height hides them.
int64_t ATeamGroupListView::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(groupArray_.size());
}

std::shared_ptr<ui::TableViewCell> ATeamGroupListView::cellForRow(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ATeamGroupSelectCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<ATeamGroupSelectCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setTag(indexPath.row);
  const base::Json& group = *groupArray_[static_cast<size_t>(indexPath.row)];
  const bool unchosen = base::integerValue(GameCommon::fieldText(group, "choose")) == 1;
  cell->chooseImg()->setImage(ui::Image::named(unchosen ? "unchoose" : "choose"));
  cell->nameLabel()->setText(GameCommon::fieldText(group, "groupName"));
  return cell;
}

double ATeamGroupListView::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void ATeamGroupListView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(groupArray_.size())) return;
  // A copy of the handle, because a delegate that calls setGroupList from the callbacks below
  // would empty groupArray_.
  const base::JsonRef group = groupArray_[static_cast<size_t>(indexPath.row)];
  if (!group->is_object()) *group = base::Json::object();
  // True when the group was chosen before this tap. A fresh "1" gives false, so the mark becomes
  // "0" and selectGroup is called; the next tap writes "1" and calls disSelectGroup.
  const bool chosen = base::integerValue(GameCommon::fieldText(*group, "choose")) == 0;
  (*group)["choose"] = chosen ? "1" : "0";
  if (delegate_) {
    if (chosen) {
      delegate_->disSelectGroup(*this, group, indexPath.row);
    } else {
      delegate_->selectGroup(*this, group, indexPath.row);
    }
  }
  tableView.reloadData();
}
