/*
 * Reads a list of countries from a JSON file, groups it by index letter and serves it to two
 * tables, the main list and the search results, as data source and delegate of both. Loading fills
 * m_dataResult_, from which sections_ and tempKeys_ are derived, and a search fills searctResults_
 * from the same list. The table callbacks tell the tables apart by address. A section number is a
 * position in sortedKeys, not in the map, so it has to be turned into a key there before sections_
 * is read.
 */
#include "signin/CountriesController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Text.h"
#include "signin/CountriesControllerDelegate.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/MySearchBar.h"

namespace {

std::string entryText(const base::Json& entry, const char* key) {
  return GameCommon::fieldText(entry, key);
}

}  // namespace

// The table, the search display and its bar hold this controller as delegate or data source, and
// the table and the bar are shared objects that others may keep longer. Detaching them stops a
// late callback from reaching a destroyed controller. The checks cover a controller whose view was
// never loaded.
CountriesController::~CountriesController() {
  if (m_TableView_) {
    m_TableView_->setDataSource(nullptr);
    m_TableView_->setDelegate(nullptr);
  }
  if (searchController_) {
    searchController_->setDelegate(nullptr);
    searchController_->setSearchResultsDataSource(nullptr);
    searchController_->setSearchResultsDelegate(nullptr);
  }
  if (mSearchBar_) mSearchBar_->setDelegate(nullptr);
}

std::filesystem::path CountriesController::countriesFile() {
  return base::Folders::resources() / "countries.json";
}

void CountriesController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  view()->setBackgroundColor(ui::Color::hex(0xF7F7F7));
  // Cleared before the table gets its data source, so a query made during setup sees an empty
  // list.
  m_dataResult_ = base::Json::array();
  sections_.clear();
  tempKeys_.clear();
  searctResults_ = base::Json::array();

  m_TableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX), ui::TableViewStyle::Plain);
  m_TableView_->setBackgroundColor(ui::Color::hex(0xF3F3F3));
  m_TableView_->setDelegate(this);
  m_TableView_->setDataSource(this);
  view()->addSubview(m_TableView_);

  mSearchView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, screen.width, 44));
  mSearchView_->setBackgroundColor(ui::Color::clear());
  mSearchBar_ = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, screen.width, 44));
  mSearchBar_->setPlaceholder("关键字搜索");
  mSearchBar_->setDelegate(this);
  mSearchView_->addSubview(mSearchBar_);
  // Needs the bar and the view to exist already. The display brings its own results table, whose
  // rows are asked of this object too.
  searchController_ = std::make_unique<ui::SearchDisplay>(mSearchBar_, view());
  searchController_->setDelegate(this);
  searchController_->setSearchResultsDataSource(this);
  searchController_->setSearchResultsDelegate(this);
  m_TableView_->setTableHeaderView(mSearchView_);

  setTopViewWithTitle(kTitle, true);
  // Comes last because it reloads the table made above.
  requestGameService();
}

// Starts from an empty list, so a file that is missing, cannot be parsed or holds no array gives
// an empty picker instead of old entries. Grouping and reloading run in each of these cases, which
// keeps the groups in step with the list when it is called again.
void CountriesController::requestGameService() {
  m_dataResult_ = base::Json::array();
  if (const auto text = base::readFile(countriesFile())) {
    if (auto parsed = base::parseJson(*text, true); parsed && parsed->is_array()) {
      for (const base::Json& entry : *parsed) {
        // Only entries the list can show and hand over: objects holding the three texts.
        if (!entry.is_object()) continue;
        // Tests presence and type together, so grouping, searching and drawing can rely on the
        // three texts. An entry whose "nationNum" is the number 86 instead of a text is dropped.
        const auto isText = [&entry](const char* key) {
          const auto found = entry.find(key);
          return found != entry.end() && found->is_string();
        };
        if (isText("nationName") && isText("nationNum") && isText("nameSort")) m_dataResult_.push_back(entry);
      }
    }
  }
  initContentForSearchText();
  if (m_TableView_) m_TableView_->reloadData();
}

// Rebuilds both collections from scratch. Two entries with the letter "A" give four texts in
// tempKeys_, name and code of each in turn, and one group of two in sections_.
void CountriesController::initContentForSearchText() {
  tempKeys_.clear();
  sections_.clear();
  for (const base::Json& entry : m_dataResult_) {
    tempKeys_.push_back(entryText(entry, "nationName"));
    tempKeys_.push_back(entryText(entry, "nationNum"));
    // An existing group is left alone, so a letter shared by many entries gets one array.
    sections_.try_emplace(entryText(entry, "nameSort"), base::Json::array());
  }
  // Follows the order of the file, which is therefore the order of the rows within a group.
  for (const base::Json& entry : m_dataResult_) sections_[entryText(entry, "nameSort")].push_back(entry);
}

// The map orders its keys by bytes, while the screen needs the order a reader expects. Row counts,
// titles and entries are all looked up through this order, so changing it in one place only would
// mix up the sections. The stable sort keeps keys that compare equal, such as "A" and "a", in the
// map's order, so repeated calls agree.
std::vector<std::string> CountriesController::sortedKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, entries] : sections_) keys.push_back(key);
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return base::localizedCompare(base::foldCase(a), base::foldCase(b)) < 0;
  });
  return keys;
}

// Works in two steps: it collects the names and codes that contain the text, then keeps the
// entries whose name or code equals one of them. A search for "86" selects the text "+86" and with
// it the entries holding that code. Walking the entries and not the selected texts is what keeps
// file order and avoids doubles when both name and code match.
void CountriesController::filterContentForSearchText(const std::string& searchText) {
  searctResults_ = base::Json::array();
  std::vector<std::string> selected;
  for (const std::string& key : tempKeys_) {
    if (base::containsIgnoringCaseAndAccents(key, searchText)) selected.push_back(key);
  }
  for (const base::Json& entry : m_dataResult_) {
    const std::string name = entryText(entry, "nationName");
    const std::string code = entryText(entry, "nationNum");
    const bool matches = std::any_of(selected.begin(), selected.end(), [&](const std::string& text) {
      return text == name || text == code;
    });
    if (matches) searctResults_.push_back(entry);
  }
  if (m_TableView_) m_TableView_->reloadData();
}

// Leaves by dismissal, which suits a picker that is presented, as FindPasswordViewController does,
// and not pushed.
void CountriesController::backButtonClick(ui::Control*) { dismissViewController(true); }

// Runs again for each change of the search text, so the old bar has to go before a new one is
// made.
void CountriesController::remakeTopView() {
  if (topImageView) topImageView->removeFromSuperview();
  setTopViewWithTitle(kTitle, true);
}

// ---- Table ----

bool CountriesController::isResultsTable(const ui::TableView& tableView) const {
  // The results table belongs to the search display and is not kept here, so a table other than
  // the main one counts as the results.
  return &tableView != m_TableView_.get();
}

// Hands out a copy, so the caller's entry survives a reload of the lists. A section or row out of
// range gives null; for the results the section is not looked at, as there is only one.
base::Json CountriesController::entryAt(ui::TableView& tableView, const ui::IndexPath& indexPath) const {
  if (isResultsTable(tableView)) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(searctResults_.size())) return nullptr;
    return searctResults_[static_cast<size_t>(indexPath.row)];
  }
  const std::vector<std::string> keys = sortedKeys();
  if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(keys.size())) return nullptr;
  // The key was just taken from sections_, so at() finds it and does not throw.
  const base::Json& group = sections_.at(keys[static_cast<size_t>(indexPath.section)]);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(group.size())) return nullptr;
  return group[static_cast<size_t>(indexPath.row)];
}

int64_t CountriesController::numberOfSections(ui::TableView& tableView) {
  if (isResultsTable(tableView)) return 1;
  // The number of groups does not depend on their order, so no sorting is needed here.
  return static_cast<int64_t>(sections_.size());
}

int64_t CountriesController::numberOfRows(ui::TableView& tableView, int64_t section) {
  if (isResultsTable(tableView)) return static_cast<int64_t>(searctResults_.size());
  const std::vector<std::string> keys = sortedKeys();
  if (section < 0 || section >= static_cast<int64_t>(keys.size())) return 0;
  return static_cast<int64_t>(sections_.at(keys[static_cast<size_t>(section)]).size());
}

std::shared_ptr<ui::TableViewCell> CountriesController::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  // A reused cell still carries the content of its former row, so text, font and selection style
  // are all set again below.
  auto cell = tableView.dequeueReusableCell(kCellIdentifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  const base::Json entry = entryAt(tableView, indexPath);
  cell->textLabel()->setText(entryText(entry, "nationName") + " " + entryText(entry, "nationNum"));
  cell->textLabel()->setFont(ui::Font::boldSystemFont(15));
  return cell;
}

// Also supplies the text that viewForHeader draws. The results get an empty title, and a section
// out of range gets none.
std::optional<std::string> CountriesController::titleForHeader(ui::TableView& tableView, int64_t section) {
  if (isResultsTable(tableView)) return std::string();
  const std::vector<std::string> keys = sortedKeys();
  if (section < 0 || section >= static_cast<int64_t>(keys.size())) return std::nullopt;
  return keys[static_cast<size_t>(section)];
}

// One title per section in the same order, so the nth index letter leads to the nth section.
std::vector<std::string> CountriesController::sectionIndexTitles(ui::TableView& tableView) {
  if (isResultsTable(tableView)) return {};
  return sortedKeys();
}

double CountriesController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

double CountriesController::heightForHeader(ui::TableView& tableView, int64_t) {
  return isResultsTable(tableView) ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> CountriesController::viewForHeader(ui::TableView& tableView, int64_t section) {
  if (isResultsTable(tableView)) return nullptr;
  const double width = ui::Screen::main().size().width;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(ui::Color::hex(0xF3F3F3));
  auto label = std::make_shared<ui::Label>(ui::Rect::make(5, 0, 100, kHeaderHeight));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::boldSystemFont(12));
  label->setTextColor(ui::Color::hex(0x999999));
  label->setText(titleForHeader(tableView, section).value_or(""));
  header->addSubview(label);
  return header;
}

void CountriesController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Done before the entry is checked, so the row does not stay highlighted whichever way the
  // method ends.
  tableView.deselectRow(indexPath, true);
  const base::Json entry = entryAt(tableView, indexPath);
  if (entry.is_null()) return;
  // The delegate receives a reference to a local copy, so it must copy what it wants to keep.
  if (delegate_) delegate_->selectCountrie(*this, entry);
}

// ---- Search ----

bool CountriesController::shouldReloadTableForSearchString(ui::SearchDisplay&, const std::string& searchString) {
  filterContentForSearchText(searchString);
  remakeTopView();
  // True asks the display to reload its results table, which then reads the searctResults_ just
  // filled.
  return true;
}

// A change of scope brings no text with it, so the filter runs again on what the bar holds.
bool CountriesController::shouldReloadTableForSearchScope(ui::SearchDisplay&, int64_t) {
  filterContentForSearchText(mSearchBar_ ? mSearchBar_->text() : std::string());
  return true;
}

void CountriesController::searchDisplayDidBeginSearch(ui::SearchDisplay&) { remakeTopView(); }
