/*
 * Lets the user pick one realm from a game's list and hands its name to realmSelectDelegate. The
 * list comes from a cached file or, failing that, from the server; both ways end in
 * setDateToTableView, which makes each key of the dictionary a section and gathers the names for
 * searching. The same object feeds two tables, the sectioned list and the flat search results, and
 * isResultsTable decides which one is asking. The owner has to set gameId, prama, indexCount and
 * the delegate before the screen is used.
 */
#include "characters/form/RealmsSelectViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Text.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"

namespace {

// A realm entry's "value" as text, untrimmed ("" when the entry is no dictionary or has none).
std::string realmsValueOf(const base::Json& entry) {
  // A value that is not text is written out as JSON, so the number 12 becomes "12". Blanks stay,
  // and didSelectRow trims the name when it is picked.
  if (!entry.is_object()) return {};
  const auto found = entry.find("value");
  if (found == entry.end() || found->is_null()) return {};
  if (found->is_string()) return found->get<std::string>();
  return base::toJsonText(*found);
}

// Needs a picker owned by a shared_ptr. The request and reload callbacks hold this weak pointer,
// so a closed picker is neither kept alive nor touched by a late answer.
std::weak_ptr<RealmsSelectViewController> realmsWeakSelf(RealmsSelectViewController& picker) {
  return std::static_pointer_cast<RealmsSelectViewController>(picker.shared_from_this());
}

}  // namespace

RealmsSelectViewController::~RealmsSelectViewController() {
  // The search display and the table hold plain pointers to this object, so they are detached
  // before it goes away.
  if (searchController_) {
    searchController_->setDelegate(nullptr);
    searchController_->setSearchResultsDataSource(nullptr);
    searchController_->setSearchResultsDelegate(nullptr);
  }
  if (m_realmsTableView_) {
    m_realmsTableView_->setDataSource(nullptr);
    m_realmsTableView_->setDelegate(nullptr);
  }
}

// The order matters: the table and the loading view must exist before the data is fetched, because
// a cached list is shown before this method returns. The loading view is added last and so covers
// the table until there is something to show.
void RealmsSelectViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();

  m_realmsTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX), ui::TableViewStyle::Grouped);
  m_realmsTableView_->setDataSource(this);
  m_realmsTableView_->setDelegate(this);
  view()->addSubview(m_realmsTableView_);

  mSearchView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, screen.width, 44));
  mSearchView_->setBackgroundColor(ui::Color::clear());
  mSearchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  mSearchBar_->setPlaceholder("关键字搜索服务器");
  mSearchView_->addSubview(mSearchBar_);
  m_realmsTableView_->setTableHeaderView(mSearchView_);
  // The search display brings its own results table, which gets this object as data source and
  // delegate as well.
  searchController_ = std::make_unique<ui::SearchDisplay>(mSearchBar_, view());
  searchController_->setDelegate(this);
  searchController_->setSearchResultsDataSource(this);
  searchController_->setSearchResultsDelegate(this);

  loadingView_ = std::make_shared<FriendlyLoadingView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  loadingView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto weak = realmsWeakSelf(*this);
  loadingView_->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->requestGameService();
  }));
  view()->addSubview(loadingView_);

  // A game or param that would name a file outside the documents folder reads no cache.
  const auto file = GameListManager::gameInfoFile(gameId, prama);
  base::log::debug("服务器列表文件: " + (file ? file->string() : std::string("(无)")));
  if (file) {
    const auto cached = base::plist::readFile(*file);
    // A cached dictionary is used as it is, without asking the server. A file that can't be read
    // or holds something else leads to the request below.
    if (cached && cached->is_object()) {
      loadingView_->hideLoadingView();
      setDateToTableView(*cached);
      return;
    }
  }
  requestGameService();
}

// Runs on first load without a cache and again from the reload button, so it starts by putting the
// loading text back in place of the failure text.
void RealmsSelectViewController::requestGameService() {
  loadingView_->showFriendlyLoadingViewWithText(kLoadingText, true);
  auto weak = realmsWeakSelf(*this);
  GameListManager::singleton().getGameInfoWithGameID(
      gameId, prama,
      [weak](const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->loadingView_->hideLoadingView();
        self->setDateToTableView(entity);
      },
      [weak](const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->loadingView_->showReloadViewWithText(kFailureText);
      });
}

void RealmsSelectViewController::setDateToTableView(const base::Json& realms) {
  // Anything but a dictionary counts as an empty one and leaves a table without sections.
  m_realmsDic_ = realms.is_object() ? realms : base::Json::object();
  m_realmsIndexArray_.clear();
  for (const auto& [key, value] : m_realmsDic_.items()) m_realmsIndexArray_.push_back(key);
  // Sections follow this array, so sorting it orders both the headers and the index at the side.
  // initContentForSearchText walks it too and therefore comes after.
  std::sort(m_realmsIndexArray_.begin(), m_realmsIndexArray_.end());
  initContentForSearchText();
  if (m_realmsTableView_) m_realmsTableView_->reloadData();
}

// Flattens the sections into tempKeys_, one name per realm in section order, so that filter can
// search with a single loop.
void RealmsSelectViewController::initContentForSearchText() {
  for (size_t section = 0; section < m_realmsIndexArray_.size(); ++section)
    for (const auto& entry : realmsOf(static_cast<int64_t>(section)))
      tempKeys_.push_back(realmsValueOf(entry));
}

// A section out of range, or a key whose value is not an array, gives an empty list and so a
// section with no rows.
base::Json RealmsSelectViewController::realmsOf(int64_t section) const {
  if (section < 0 || section >= static_cast<int64_t>(m_realmsIndexArray_.size())) return base::Json::array();
  const auto found = m_realmsDic_.find(m_realmsIndexArray_[static_cast<size_t>(section)]);
  if (found == m_realmsDic_.end() || !found->is_array()) return base::Json::array();
  return *found;
}

bool RealmsSelectViewController::isResultsTable(const ui::TableView& tableView) const {
  // Compared by address: whichever table is not the main one is taken for the results table.
  return &tableView != m_realmsTableView_.get();
}

// Results are flat and use the row alone; the main list needs section and row. An index out of
// range gives an empty name.
std::string RealmsSelectViewController::nameAt(ui::TableView& tableView, const ui::IndexPath& indexPath) const {
  if (isResultsTable(tableView)) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(results_.size())) return {};
    return results_[static_cast<size_t>(indexPath.row)];
  }
  const base::Json realms = realmsOf(indexPath.section);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(realms.size())) return {};
  return realmsValueOf(realms[static_cast<size_t>(indexPath.row)]);
}

int64_t RealmsSelectViewController::numberOfSections(ui::TableView& tableView) {
  return isResultsTable(tableView) ? 1 : static_cast<int64_t>(m_realmsIndexArray_.size());
}

int64_t RealmsSelectViewController::numberOfRows(ui::TableView& tableView, int64_t section) {
  if (isResultsTable(tableView)) return static_cast<int64_t>(results_.size());
  return static_cast<int64_t>(realmsOf(section).size());
}

std::shared_ptr<ui::TableViewCell> RealmsSelectViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(kCellIdentifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  cell->textLabel()->setText(nameAt(tableView, indexPath));
  cell->textLabel()->setFont(ui::Font::boldSystemFont(15));
  return cell;
}

std::optional<std::string> RealmsSelectViewController::titleForHeader(ui::TableView& tableView, int64_t section) {
  // The results table has one section with empty header text and, in heightForHeader, no height,
  // so no header shows above the matches.
  if (isResultsTable(tableView)) return std::string();
  if (section < 0 || section >= static_cast<int64_t>(m_realmsIndexArray_.size())) return std::nullopt;
  return m_realmsIndexArray_[static_cast<size_t>(section)];
}

std::vector<std::string> RealmsSelectViewController::sectionIndexTitles(ui::TableView& tableView) {
  if (isResultsTable(tableView)) return {};
  return m_realmsIndexArray_;
}

double RealmsSelectViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

double RealmsSelectViewController::heightForHeader(ui::TableView& tableView, int64_t) {
  return isResultsTable(tableView) ? 0 : kHeaderHeight;
}

void RealmsSelectViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // Row and delegate must agree on the table: the same index path names different realms in the
  // results and in the main list, hence the look-up through nameAt.
  const std::string name = base::trimWhitespace(nameAt(tableView, indexPath));
  // indexCount goes back untouched and tells the form which row to fill. The name is delivered
  // before the picker is popped.
  if (realmSelectDelegate) realmSelectDelegate->selectOneRealmWithName(name, indexCount);
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void RealmsSelectViewController::filter(const std::string& searchText) {
  results_.clear();
  // Without search text there are no results, rather than all realms.
  if (searchText.empty()) return;
  for (const auto& name : tempKeys_)
    if (base::containsIgnoringCaseAndAccents(name, searchText)) results_.push_back(name);
}

bool RealmsSelectViewController::shouldReloadTableForSearchString(ui::SearchDisplay&,
                                                                  const std::string& searchString) {
  // The results are renewed before returning true, since true makes the search display reload its
  // table from results_.
  filter(searchString);
  if (m_realmsTableView_) m_realmsTableView_->reloadData();
  remakeTopView();
  return true;
}

bool RealmsSelectViewController::shouldReloadTableForSearchScope(ui::SearchDisplay&, int64_t) {
  // A change of scope brings no text of its own, so the search bar's current text is filtered
  // again.
  filter(mSearchBar_ ? mSearchBar_->text() : std::string());
  return true;
}

void RealmsSelectViewController::searchDisplayDidBeginSearch(ui::SearchDisplay&) { remakeTopView(); }

void RealmsSelectViewController::remakeTopView() {
  // The old top view is removed first, so that repeated searches don't stack one bar on another.
  if (topImageView) topImageView->removeFromSuperview();
  setTopViewWithTitle(kTitle, true);
}
