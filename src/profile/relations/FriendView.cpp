/*
 * Lists friends in sections by index key, fed by two sources that fill the same fields. The local
 * store's query and the server's answer each rebuild resultArray, keyArr and m_allSearchArray and
 * reload the table; the local read also refills userIdsArray, which decides which server records
 * get saved. The table finds its rows by going from section number to key in keyArr and from key
 * to group in resultArray, so those two must change together. The search panel sends its text back
 * here and receives the matches from m_allSearchArray. Notifications about remark names and
 * relations lead back to the local read.
 */
#include "profile/relations/FriendView.h"

#include <algorithm>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MySearchBar.h"
#include "profile/views/NewPersonalTableViewCell.h"

namespace {

// One lasting empty array, so that groupOf can return a reference even when there is no group; a
// temporary would be gone before the caller read it.
const base::Json& friendViewNoRecords() {
  static const base::Json empty = base::Json::array();
  return empty;
}

}  // namespace

std::shared_ptr<FriendView> FriendView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<FriendView>(frame);
  // Kept out of the constructor because build calls weak_from_this, which works only once a
  // shared_ptr owns the view.
  view->build();
  return view;
}

FriendView::FriendView(const ui::Rect& frame) : BaseView(frame) {}

FriendView::~FriendView() {
  // The observers capture a bare this, and the table, the search bar and the panel were given this
  // as a plain pointer. All are detached here, since any of them could be held elsewhere and call
  // back after the view is gone.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView) {
    m_myTableView->setDataSource(nullptr);
    m_myTableView->setDelegate(nullptr);
  }
  if (m_searchBar) m_searchBar->setDelegate(nullptr);
  if (searchResultView) searchResultView->delegate = nullptr;
}

void FriendView::build() {
  const ui::Size screen = ui::Screen::main().size();
  // The single blank key gives the table its first section, so the search header has a place
  // before any friends are loaded.
  keyArr = {" "};
  m_myTableView = std::make_shared<ui::TableView>(bounds(), ui::TableViewStyle::Plain);
  m_myTableView->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  m_myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*m_myTableView);
  m_myTableView->setSectionIndexColor(ui::Color::rgb255(188, 188, 188));
  m_myTableView->setSectionIndexBackgroundColor(ui::Color::clear());
  m_myTableView->setSectionIndexTrackingBackgroundColor(ui::Color::clear());
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  addSubview(m_myTableView);
  addheadView(m_myTableView);

  tempView = std::make_shared<ui::View>(ui::Rect::make(0, 0, screen.width, 44));
  tempView->setBackgroundColor(ui::Color::rgb255(230, 231, 232));
  m_searchBar = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  m_searchBar->setBackgroundColor(ui::Color::rgb255(27, 29, 35));
  m_searchBar->setPlaceholder("关键字搜索");
  m_searchBar->setShowsCancelButton(false);
  m_searchBar->setDelegate(this);
  tempView->addSubview(m_searchBar);
  // A clear button laid over the whole bar: it is added after the bar and takes the touches, so a
  // tap opens the search panel instead of editing the text here.
  auto opener = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, screen.width, 44));
  opener->setBackgroundColor(ui::Color::clear());
  // The view owns tempView, which owns the button; a shared pointer in the handler would close
  // that circle and the view would never be freed.
  std::weak_ptr<ui::View> weak = weak_from_this();
  opener->addTarget(
      [weak](ui::Control&) {
        if (auto view = std::static_pointer_cast<FriendView>(weak.lock())) view->searchResult();
      },
      ui::ControlEvents::TouchUpInside);
  tempView->addSubview(opener);

  // Starts at y 44 so that the search header stays visible while the list loads.
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, 44, screen.width, screen.height - 44));

  // Added after the table, so it covers the table once shown; it stays hidden until the search
  // header is tapped.
  searchResultView = std::make_shared<SearchResultView>(
      ui::Rect::make(0, 0, screen.width, bounds().height()));
  searchResultView->setHidden(true);
  searchResultView->delegate = this;
  addSubview(searchResultView);
  noSearchResultLabel = std::make_shared<ui::Label>(ui::Rect::make(125, screen.height / 2 - 50, 100, 35));
  noSearchResultLabel->setText(kNoResult);
  noSearchResultLabel->setTextColor(ui::Color::lightGray());
  noSearchResultLabel->setBackgroundColor(ui::Color::clear());
  noSearchResultLabel->setHidden(true);
  searchResultView->addSubview(noSearchResultLabel);

  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "changeRemarkName", nullptr, [this](const base::Notification&) { changeRemarkName(); });
  // A friend deleted, black-listed, or a fan followed back, elsewhere: the stored friends are listed again.
  center.addObserver(this, "friendState", nullptr, [this](const base::Notification&) { getFriendDateFromDataSore(); });
  center.addObserver(this, "addBlackList", nullptr, [this](const base::Notification&) { getFriendDateFromDataSore(); });
  showfriendlyLoadingText();
}

void FriendView::changCharacter(const base::Json&) {
  if (!TempData::sharedInstance().isHaveLogin()) return;
  // The local read goes first: its rows show while the request is under way, and it fills
  // userIdsArray, which saveFriendsList compares the server's records with.
  getFriendDateFromDataSore();
  getFriendListFromNet();
}

void FriendView::changeRemarkName() { getFriendDateFromDataSore(); }

void FriendView::detailNameKey(const std::vector<std::string>& keys) {
  // Starts afresh on each call. The keys "A" and "未知" give " ", "A", "★", so section 1 holds the
  // friends under "A" and section 2 those without a known key.
  keyArr = {" "};
  for (const std::string& key : keys) keyArr.push_back(key == kUnknownKey ? kUnknownTitle : key);
}

void FriendView::getFriendDateFromDataSore() {
  const base::Json sections = DataStoreManager::newQuerySections("1", "1");
  // A userList that is missing or no object counts as no friends, which empties the table rather
  // than failing.
  const base::Json userList =
      sections.contains("userList") && sections["userList"].is_object() ? sections["userList"] : base::Json::object();
  std::vector<std::string> keys;
  if (sections.contains("nameKey") && sections["nameKey"].is_array())
    for (const auto& key : sections["nameKey"])
      if (key.is_string()) keys.push_back(key.get<std::string>());
  // Follows the order of nameKey, not that of userList. A group whose key is not in nameKey gets
  // no section and cannot be found by the search either.
  m_allSearchArray = base::Json::array();
  for (const std::string& key : keys)
    if (userList.contains(key) && userList[key].is_array())
      for (const auto& record : userList[key]) m_allSearchArray.push_back(record);
  // Rebuilt from the store on each read, so a user no longer stored can be saved again by a later
  // server answer.
  userIdsArray.clear();
  detailNameKey(keys);
  if (sections.contains("userids") && sections["userids"].is_array())
    for (const auto& id : sections["userids"]) userIdsArray.insert(GameCommon::getNewStringWithId(id).value_or(""));
  // Set after keyArr and before the reload: the table reads both, and a reload between the two
  // would look up new keys in old groups.
  resultArray = userList;
  m_myTableView->reloadData();
  // With nothing stored the loading text stays up until the server's answer or error replaces it.
  if (!userList.empty()) hidefriendlyLoadingText();
  // A search under way matches again among the friends now stored.
  if (searchResultView && !searchResultView->isHidden() && searchResultView->m_searchBar &&
      !searchResultView->m_searchBar->text().empty())
    reloadSearchList(searchResultView->m_searchBar->text());
}

void FriendView::getFriendListFromNet() {
  // The request can outlast the view; both callbacks lock this first and do nothing when the view
  // is gone.
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto list = [weak] { return std::static_pointer_cast<FriendView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      nullptr, [] {}, RequestCode::kFriendList,
      [list](const io::HttpOperationRef&, const base::Json& entity) {
        auto view = list();
        if (!view) return;
        view->endHeaderFreshing(*view->m_myTableView);
        view->hidefriendlyLoadingText();
        // Any other answer leaves the rows shown so far in place.
        if (entity.is_object()) view->dealResponse(entity);
      },
      [list](const io::HttpOperationRef&, const base::Json& error) {
        auto view = list();
        if (!view) return;
        view->errorfriendlyLoadingText();
        view->endHeaderFreshing(*view->m_myTableView);
        view->showErrorMsg(error);
      });
}

void FriendView::dealResponse(const base::Json& entity) {
  // An object without usable contacts counts as an empty list and clears the rows, unlike an
  // answer that is no object.
  const base::Json contacts =
      entity.contains("contacts") && entity["contacts"].is_object() ? entity["contacts"] : base::Json::object();
  std::vector<std::string> keys;
  for (const auto& [key, value] : contacts.items()) keys.push_back(key);
  // Plain code-point order: "未知" comes after the Latin letters.
  std::sort(keys.begin(), keys.end());
  // Only emptied here; saveFriendsList fills it again while it walks the groups. The table does
  // not read it, so the reload in between is harmless.
  m_allSearchArray = base::Json::array();
  detailNameKey(keys);
  resultArray = contacts;
  m_myTableView->reloadData();
  saveFriendsList(keys);
}

void FriendView::saveFriendsList(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (!resultArray[key].is_array()) continue;
    for (auto& record : resultArray[key]) {
      // Written into the record before it is copied, so the search list and the store receive the
      // key as well.
      if (record.is_object()) record["nameIndex"] = key;
      m_allSearchArray.push_back(record);
      const std::string userId = GameCommon::fieldText(record, "userid");
      // Saving is limited to ids not seen before. A user listed under two keys goes into the
      // search list twice but is saved once, because the id is added at the first meeting.
      if (userIdsArray.contains(userId)) continue;
      userIdsArray.insert(userId);
      UserManager::singleton().saveUserInfoToDb(record, GameCommon::fieldText(record, "shiptype"));
    }
  }
}

// ---- Search ----

void FriendView::searchResult() {
  // Clears the notice of an earlier search, which would otherwise greet the user before a word is
  // typed.
  if (!noSearchResultLabel->isHidden()) noSearchResultLabel->setHidden(true);
  searchResultView->showSelf();
  showSearchResultView();
}

void FriendView::showSearchResultView() {
  searchResultView->setFrame(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), bounds().height()));
  // Made transparent before it is unhidden, so the fade starts from nothing instead of flashing
  // the full panel.
  searchResultView->setAlpha(0);
  searchResultView->setHidden(false);
  std::weak_ptr<ui::View> panel = searchResultView;
  ui::View::animate(0.3, [panel] {
    if (auto view = panel.lock()) view->setAlpha(1);
  });
}

void FriendView::hideSearchResultView() {
  // A second call on a hidden panel does nothing.
  if (searchResultView->isHidden()) return;
  searchResultView->hideSelf();
  std::weak_ptr<ui::View> panel = searchResultView;
  ui::View::animate(
      0.3,
      [panel] {
        if (auto view = panel.lock()) view->setAlpha(0);
      },
      [panel](bool) {
        // Hidden only when the fade has ended; doing it at once would cut the animation off.
        // reloadSearchList may still run during the fade, because the panel does not count as
        // hidden yet.
        if (auto view = panel.lock()) view->setHidden(true);
      });
}

// Matches by a folded substring test on the shown name (the remark name, else the nickname);
// the records themselves stay as they are.
void FriendView::reloadSearchList(const std::string& text) {
  m_searchArray = base::Json::array();
  for (const auto& record : m_allSearchArray) {
    const std::string alias = GameCommon::fieldText(record, "alias");
    // A friend with the alias "Zoé" and the nickname "Anna" is found by "zoe" but not by "ann". A
    // record with neither name is left out.
    const std::string name = alias.empty() ? GameCommon::fieldText(record, "nickname") : alias;
    if (!name.empty() && base::containsIgnoringCaseAndAccents(name, text)) m_searchArray.push_back(record);
  }
  noSearchResultLabel->setHidden(!m_searchArray.empty());
  // The panel must have the new matches before its table reloads.
  searchResultView->setSearchResultView(m_searchArray);
  searchResultView->mTableView->reloadData();
}

void FriendView::itemClick(SearchResultView&, const base::Json& record) {
  ToUserInfoPage(GameCommon::fieldText(record, "userid"));
}

void FriendView::ToUserInfoPage(const std::string& userId) {
  auto page = std::make_shared<NewUserInfoController>();
  page->setUserId(GameCommon::getNewStringWithId(userId));
  page->setClassName("FriendView");
  // Without a delegate nothing opens; this view has no way of its own to show the page.
  if (delegate) delegate->tagOnClick(*this, page, false);
}

// ---- Table ----

const base::Json& FriendView::groupOf(int64_t section) const {
  // The returned reference points into resultArray or to the shared empty array, so it must not be
  // kept across a reload of the friends. A section out of range reads as an empty group.
  if (section < 0 || section >= static_cast<int64_t>(keyArr.size())) return friendViewNoRecords();
  std::string key = keyArr[static_cast<size_t>(section)];
  // Turns the displayed title back into the key the records are stored under; resultArray has no
  // entry made for "★".
  if (key == kUnknownTitle) key = kUnknownKey;
  const auto found = resultArray.find(key);
  return found != resultArray.end() && found->is_array() ? *found : friendViewNoRecords();
}

int64_t FriendView::numberOfSections(ui::TableView&) {
  // At least one section even for an empty keyArr, or the search header would vanish with the
  // list.
  return std::max<int64_t>(1, static_cast<int64_t>(keyArr.size()));
}

int64_t FriendView::numberOfRows(ui::TableView&, int64_t section) {
  return static_cast<int64_t>(groupOf(section).size());
}

// One title per section in the same order, so a title's position is also its section number.
std::vector<std::string> FriendView::sectionIndexTitles(ui::TableView&) { return keyArr; }

double FriendView::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

// The 44 matches the height of tempView, which serves as the header of section 0.
double FriendView::heightForHeader(ui::TableView&, int64_t section) { return section == 0 ? 44 : 28; }

std::shared_ptr<ui::View> FriendView::viewForHeader(ui::TableView&, int64_t section) {
  // The same view is handed out each time, so the bar and its button survive reloads.
  if (section == 0) return tempView;
  const double width = ui::Screen::main().bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 28));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto label = std::make_shared<ui::Label>(ui::Rect::make(5, 0, 20, 28));
  label->setText(section < static_cast<int64_t>(keyArr.size()) ? keyArr[static_cast<size_t>(section)] : "");
  label->setFont(ui::Font::boldSystemFont(12));
  label->setTextColor(ui::Color::rgb255(153, 153, 153));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::TableViewCell> FriendView::cellForRow(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<NewPersonalTableViewCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<NewPersonalTableViewCell>(ui::TableViewCellStyle::Default, "cell");
  const double width = ui::Screen::main().bounds().width();
  cell->lineLabel1->setHidden(false);
  cell->lineLabel1->setFrame(ui::Rect::make(10, 56, width - 10, 0.5));
  const base::Json& group = groupOf(indexPath.section);
  // A row beyond the group gives a null record instead of a read past the end. The record is
  // copied, so it does not depend on resultArray staying unchanged.
  const base::Json record =
      indexPath.row < static_cast<int64_t>(group.size()) ? group[static_cast<size_t>(indexPath.row)] : base::Json();
  if (!GameCommon::fieldText(record, "shiptype").empty()) cell->setMessageInfoDict(record);
  return cell;
}

void FriendView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  Custom_tabbar::showTabBar().hideTabBar(true);
  const base::Json& group = groupOf(indexPath.section);
  // Checked as in cellForRow: the group may have become shorter since the row was drawn.
  const base::Json record =
      indexPath.row < static_cast<int64_t>(group.size()) ? group[static_cast<size_t>(indexPath.row)] : base::Json();
  ToUserInfoPage(GameCommon::fieldText(record, "userid"));
}
