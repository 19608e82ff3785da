#pragma once
// A panel for searching a list of users by a keyword: a search bar over a table of matches. It
// does not search itself: every keyword change goes to its owner, which filters its own list and
// hands the matches back; a tapped match goes to the owner too.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/View.h"

class MySearchBar;
class SearchResultView;

// The owner of a search panel.
class ItemClickDelegate {
 public:
  virtual ~ItemClickDelegate() = default;
  // A match was tapped.
  virtual void itemClick(SearchResultView& view, const base::Json& record) {}
  // The keyword changed to a non-empty text, or the search key was pressed: the owner sets the
  // matches and reloads the panel's table.
  virtual void reloadSearchList(const std::string& text) {}
  // Places and shows the panel when the owner starts a search (the panel never sends it).
  virtual void showSearchResultView() {}
  // The search was cancelled: the owner hides the panel.
  virtual void hideSearchResultView() {}
};

class SearchResultView : public ui::View,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::SearchBarDelegate {
 public:
  static constexpr double kRowHeight = 60.5;
  static constexpr double kBarHeight = 44;

  explicit SearchResultView(const ui::Rect& frame);
  ~SearchResultView() override;

  // The keyboard opens on the keyword.
  void showSelf();
  // Closes the keyboard.
  void hideSelf();
  // Replaces the matches and reloads the table.
  void setResultList(const base::Json& list);
  // Replaces the matches; the owner reloads the table.
  void setSearchResultView(const base::Json& list) { searchResultView = list.is_array() ? list : base::Json::array(); }

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- Search bar ----
  bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
  bool searchBarShouldEndEditing(ui::SearchBar& searchBar) override { return true; }
  void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  void searchButtonClicked(ui::SearchBar& searchBar) override;
  void cancelButtonClicked(ui::SearchBar& searchBar) override;

  // The matches shown.
  base::Json searchResultView = base::Json::array();
  std::shared_ptr<ui::TableView> mTableView;
  std::shared_ptr<MySearchBar> m_searchBar;
  // Not retained.
  ItemClickDelegate* delegate = nullptr;

 private:
  void cancelSearch();
};
