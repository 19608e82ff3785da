/*
 * One object is the data source and delegate of two tables, its own and that of the search
 * display, as well as the delegate of the search bar and of the cells. The group id has to be set
 * before viewDidLoad, which sends the first request with it. From then on the server's answers
 * fill the lists, taps change marks inside them, and the remove button reads those marks.
 */
#pragma once
// "移除群成员": the owner or an administrator marks several members (administrators and plain
// members; the owner is never listed), also through a search over nicknames, and removes them
// with one request. The marks live in the member dictionaries that the sections, the search
// and its results share.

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

class RemoveGroupMemberController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate,
                                   public RemoveGroupMemberCellDelegate {
 public:
  // One headed block of rows. name is more than a title: cellForRow compares it to colour the
  // administrators.
  struct Section {
    std::string name;
    std::vector<base::JsonRef> list;
  };

  ~RemoveGroupMemberController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }

  void viewDidLoad() override;

  void getNearByDataByNet(bool showOverlay);
  void removeGroupMember(const std::string& groupId, const std::string& memberUserIds);
  void didEditBtnAction(ui::Control* sender);
  static std::string headPlaceholderImage(const std::string& gender);

  void didUserHead(RemoveGroupMemberCell& cell) override;
  // Empty because marks change through a tap on the row, in didSelectRow.
  void didSelectBtnAction(RemoveGroupMemberCell& cell) override {}

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
  bool searchBarShouldEndEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;

  const std::vector<Section>& sections() const { return sections_; }
  // Matches the text as it was when the results table last asked for its number of rows.
  const std::vector<base::JsonRef>& searchResults() const { return results_; }
  const std::shared_ptr<ui::TableView>& memberTable() const { return table_; }
  const std::shared_ptr<MySearchBar>& searchBar() const { return searchBar_; }
  ui::SearchDisplay* searchDisplay() const { return searchDisplay_.get(); }
  const std::shared_ptr<ui::Button>& removeButton() const { return removeButton_; }

 private:
  std::weak_ptr<RemoveGroupMemberController> weakSelf();
  // Any table other than table_ counts as the results table, so a third table would be served
  // search results.
  bool isResults(const ui::TableView& tableView) const { return &tableView != table_.get(); }
  void rebuildResults();
  base::JsonRef memberAt(ui::TableView& tableView, const ui::IndexPath& indexPath) const;

  std::string groupId_;
  std::vector<Section> sections_;
  // The members of the kept sections in one list, in section order, sharing their dictionaries
  // with sections_.
  std::vector<base::JsonRef> allMembers_;
  // names_[i] is the nickname of allMembers_[i]; the two are filled in the same callback.
  std::vector<std::string> names_;
  std::vector<base::JsonRef> results_;
  // Ids for the removal request, emptied when it succeeds or fails.
  std::vector<std::string> pending_;
  // True only while the search bar is being edited. Results may still show afterwards, so
  // didUserHead also asks the results table.
  bool searchMode_ = false;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::Button> removeButton_;
  std::shared_ptr<MySearchBar> searchBar_;
  std::unique_ptr<ui::SearchDisplay> searchDisplay_;
};
