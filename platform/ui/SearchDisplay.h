#pragma once
// Searching a list: while its search bar is being used, a separate results table lies over the
// contents view and is reloaded as the delegate asks on every change of the search text.

#include <memory>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/SearchBar.h"

namespace ui {

class SearchDisplay;
class TableView;
class TableViewDataSource;
class TableViewDelegate;

class SearchDisplayDelegate : public virtual DelegateTarget {
 public:
  virtual ~SearchDisplayDelegate() = default;
  virtual void searchDisplayDidBeginSearch(SearchDisplay& display) {}
  virtual void searchDisplayWillEndSearch(SearchDisplay& display) {}
  virtual void searchDisplayDidEndSearch(SearchDisplay& display) {}
  // Whether the results table should reload for the new search text.
  virtual bool shouldReloadTableForSearchString(SearchDisplay& display, const std::string& searchString) {
    return true;
  }
  virtual bool shouldReloadTableForSearchScope(SearchDisplay& display, int64_t scope) { return true; }
};

class SearchDisplay : public SearchBarDelegate {
 public:
  // Becomes the search bar's delegate; the bar's former delegate still hears of everything.
  SearchDisplay(std::shared_ptr<SearchBar> searchBar, std::shared_ptr<View> contentsView);
  ~SearchDisplay() override;
  SearchDisplay(const SearchDisplay&) = delete;
  SearchDisplay& operator=(const SearchDisplay&) = delete;

  const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<View>& searchContentsView() const { return contentsView_; }
  // Made on first use.
  const std::shared_ptr<TableView>& searchResultsTableView();

  SearchDisplayDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(SearchDisplayDelegate* delegate) { delegate_ = delegate; }
  TableViewDataSource* searchResultsDataSource() const { return resultsDataSource_.get(); }
  void setSearchResultsDataSource(TableViewDataSource* dataSource);
  TableViewDelegate* searchResultsDelegate() const { return resultsDelegate_.get(); }
  void setSearchResultsDelegate(TableViewDelegate* delegate);

  // Active while searching: the bar shows its cancel button and, once there is search text, the
  // results table shows. Ending clears the text and closes the keyboard.
  bool isActive() const { return active_; }
  void setActive(bool active, bool animated = false);
  // Tells the delegate the scope changed and reloads the results if it agrees.
  void setSearchScope(int64_t scope);

  // ---- SearchBarDelegate ----
  bool searchBarShouldBeginEditing(SearchBar& searchBar) override;
  void searchBarTextDidBeginEditing(SearchBar& searchBar) override;
  bool searchBarShouldEndEditing(SearchBar& searchBar) override;
  void searchBarTextDidEndEditing(SearchBar& searchBar) override;
  bool shouldChangeTextInRange(SearchBar& searchBar, TextRange range, const std::string& replacement) override;
  void textDidChange(SearchBar& searchBar, const std::string& searchText) override;
  void searchButtonClicked(SearchBar& searchBar) override;
  void cancelButtonClicked(SearchBar& searchBar) override;

 private:
  void updateResultsTable();
  // While a search is on, the scroll view that holds the bar (a table with the bar as its header)
  // keeps still, so that the bar and the field that takes the typing stay where they are; it
  // scrolls again as it did once the search ends.
  void holdScrollingUnderTheBar();
  void releaseScrollingUnderTheBar();

  std::shared_ptr<SearchBar> searchBar_;
  std::shared_ptr<View> contentsView_;
  DelegatePtr<SearchBarDelegate> barDelegate_;
  DelegatePtr<SearchDisplayDelegate> delegate_;
  DelegatePtr<TableViewDataSource> resultsDataSource_;
  DelegatePtr<TableViewDelegate> resultsDelegate_;
  std::shared_ptr<TableView> resultsTable_;
  std::weak_ptr<View> heldScroll_;
  bool heldScrollWasEnabled_ = true;
  bool active_ = false;
};

}  // namespace ui
