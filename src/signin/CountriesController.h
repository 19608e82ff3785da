#pragma once
// The country code picker: the installation's "countries.json" listed in groups by index letter,
// with a section index and a search by name or calling code. It hands the chosen entry to its
// delegate; the presenting screen dismisses it.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/SearchDisplay.h"
#include "ui/TableView.h"

class CountriesControllerDelegate;
class MySearchBar;

class CountriesController : public BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::SearchBarDelegate,
                            public ui::SearchDisplayDelegate {
 public:
  static constexpr const char* kTitle = "选择国家或地区";
  static constexpr const char* kCellIdentifier = "myRealm";
  static constexpr double kRowHeight = 40;
  static constexpr double kHeaderHeight = 28;

  CountriesController() = default;
  ~CountriesController() override;

  // The file the list is read from: "countries.json" among the installed resources.
  static std::filesystem::path countriesFile();

  void viewDidLoad() override;
  // Reads and parses the file, groups its entries and reloads the list.
  void requestGameService();
  // Fills tempKeys and sections from m_dataResult.
  void initContentForSearchText();
  // Fills searctResults with the entries whose name or code contains the text (case and
  // diacritics ignored), each once, in file order.
  void filterContentForSearchText(const std::string& searchText);
  void backButtonClick(ui::Control* sender) override;

  // The group keys in localised case-insensitive order.
  std::vector<std::string> sortedKeys() const;

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(ui::TableView& tableView, int64_t section) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- Search ----
  bool shouldReloadTableForSearchString(ui::SearchDisplay& display, const std::string& searchString) override;
  bool shouldReloadTableForSearchScope(ui::SearchDisplay& display, int64_t scope) override;
  void searchDisplayDidBeginSearch(ui::SearchDisplay& display) override;

  CountriesControllerDelegate* delegate() const { return delegate_; }
  void setDelegate(CountriesControllerDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::TableView>& m_TableView() const { return m_TableView_; }
  const base::Json& m_dataResult() const { return m_dataResult_; }
  const std::map<std::string, base::Json>& sections() const { return sections_; }
  const std::vector<std::string>& tempKeys() const { return tempKeys_; }
  const base::Json& searctResults() const { return searctResults_; }
  const std::shared_ptr<MySearchBar>& mSearchBar() const { return mSearchBar_; }
  const std::unique_ptr<ui::SearchDisplay>& searchController() const { return searchController_; }

 private:
  bool isResultsTable(const ui::TableView& tableView) const;
  // The entry a row of either table shows; null when there is none.
  base::Json entryAt(ui::TableView& tableView, const ui::IndexPath& indexPath) const;
  void remakeTopView();

  std::shared_ptr<ui::TableView> m_TableView_;
  base::Json m_dataResult_ = base::Json::array();
  std::map<std::string, base::Json> sections_;
  std::vector<std::string> tempKeys_;
  base::Json searctResults_ = base::Json::array();
  std::shared_ptr<ui::View> mSearchView_;
  std::shared_ptr<MySearchBar> mSearchBar_;
  std::unique_ptr<ui::SearchDisplay> searchController_;
  CountriesControllerDelegate* delegate_ = nullptr;
};
