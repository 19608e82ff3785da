/*
 * Runs a search by standing between a search bar and the delegate the bar had before, passing each
 * bar event on to that delegate. The start of editing switches the search on, a text change
 * refreshes the results, and the cancel button switches it off. Whether the results table is in
 * the contents view follows from active_ and the bar's text together, and updateResultsTable is
 * where the two are applied. During a search the enclosing scroll view is held still, and its
 * earlier setting is put back at the end.
 */
#include "ui/SearchDisplay.h"

#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace ui {

SearchDisplay::SearchDisplay(std::shared_ptr<SearchBar> searchBar, std::shared_ptr<View> contentsView)
    : searchBar_(std::move(searchBar)), contentsView_(std::move(contentsView)) {
  // Must be read before the next line replaces it, or the former delegate would be lost.
  barDelegate_ = searchBar_->delegate();
  searchBar_->setDelegate(this);
}

SearchDisplay::~SearchDisplay() {
  releaseScrollingUnderTheBar();
  // Hands the bar back only if this object is still its delegate; one installed later is left in
  // place.
  if (searchBar_->delegate() == this) searchBar_->setDelegate(barDelegate_);
  // The table is shared and callers may still hold it, so it is detached from its sources and its
  // superview rather than just released.
  if (resultsTable_) {
    resultsTable_->setDataSource(nullptr);
    resultsTable_->setDelegate(nullptr);
    resultsTable_->removeFromSuperview();
  }
}

const std::shared_ptr<TableView>& SearchDisplay::searchResultsTableView() {
  if (!resultsTable_) {
    resultsTable_ = std::make_shared<TableView>(Rect{}, TableViewStyle::Plain);
    resultsTable_->setDataSource(resultsDataSource_);
    resultsTable_->setDelegate(resultsDelegate_);
  }
  return resultsTable_;
}

void SearchDisplay::setSearchResultsDataSource(TableViewDataSource* dataSource) {
  // Kept even when there is no table yet, since searchResultsTableView() applies it on creation.
  // The results delegate is handled alike.
  resultsDataSource_ = dataSource;
  if (resultsTable_) resultsTable_->setDataSource(dataSource);
}

void SearchDisplay::setSearchResultsDelegate(TableViewDelegate* delegate) {
  resultsDelegate_ = delegate;
  if (resultsTable_) resultsTable_->setDelegate(delegate);
}

void SearchDisplay::setActive(bool active, bool animated) {
  // Repeated calls with the same state do nothing, so the delegate gets one begin or end per
  // change.
  if (active == active_) return;
  if (active) {
    active_ = true;
    holdScrollingUnderTheBar();
    searchBar_->setShowsCancelButton(true, animated);
    if (delegate_) delegate_->searchDisplayDidBeginSearch(*this);
    updateResultsTable();
    return;
  }
  // Sent while the search is still active and its text still in the bar. searchDisplayDidEndSearch
  // follows once the text, cancel button, scrolling and table have all been put back.
  if (delegate_) delegate_->searchDisplayWillEndSearch(*this);
  active_ = false;
  searchBar_->setText({});
  searchBar_->searchField()->resignFirstResponder(true);
  searchBar_->setShowsCancelButton(false, animated);
  releaseScrollingUnderTheBar();
  updateResultsTable();
  if (delegate_) delegate_->searchDisplayDidEndSearch(*this);
}

void SearchDisplay::holdScrollingUnderTheBar() {
  // Takes the nearest scroll view above the bar and stops there; outer ones keep scrolling. If
  // there is none, nothing is held.
  for (View* each = searchBar_->superview(); each != nullptr; each = each->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(each);
    if (scroll == nullptr) continue;
    heldScroll_ = scroll->weak_from_this();
    heldScrollWasEnabled_ = scroll->isScrollEnabled();
    scroll->setScrollEnabled(false);
    return;
  }
}

void SearchDisplay::releaseScrollingUnderTheBar() {
  // The cast is valid because heldScroll_ is filled from a ScrollView alone. The reference is
  // weak, so a scroll view destroyed meanwhile is skipped, and after the reset a second call, as
  // from the destructor, has no effect.
  if (auto held = heldScroll_.lock()) static_cast<ScrollView&>(*held).setScrollEnabled(heldScrollWasEnabled_);
  heldScroll_.reset();
}

void SearchDisplay::setSearchScope(int64_t scope) {
  // The scope is not stored here; it goes to the delegate. Having no delegate counts as agreement.
  if (!delegate_ || delegate_->shouldReloadTableForSearchScope(*this, scope)) {
    if (resultsTable_) resultsTable_->reloadData();
  }
}

void SearchDisplay::updateResultsTable() {
  bool shows = active_ && !searchBar_->text().empty();
  const auto& table = searchResultsTableView();
  if (!shows) {
    table->removeFromSuperview();
    return;
  }
  // From below the search bar to the bottom of the contents.
  Rect barFrame = searchBar_->convertRectToView(searchBar_->bounds(), contentsView_.get());
  Rect box = contentsView_->bounds();
  // With contents from 0 to 480 and the bar ending at 44, the table starts at 44 and is 436 high.
  // A bar scrolled above the contents leaves the top at 0, and one below them gives height 0.
  double top = std::max(box.minY(), barFrame.maxY());
  table->setFrame(Rect::make(box.x(), top, box.width(), std::max(0.0, box.maxY() - top)));
  // Rows are loaded when the table enters the view. Later calls just refit its frame, leaving
  // reloads to the caller.
  if (table->superview() != contentsView_.get()) {
    contentsView_->addSubview(table);
    table->reloadData();
  }
}

bool SearchDisplay::searchBarShouldBeginEditing(SearchBar& searchBar) {
  return !barDelegate_ || barDelegate_->searchBarShouldBeginEditing(searchBar);
}

void SearchDisplay::searchBarTextDidBeginEditing(SearchBar& searchBar) {
  // The search is active before the former delegate hears of the editing. If it was active
  // already, this call changes nothing.
  setActive(true, true);
  if (barDelegate_) barDelegate_->searchBarTextDidBeginEditing(searchBar);
}

bool SearchDisplay::searchBarShouldEndEditing(SearchBar& searchBar) {
  return !barDelegate_ || barDelegate_->searchBarShouldEndEditing(searchBar);
}

void SearchDisplay::searchBarTextDidEndEditing(SearchBar& searchBar) {
  if (barDelegate_) barDelegate_->searchBarTextDidEndEditing(searchBar);
}

bool SearchDisplay::shouldChangeTextInRange(SearchBar& searchBar, TextRange range, const std::string& replacement) {
  return !barDelegate_ || barDelegate_->shouldChangeTextInRange(searchBar, range, replacement);
}

void SearchDisplay::textDidChange(SearchBar& searchBar, const std::string& searchText) {
  // The former delegate hears first, so results it filters here are ready before the table loads
  // them.
  if (barDelegate_) barDelegate_->textDidChange(searchBar, searchText);
  bool reload = !delegate_ || delegate_->shouldReloadTableForSearchString(*this, searchText);
  // Must be taken before updateResultsTable, which may add the table. Going from "" to "a" gives
  // false, and the table loads as it enters; from "a" to "ab" gives true, and it reloads below if
  // the delegate agreed. A refusal therefore does not stop the first load.
  bool wasShown = resultsTable_ && resultsTable_->superview();
  updateResultsTable();
  // A table that just appeared was loaded as it came in.
  if (reload && wasShown && resultsTable_->superview()) resultsTable_->reloadData();
}

void SearchDisplay::searchButtonClicked(SearchBar& searchBar) {
  if (barDelegate_) barDelegate_->searchButtonClicked(searchBar);
}

void SearchDisplay::cancelButtonClicked(SearchBar& searchBar) {
  // Comes before the search ends, so the former delegate can still read the text that setActive
  // clears.
  if (barDelegate_) barDelegate_->cancelButtonClicked(searchBar);
  setActive(false, true);
}

}  // namespace ui
