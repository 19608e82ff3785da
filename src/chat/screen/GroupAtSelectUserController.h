#pragma once
// The group member picker opened by an "@" typed in a group chat: the group's members grouped by
// their index letter, a search by display name and, for the group's owner and managers, the
// "全体成员" row with the number of all-member mentions left. The list comes from the store and,
// when the group's member-list version changed, from the server, which then replaces the stored
// one. A pick is told to the delegate and the picker leaves the navigation stack.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "chat/screen/GroupSelectUserCell.h"
#include "ui/SearchDisplay.h"
#include "ui/TableView.h"

class GroupAtSelectUserControllerDelegate;
class MySearchBar;

class GroupAtSelectUserController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::SearchBarDelegate,
                                    public ui::SearchDisplayDelegate,
                                    public GroupSelectUserCellDelegete {
 public:
  static constexpr const char* kTitle = "选择群成员";
  static constexpr const char* kSearchTitle = "选择好友";
  static constexpr const char* kAllMembersKey = "0A";
  static constexpr const char* kAllMembersId = "aiterAll";
  static constexpr const char* kAllMembersCell = "Cell1";
  static constexpr const char* kSearchCell = "Cell2";
  static constexpr const char* kMemberCell = "Cell3";
  static constexpr double kHeaderHeight = 22;

  GroupAtSelectUserController() = default;
  ~GroupAtSelectUserController() override;

  // Set by the opener before the picker is shown.
  std::string groupid;
  std::string grouptype;  // "0" owner, "1" manager, "2" member
  std::shared_ptr<GroupAtSelectUserControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GroupAtSelectUserControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The user-defaults key of a group's member-list version.
  static std::string versionKey(const std::string& groupId);
  // "alias", else "groupNickName", else "nickname".
  static std::string getGroupNickName(const base::Json& member);
  static base::Json createAiterAllDict();
  static base::Json createAllDict(const base::Json& count);

  void viewDidLoad() override;
  void showfriendlyLoadingText() override;
  // Asks the server for the group's members when their version changed.
  void getGroupUserMember(const std::string& groupId);
  // Files the members under their index keys (and asks for the all-members count when allowed).
  void group(const base::Json& members);
  void getAiTall();
  void initContentForSearchText();
  void filterContentForSearchText(const std::string& searchText);

  // The section keys in the order the table shows them.
  std::vector<std::string> sortedKeys() const;

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void headImageOnClick(GroupSelectUserCell& cell) override;

  // ---- Search ----
  bool shouldReloadTableForSearchString(ui::SearchDisplay& display,
                                        const std::string& searchString) override;
  bool shouldReloadTableForSearchScope(ui::SearchDisplay& display, int64_t scope) override;
  void searchDisplayDidBeginSearch(ui::SearchDisplay& display) override;

  const base::Json& totalData() const { return totalData_; }
  const std::map<std::string, base::Json>& sections() const { return sections_; }
  const std::vector<std::string>& tempKeys() const { return tempKeys_; }
  const base::Json& results() const { return results_; }
  const std::shared_ptr<ui::TableView>& contactsTable() const { return contactsTable_; }
  const std::shared_ptr<MySearchBar>& mSearchBar() const { return mSearchBar_; }
  const std::unique_ptr<ui::SearchDisplay>& searchController() const { return searchController_; }

 private:
  bool isResultsTable(const ui::TableView& tableView) const;
  std::string keyAt(int64_t section) const;
  // The member a row of either table shows; null when there is none.
  base::Json memberAt(ui::TableView& tableView, const ui::IndexPath& indexPath) const;
  void remakeTopView(const std::string& title);
  // Reports the pick (when someone listens) and leaves.
  void pick(const base::Json& member);
  std::weak_ptr<GroupAtSelectUserController> weakPicker();

  std::weak_ptr<GroupAtSelectUserControllerDelegate> delegate_;
  base::Json totalData_ = base::Json::array();
  std::map<std::string, base::Json> sections_;
  std::vector<std::string> tempKeys_;
  base::Json results_ = base::Json::array();
  std::shared_ptr<ui::TableView> contactsTable_;
  std::shared_ptr<MySearchBar> mSearchBar_;
  std::unique_ptr<ui::SearchDisplay> searchController_;
};
