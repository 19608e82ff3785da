#pragma once
// "选择群成员": the first step of a group notice. The group's members (never the signed-in user)
// in one list, marked one by one, all at once or through a search over nicknames; "下一步"
// opens the notice composer with the marked members' ids. The marks live in the member
// dictionaries that the list and the search results share.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "groups/RemoveGroupMemberCell.h"
#include "ui/SearchDisplay.h"
#include "ui/TableView.h"

class MySearchBar;
namespace ui {
class Button;
}

class GroupNoticeAndGroupMembersSelectController : public BaseViewController,
                                                   public ui::TableViewDataSource,
                                                   public ui::TableViewDelegate,
                                                   public ui::SearchBarDelegate,
                                                   public RemoveGroupMemberCellDelegate {
 public:
  static constexpr double kBottomBarHeight = 54;

  ~GroupNoticeAndGroupMembersSelectController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }

  void viewDidLoad() override;

  void getNearByDataByNet(bool showOverlay);
  // The select-all button: marks every member, or clears every mark.
  void didEditBtnAction(ui::Control* sender);
  int64_t getCurrentSelectNum();
  void didFinishBtn(ui::Control* sender);
  void didUserHead(RemoveGroupMemberCell& cell) override;
  void didSelectBtnAction(RemoveGroupMemberCell& cell) override {}

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
  bool searchBarShouldEndEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;

  const std::vector<base::JsonRef>& searAllArray() const { return searAllArray_; }
  const std::vector<base::JsonRef>& searchFinnalArray() const { return searchFinnalArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return m_myTableView_; }
  const std::shared_ptr<MySearchBar>& searchBar() const { return theSearchBar_; }
  ui::SearchDisplay* searchDisplay() const { return searchdispalyCtrl_.get(); }
  const std::shared_ptr<ui::Button>& editInfoBtn() const { return editInfoBtn_; }
  const std::shared_ptr<ui::Button>& footButton() const { return footButton_; }
  int64_t selsectNum() const { return selsectNum_; }
  // True while the next tap of the select-all button marks every member.
  bool btnSelected() const { return btnSelected_; }

 private:
  std::weak_ptr<GroupNoticeAndGroupMembersSelectController> weakSelf();
  bool isResults(const ui::TableView& tableView) const { return &tableView != m_myTableView_.get(); }
  void rebuildResults();
  void setFootTitle(int64_t count);
  void showSelectAll(bool marksAll);

  std::string groupId_;
  std::vector<base::JsonRef> searAllArray_;
  std::vector<std::string> nameArray_;
  std::vector<base::JsonRef> searchFinnalArray_;
  std::vector<std::string> deleArray_;
  bool whichTableView_ = false;
  bool btnSelected_ = true;
  int64_t selsectNum_ = 0;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::Button> editInfoBtn_;
  std::shared_ptr<ui::Button> footButton_;
  std::shared_ptr<MySearchBar> theSearchBar_;
  std::unique_ptr<ui::SearchDisplay> searchdispalyCtrl_;
};
