/*
 * Lets the user choose one friend from a sectioned table or a keyword search and hands the record
 * to the delegate. The friend list arrives through callbacks, possibly first from storage and then
 * from the server, and fills both the table's groups and a flat list for searching. Section titles
 * and groups are kept apart and joined by key when the table asks for rows. Picks from the table
 * and the search panel meet in pickUser, which closes a presented screen before it reports.
 */
#include "web/SelectUserController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "net/UserListManager.h"
#include "net/UserManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"
#include "profile/views/NewPersonalTableViewCell.h"

namespace {

// The remark name wins over the nickname; with neither, the text is empty and the search passes
// over the record.
std::string chooserDisplayName(const base::Json& record) {
  const std::string alias = GameCommon::fieldText(record, "alias");
  return alias.empty() ? GameCommon::fieldText(record, "nickname") : alias;
}

}  // namespace

// The table keeps plain pointers to this screen as data source and delegate, and something else
// may still hold the table.
SelectUserController::~SelectUserController() {
  if (contactsTable_) {
    contactsTable_->setDataSource(nullptr);
    contactsTable_->setDelegate(nullptr);
  }
}

// Callbacks hold this weak pointer so that a pending request or a button does not keep a closed
// screen alive. shared_from_this needs the screen to be owned by a shared_ptr, so this cannot be
// used in a constructor.
std::weak_ptr<SelectUserController> SelectUserController::weakChooser() {
  return std::static_pointer_cast<SelectUserController>(shared_from_this());
}

void SelectUserController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect area = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  const auto weak = weakChooser();

  // Cell separators are off because each cell draws its own line in cellForRow.
  contactsTable_ = std::make_shared<ui::TableView>(area, ui::TableViewStyle::Plain);
  contactsTable_->setDataSource(this);
  contactsTable_->setDelegate(this);
  contactsTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  GameCommon::setExtraCellLineHidden(*contactsTable_);
  contactsTable_->setSectionIndexBackgroundColor(ui::Color::clear());
  contactsTable_->setSectionIndexTrackingBackgroundColor(ui::Color::clear());
  contactsTable_->setSectionIndexColor(ui::Color::rgb255(188, 188, 188));
  view()->addSubview(contactsTable_);

  friendlyLoadingView = std::make_shared<FriendlyLoadingView>(area);
  friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  friendlyLoadingView->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->getFriendListFromNet();
  }));
  view()->addSubview(friendlyLoadingView);

  // The overlay has to be in the view before this call, because the start callback does nothing
  // for an overlay without a superview. The header and search panel are still to be built, so what
  // the callbacks touch is checked for null.
  getFriendListFromNet();

  tempView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, screen.width, 44));
  tempView_->setBackgroundColor(ui::Color::rgb255(230, 231, 232));
  m_searchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  m_searchBar_->setBarTintColor(ui::Color::rgb255(27, 29, 35));
  m_searchBar_->setPlaceholder("关键字搜索");
  m_searchBar_->setShowsCancelButton(false);
  tempView_->addSubview(m_searchBar_);
  // The bar in the header never edits: a tap opens the search panel.
  searchButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, screen.width, 44));
  searchButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->searchResult(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  tempView_->addSubview(searchButton_);
  contactsTable_->setTableHeaderView(tempView_);

  // Added last, so the panel covers both the table and the loading overlay when it is shown.
  searchResultView_ = std::make_shared<SearchResultView>(area);
  searchResultView_->delegate = this;
  searchResultView_->setHidden(true);
  noSearchResultLabel_ = std::make_shared<ui::Label>(ui::Rect::make(125, screen.height / 2 - 50, 100, 35));
  noSearchResultLabel_->setTextColor(ui::Color::lightGray());
  noSearchResultLabel_->setBackgroundColor(ui::Color::clear());
  noSearchResultLabel_->setText(kNoResult);
  noSearchResultLabel_->setHidden(true);
  searchResultView_->addSubview(noSearchResultLabel_);
  view()->addSubview(searchResultView_);
}

// ---- The friend list ----

void SelectUserController::getFriendListFromNet() {
  const auto weak = weakChooser();
  // The three callbacks are for start, a list and failure. Failure offers the reload button, which
  // calls this method again.
  UserListManager::singleton().getFriendListFromNet(
      [weak] {
        auto self = weak.lock();
        if (!self || !self->friendlyLoadingView || !self->friendlyLoadingView->superview()) return;
        self->friendlyLoadingView->setAlpha(1);
        self->friendlyLoadingView->showFriendlyLoadingViewWithText("加载中...", true);
      },
      [weak](const base::Json& friends, const std::vector<std::string>& titles, const std::string& source) {
        if (auto self = weak.lock()) self->showFriendList(friends, titles, source);
      },
      [weak](const std::shared_ptr<io::HttpOperation>&, const base::Json&) {
        auto self = weak.lock();
        if (self && self->friendlyLoadingView) self->friendlyLoadingView->showReloadViewWithText(kLoadFailed);
      });
}

void SelectUserController::showFriendList(const base::Json& friends, const std::vector<std::string>& titles,
                                          const std::string& source) {
  // A stored list without friends keeps the overlay up until the server answers.
  if (friendlyLoadingView && (source != "0" || (friends.is_object() && !friends.empty())))
    friendlyLoadingView->hideLoadingView();
  sectionArray_ = titles;
  // Anything but an object becomes an empty one, so later code can rely on the type. Titles,
  // groups and search list are all replaced before the table reloads, so it does not mix an old
  // list with a new one.
  friendDict_ = friends.is_object() ? friends : base::Json::object();
  saveFriendsList(friendDict_);
  if (contactsTable_) contactsTable_->reloadData();
}

// Flattens the groups into the list that the search runs over, rebuilt from nothing on each call.
// Keys are sorted, so matches come out group by group: those under "A" before those under "B".
void SelectUserController::saveFriendsList(const base::Json& friends) {
  m_allSearchArray_ = base::Json::array();
  if (!friends.is_object()) return;
  std::vector<std::string> keys;
  for (auto it = friends.begin(); it != friends.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    const base::Json& group = friends[key];
    if (!group.is_array()) continue;
    // The record is taken by value, so the added "nameIndex" stays out of the caller's groups.
    for (base::Json record : group) {
      if (!record.is_object()) continue;
      record["nameIndex"] = key;
      const std::string userId = GameCommon::fieldText(record, "userid");
      // userIdsArray_ is not cleared between lists, so a user id is written to the database once
      // in this screen's life. The search list has no such check: a friend present in two groups
      // is stored once but listed twice.
      if (std::find(userIdsArray_.begin(), userIdsArray_.end(), userId) == userIdsArray_.end()) {
        userIdsArray_.push_back(userId);
        UserManager::singleton().saveUserInfoToDb(record, GameCommon::fieldText(record, "shiptype"));
      }
      m_allSearchArray_.push_back(record);
    }
  }
}

// ---- The table ----

int64_t SelectUserController::numberOfSections(ui::TableView&) {
  return friendDict_.is_object() ? static_cast<int64_t>(friendDict_.size()) : 0;
}

// Joins a section number to its group through the title at that position. Returns a copy with
// "nameIndex" set, leaving friendDict_ as it was. A section outside the titles, or a title with no
// matching array, gives an empty list, so callers need not check for that themselves.
base::Json SelectUserController::recordsOfSection(int64_t section) const {
  if (section < 0 || section >= static_cast<int64_t>(sectionArray_.size())) return base::Json::array();
  std::string key = sectionArray_[static_cast<size_t>(section)];
  // The group of friends without a usual title is shown under one text and stored under another,
  // so the title is turned back into its key before the lookup.
  if (key == kUnknownTitle) key = kUnknownKey;
  if (!friendDict_.contains(key) || !friendDict_[key].is_array()) return base::Json::array();
  base::Json records = friendDict_[key];
  for (auto& record : records)
    if (record.is_object()) record["nameIndex"] = key;
  return records;
}

int64_t SelectUserController::numberOfRows(ui::TableView&, int64_t section) {
  return static_cast<int64_t>(recordsOfSection(section).size());
}

std::shared_ptr<ui::TableViewCell> SelectUserController::cellForRow(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell("cell33");
  if (!cell) cell = std::make_shared<NewPersonalTableViewCell>(ui::TableViewCellStyle::Default, "cell33");
  const base::Json records = recordsOfSection(indexPath.section);
  // A negative row becomes a huge number here, so the single size check below rejects it as well.
  const size_t row = static_cast<size_t>(indexPath.row);
  if (auto person = std::dynamic_pointer_cast<NewPersonalTableViewCell>(cell)) {
    if (row < records.size()) person->setMessageInfoDict(records[row]);
    if (person->lineLabel1) {
      person->lineLabel1->setHidden(false);
      // Set on every use because cells are recycled. The line starts 10 from the left and runs to
      // the right edge: on a screen 375 wide it covers 10 to 375.
      person->lineLabel1->setFrame(ui::Rect::make(10, 56, ui::Screen::main().size().width - 10, 0.5));
    }
  }
  return cell;
}

// The header shows the title itself, not the key that recordsOfSection may swap in. A section
// beyond the titles gets no header.
std::optional<std::string> SelectUserController::titleForHeader(ui::TableView&, int64_t section) {
  if (section < 0 || section >= static_cast<int64_t>(sectionArray_.size())) return std::nullopt;
  return sectionArray_[static_cast<size_t>(section)];
}

std::vector<std::string> SelectUserController::sectionIndexTitles(ui::TableView&) { return sectionArray_; }

double SelectUserController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void SelectUserController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const base::Json records = recordsOfSection(indexPath.section);
  // The records are looked up again at the time of the tap, so the row is checked against the
  // current group before it is used.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(records.size())) return;
  pickUser(records[static_cast<size_t>(indexPath.row)]);
}

// ---- The search ----

void SelectUserController::searchResult(ui::Control*) { showSearchResultView(); }

void SelectUserController::showSearchResultView() {
  if (!searchResultView_) return;
  const ui::Size screen = ui::Screen::main().size();
  searchResultView_->showSelf();
  searchResultView_->setFrame(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  // Made transparent before it is unhidden, so the panel fades in from nothing instead of flashing
  // up. The animation holds its own reference to the panel, not to this screen.
  searchResultView_->setAlpha(0);
  searchResultView_->setHidden(false);
  auto panel = searchResultView_;
  ui::View::animate(0.3, [panel] { panel->setAlpha(1); });
}

void SelectUserController::hideSearchResultView() {
  if (!searchResultView_ || searchResultView_->isHidden()) return;
  searchResultView_->hideSelf();
  auto panel = searchResultView_;
  // The panel is hidden only when the fade ends; hiding it at once would cut the animation off.
  // navigateBack relies on this hidden flag to tell whether a search is open.
  ui::View::animate(0.3, [panel] { panel->setAlpha(0); }, [panel](bool) { panel->setHidden(true); });
}

// Builds the matches for a keyword from the flat list and passes them to the panel. The search
// covers the displayed name only: a friend with remark name "Bo" and nickname "Robert" is found by
// "bo" but not by "rob". Case and accents do not matter.
void SelectUserController::reloadSearchList(const std::string& keyword) {
  m_searchArray_ = base::Json::array();
  // A friend is known by his remark name: once searched, the record carries it as its nickname too,
  // in the list and in the table alike, and so does what a pick hands on.
  auto takeRemarkName = [](base::Json& record) {
    if (!record.is_object()) return;
    const std::string alias = GameCommon::fieldText(record, "alias");
    if (!alias.empty()) record["nickname"] = alias;
  };
  // Both lists hold their own copies of the records, so each must be changed for a table pick and
  // a search pick to agree.
  for (auto& record : m_allSearchArray_) takeRemarkName(record);
  if (friendDict_.is_object()) {
    for (auto it = friendDict_.begin(); it != friendDict_.end(); ++it) {
      if (!it.value().is_array()) continue;
      for (auto& record : it.value()) takeRemarkName(record);
    }
  }
  for (const auto& record : m_allSearchArray_) {
    const std::string name = chooserDisplayName(record);
    if (name.empty()) continue;
    if (base::containsIgnoringCaseAndAccents(name, keyword)) m_searchArray_.push_back(record);
  }
  if (noSearchResultLabel_) noSearchResultLabel_->setHidden(!m_searchArray_.empty());
  if (searchResultView_) {
    // The panel gets the new matches before its table reloads, so the rows are drawn from them.
    searchResultView_->setSearchResultView(m_searchArray_);
    if (searchResultView_->mTableView) searchResultView_->mTableView->reloadData();
  }
}

void SelectUserController::itemClick(SearchResultView&, const base::Json& record) { pickUser(record); }

void SelectUserController::itemClick(const base::Json& record) { pickUser(record); }

// Takes a record from either list and reports it to the delegate, at once or after the screen has
// closed.
void SelectUserController::pickUser(const base::Json& picked) {
  // What a pick hands on names the friend as the list shows him: by his remark name when he has one.
  base::Json userInfo = picked;
  if (userInfo.is_object()) userInfo["nickname"] = chooserDisplayName(picked);
  // Holds the screen through the direct call below, since the delegate may drop its last reference
  // to it while handling the pick.
  auto keep = std::static_pointer_cast<SelectUserController>(shared_from_this());
  SelectUserControllerDelegate* listener = delegate_;
  const std::weak_ptr<SelectUserController> weak = keep;
  // Not presented (a screen pushed it): nothing to wait for.
  if (!presentingViewController()) {
    if (listener) listener->didSelectUser(*this, userInfo);
    return;
  }
  dismissViewController(true, [weak, listener, userInfo] {
    auto self = weak.lock();
    // The delegate is a plain pointer and the closing takes time. It is called only if the screen
    // still exists and still has the same delegate, so one that was cleared or replaced meanwhile
    // is not called.
    if (self && listener && self->delegate_ == listener) listener->didSelectUser(*self, userInfo);
  });
}

void SelectUserController::backButtonClick(ui::Control*) { dismissViewController(true); }

// An open search takes the first step back and only closes the panel; the next one, with the panel
// hidden, leaves the screen in the base class's way.
void SelectUserController::navigateBack() {
  if (searchResultView_ && !searchResultView_->isHidden()) {
    hideSearchResultView();
    return;
  }
  BaseViewController::navigateBack();
}
