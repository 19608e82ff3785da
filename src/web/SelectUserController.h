#pragma once
// The friend chooser, shown modally: the signed-in user's friends in groups under index letters
// (the "未知" group under "★"), with a section index and a keyword search. Picking a friend
// dismisses the chooser and then tells its delegate the friend's record ({"userid", "alias",
// "nickname", ...}); the back button only dismisses it.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"
#include "discover/views/SearchResultView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class MySearchBar;
class SelectUserController;

class SelectUserControllerDelegate {
 public:
  virtual ~SelectUserControllerDelegate() = default;
  virtual void didSelectUser(SelectUserController& picker, const base::Json& userInfo) {}
};

class SelectUserController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ItemClickDelegate {
 public:
  static constexpr const char* kTitle = "选择好友";
  static constexpr const char* kUnknownKey = "未知";
  static constexpr const char* kUnknownTitle = "★";
  static constexpr const char* kNoResult = "搜索无结果";
  static constexpr const char* kLoadFailed = "加载失败，轻触屏幕重新加载";
  static constexpr double kRowHeight = 56.5;

  SelectUserController() = default;
  ~SelectUserController() override;

  void viewDidLoad() override;

  // ---- The friend list ----
  // Asks the friend list service (the stored list, then the server's "335").
  void getFriendListFromNet();
  // Takes one answer of the friend list: the groups by key and the section titles.
  void showFriendList(const base::Json& friends, const std::vector<std::string>& titles, const std::string& source);
  // All records group after group in ascending key order, each with "nameIndex", and saves the
  // ones not saved yet during this screen's life.
  void saveFriendsList(const base::Json& friends);

  // ---- The table ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(ui::TableView& tableView, int64_t section) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // The records of a section (none past the titles).
  base::Json recordsOfSection(int64_t section) const;

  // ---- The search ----
  void searchResult(ui::Control* sender);
  void showSearchResultView() override;
  void hideSearchResultView() override;
  // The records whose display name (remark name, else nickname) holds the keyword, ignoring
  // case and accents, in list order; the label "搜索无结果" shows when there are none.
  void reloadSearchList(const std::string& keyword) override;
  // A tapped search result.
  void itemClick(SearchResultView& view, const base::Json& record) override;
  void itemClick(const base::Json& record);

  // The friends offered: every record of the list.
  const base::Json& users() const { return m_allSearchArray_; }
  const base::Json& friendDict() const { return friendDict_; }
  const std::vector<std::string>& sectionArray() const { return sectionArray_; }
  const base::Json& searchArray() const { return m_searchArray_; }
  const std::vector<std::string>& userIdsArray() const { return userIdsArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return contactsTable_; }
  const std::shared_ptr<SearchResultView>& searchResultView() const { return searchResultView_; }
  const std::shared_ptr<ui::Label>& noSearchResultLabel() const { return noSearchResultLabel_; }
  const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }

  // Not owned.
  void setDelegate(SelectUserControllerDelegate* delegate) { delegate_ = delegate; }
  SelectUserControllerDelegate* delegate() const { return delegate_; }

  // Dismisses the chooser, then reports the friend to the delegate.
  void pickUser(const base::Json& userInfo);
  // The back button only dismisses the chooser.
  void backButtonClick(ui::Control* sender) override;
  // The back keys close an open search panel first, then the chooser as its back button does.
  void navigateBack() override;

 private:
  std::weak_ptr<SelectUserController> weakChooser();

  SelectUserControllerDelegate* delegate_ = nullptr;
  base::Json friendDict_ = base::Json::object();
  std::vector<std::string> sectionArray_;
  base::Json m_allSearchArray_ = base::Json::array();
  base::Json m_searchArray_ = base::Json::array();
  std::vector<std::string> userIdsArray_;
  std::shared_ptr<ui::TableView> contactsTable_;
  std::shared_ptr<ui::View> tempView_;
  std::shared_ptr<MySearchBar> m_searchBar_;
  std::shared_ptr<ui::Button> searchButton_;
  // The keyword panel with its own search bar and result table.
  std::shared_ptr<SearchResultView> searchResultView_;
  std::shared_ptr<ui::Label> noSearchResultLabel_;
};
