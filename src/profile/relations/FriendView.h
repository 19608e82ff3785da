#pragma once
// The signed-in user's friends under their index keys, with a section index, a search header
// that opens the keyword search panel, pull-to-refresh and a tap that opens the friend's page.
// The local store's friends show at once; the server's list ("335") replaces them and saves the
// friends the store does not have yet.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "discover/views/SearchResultView.h"

namespace ui {
class Label;
class ViewController;
}  // namespace ui

class FriendView;
class MySearchBar;

class FriendViewDelegate {
 public:
  virtual ~FriendViewDelegate() = default;
  // Shows the screen the list opens (the flag: present instead of push; the list passes false).
  virtual void tagOnClick(FriendView& view, std::shared_ptr<ui::ViewController> controller,
                          bool present) {}
};

class FriendView : public BaseView,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ui::SearchBarDelegate,
                   public ItemClickDelegate {
 public:
  static constexpr double kRowHeight = 56.5;
  static constexpr const char* kUnknownKey = "未知";
  static constexpr const char* kUnknownTitle = "★";
  static constexpr const char* kNoResult = "搜索无结果";

  // Creates the view: the table, the search header and panel, the loading view.
  static std::shared_ptr<FriendView> initWithFrame(const ui::Rect& frame);
  explicit FriendView(const ui::Rect& frame);
  ~FriendView() override;

  // When signed in: the local list, then the server's.
  void changCharacter(const base::Json& characterInfo);
  void getFriendDateFromDataSore();
  void getFriendListFromNet();
  void dealResponse(const base::Json& entity);
  void changeRemarkName();

  // ---- Search ----
  // The search header was tapped: opens the panel with the keyboard on its keyword.
  void searchResult();
  void showSearchResultView() override;
  void hideSearchResultView() override;
  void reloadSearchList(const std::string& text) override;
  void itemClick(SearchResultView& view, const base::Json& record) override;

  void ToUserInfoPage(const std::string& userId);

  // ---- Refresh hooks ----
  void headerRefreshing() override { getFriendListFromNet(); }
  void baseViewReloadData() override { getFriendListFromNet(); }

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

  // Index key → the records of that group ("未知" under its own name).
  base::Json resultArray = base::Json::object();
  // The index titles in display order: " " first, "★" for "未知".
  std::vector<std::string> keyArr;
  // Every listed record, group by group in key order: what the search looks through.
  base::Json m_allSearchArray = base::Json::array();
  base::Json m_searchArray = base::Json::array();
  // Users already in the local store: not saved again.
  std::set<std::string> userIdsArray;
  std::shared_ptr<ui::TableView> m_myTableView;
  std::shared_ptr<ui::View> tempView;
  std::shared_ptr<MySearchBar> m_searchBar;
  std::shared_ptr<SearchResultView> searchResultView;
  std::shared_ptr<ui::Label> noSearchResultLabel;
  // Not retained.
  FriendViewDelegate* delegate = nullptr;

 private:
  void build();
  // The records of a section's key ("★" looked up as "未知"); empty when there is none.
  const base::Json& groupOf(int64_t section) const;
  // " " followed by the keys, "未知" renamed "★".
  void detailNameKey(const std::vector<std::string>& keys);
  void saveFriendsList(const std::vector<std::string>& keys);
};
