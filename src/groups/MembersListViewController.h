#pragma once
// The members of one group in sections by role (owner, administrators, members), with a search
// over their nicknames; a tap opens the member's user page. The list is fetched once and stored.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/SearchDisplay.h"
#include "ui/TableView.h"

class MySearchBar;

class MembersListViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::SearchBarDelegate {
 public:
  ~MembersListViewController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }

  void viewDidLoad() override;

  // alias, else the group nickname, else the nickname; trimmed.
  static std::string getGroupNickName(const base::Json& member);
  static std::string headPlaceholderImage(const std::string& gender);
  // Stores copies of every member of every section in the background; "uploadFinishGroupMemberInfo"
  // follows on the main queue once the last one is saved.
  void savew(const base::Json& sections);

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;

  const base::Json& sections() const { return sections_; }
  const std::vector<std::string>& nameList() const { return names_; }
  const std::vector<base::Json>& searchResults() const { return results_; }
  const std::shared_ptr<ui::TableView>& memberTable() const { return table_; }
  const std::shared_ptr<MySearchBar>& searchBar() const { return searchBar_; }
  ui::SearchDisplay* searchDisplay() const { return searchDisplay_.get(); }

 private:
  void loadMembers();
  void showSections(const base::Json& sections);
  void rebuildResults();
  bool isResults(const ui::TableView& tableView) const { return &tableView != table_.get(); }
  base::Json* memberAt(ui::TableView& tableView, const ui::IndexPath& indexPath);

  std::string groupId_;
  base::Json sections_ = base::Json::array();
  std::vector<base::Json> pool_;
  std::vector<std::string> names_;
  std::vector<base::Json> results_;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<MySearchBar> searchBar_;
  std::unique_ptr<ui::SearchDisplay> searchDisplay_;
};
