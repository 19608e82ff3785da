/*
 * Joins a search bar and a result table in one view and leaves the searching to its delegate.
 * Typed text goes out through reloadSearchList, and matches come in through setResultList, which
 * stores them and reloads the table. A tap hands the record to the delegate. Cancelling empties
 * both bar and list before the delegate is told to hide the view.
 */
#include "discover/views/SearchResultView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MySearchBar.h"
#include "profile/views/NewPersonalTableViewCell.h"

SearchResultView::SearchResultView(const ui::Rect& frame) : ui::View(frame) {
  const double width = ui::Screen::main().bounds().width();
  setBackgroundColor(ui::Color::lightGray());
  m_searchBar = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, width, kBarHeight));
  m_searchBar->setPlaceholder("关键字搜索");
  m_searchBar->setDelegate(this);
  m_searchBar->setShowsCancelButton(true);
  addSubview(m_searchBar);

  mTableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, kBarHeight, frame.width(), frame.height() - kBarHeight), ui::TableViewStyle::Plain);
  mTableView->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  mTableView->setShowsVerticalScrollIndicator(false);
  mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*mTableView);
  mTableView->setDelegate(this);
  mTableView->setDataSource(this);
  addSubview(mTableView);
}

SearchResultView::~SearchResultView() {
  // Both children hold plain pointers to this view and could outlive it if owned elsewhere.
  mTableView->setDelegate(nullptr);
  mTableView->setDataSource(nullptr);
  m_searchBar->setDelegate(nullptr);
}

void SearchResultView::showSelf() { m_searchBar->becomeFirstResponder(); }

void SearchResultView::hideSelf() {
  if (m_searchBar->becomeFirstResponder()) m_searchBar->resignFirstResponder();
}

// Storing and reloading belong together: replacing the list alone would leave the table with an
// outdated row count.
void SearchResultView::setResultList(const base::Json& list) {
  setSearchResultView(list);
  mTableView->reloadData();
}

// ---- Table ----

int64_t SearchResultView::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(searchResultView.size());
}

double SearchResultView::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> SearchResultView::cellForRow(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewPersonalTableViewCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<NewPersonalTableViewCell>(ui::TableViewCellStyle::Default, "cell");
  const double width = ui::Screen::main().bounds().width();
  // at() throws on a row outside the list, so the table's count must match the current matches.
  const base::Json& record = searchResultView.at(static_cast<size_t>(indexPath.row));
  cell->lineLabel1->setHidden(false);
  cell->lineLabel1->setFrame(ui::Rect::make(0, 60, width, 0.5));

  const std::string gender = GameCommon::fieldText(record, "gender");
  UIImageViewNetImage::setImageWithURL(
      *cell->headImageV, ImageService::getImageStr(GameCommon::fieldText(record, "img"), 80),
      ui::Image::named(gender == "0" ? "people_man.png" : "people_woman.png"));
  cell->sexImg->setImage(ui::Image::named(base::integerValue(gender) != 0 ? "gender_girl" : "gender_boy"));

  const std::string alias = GameCommon::fieldText(record, "alias");
  // An alias takes precedence; the nickname shows only when the alias is empty.
  const std::string name = GameCommon::isEmtity(alias) ? GameCommon::fieldText(record, "nickname") : alias;
  cell->nameLabel->setText(name);
  // The sex icon follows the measured name. A name 42 wide gives a label from 55 to 102 and the
  // icon at 102; the measuring box is 100 wide.
  const double nameWidth =
      NSStringStringFrame::boundingRectWithSize(name, {100, 20}, ui::Font::boldSystemFont(14)).width;
  cell->nameLabel->setFrame(ui::Rect::make(55, 5, nameWidth + 5, 20));
  cell->sexImg->setFrame(ui::Rect::make(55 + nameWidth + 5, 5, 20, 20));

  const std::string title = GameCommon::fieldText(record, "titleName");
  cell->distLabel->setText(title.empty() ? NewPersonalTableViewCell::kNoTitle : title);
  cell->distLabel->setTextColor(GameCommon::getAchievementColorWithLevel(
      static_cast<uint64_t>(std::max<int64_t>(0, base::integerValue(GameCommon::fieldText(record, "rarenum"))))));

  const auto gameIds = GameCommon::getGameids(GameCommon::fieldText(record, "gameids"));
  base::Json ids = base::Json::array();
  if (gameIds)
    for (const auto& id : *gameIds) ids.push_back(id);
  // Called even with an empty array, so a reused cell is also told when a user has no games.
  cell->setGameIconUIView(ids);
  return cell;
}

void SearchResultView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Comes before the checks, so the highlight goes even when the tap is then ignored.
  tableView.deselectRow(indexPath, true);
  if (!delegate || indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(searchResultView.size()))
    return;
  // A copy: the owner may replace the matches while it handles the tap.
  const base::Json record = searchResultView[static_cast<size_t>(indexPath.row)];
  delegate->itemClick(*this, record);
}

// With matches on show a drag only deals with the keyboard; with none it counts as cancelling the
// search.
void SearchResultView::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (!searchResultView.empty()) {
    hideSelf();
  } else {
    cancelSearch();
  }
}

// ---- Search bar ----

bool SearchResultView::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
  // Brings back the cancel button that cancelSearch takes away.
  searchBar.setShowsCancelButton(true, true);
  return true;
}

void SearchResultView::textDidChange(ui::SearchBar&, const std::string& searchText) {
  // Emptied text clears the list here without asking the delegate; any other change asks it anew.
  if (searchText.empty()) {
    setResultList(base::Json::array());
    return;
  }
  if (delegate) delegate->reloadSearchList(searchText);
}

void SearchResultView::searchButtonClicked(ui::SearchBar& searchBar) {
  // Asks again with the current text, then drops the keyboard and leaves the list in place.
  if (delegate) delegate->reloadSearchList(searchBar.text());
  searchBar.resignFirstResponder();
}

void SearchResultView::cancelButtonClicked(ui::SearchBar& searchBar) {
  cancelSearch();
  // cancelSearch does not touch the keyboard, so it is dismissed here.
  searchBar.resignFirstResponder();
}

void SearchResultView::cancelSearch() {
  m_searchBar->setShowsCancelButton(false, true);
  m_searchBar->setText("");
  setResultList(base::Json::array());
  // Told last, so the owner finds the bar and list already cleared.
  if (delegate) delegate->hideSearchResultView();
}
