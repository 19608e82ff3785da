#pragma once
// The realm picker of the bind form: the realms (game servers) of one game in sections with a
// side index and a keyword search. The list is read from the game's cache file, else asked of the
// server ("216") and cached; the chosen name goes back to the opener, then the picker pops.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/SearchDisplay.h"
#include "ui/TableView.h"

class FriendlyLoadingView;
class MySearchBar;

class RealmSelectDelegate {
 public:
  virtual ~RealmSelectDelegate() = default;
  // The chosen realm name and the opener's row index as given.
  virtual void selectOneRealmWithName(const std::string& name, const std::string& num) {}
};

class RealmsSelectViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate,
                                   public ui::SearchDisplayDelegate {
 public:
  static constexpr const char* kTitle = "服务器";
  static constexpr const char* kCellIdentifier = "myRealm";
  static constexpr const char* kLoadingText = "请求中...";
  static constexpr const char* kFailureText = "获取列表失败了哦，\n轻触屏幕可以再次获取数据";
  static constexpr double kRowHeight = 40;
  static constexpr double kHeaderHeight = 20;

  RealmsSelectViewController() = default;
  ~RealmsSelectViewController() override;

  void viewDidLoad() override;
  // Asks the server for the list ("216"); the overlay shows meanwhile, a failure offers a reload.
  void requestGameService();
  // Shows a list dictionary: sections by ascending key, realms in the answer's order.
  void setDateToTableView(const base::Json& realms);
  // Appends every realm name of the list to tempKeys, section by section.
  void initContentForSearchText();

  std::string gameId;
  std::string prama;
  std::string indexCount;
  // Not owned.
  RealmSelectDelegate* realmSelectDelegate = nullptr;

  const base::Json& realmsDic() const { return m_realmsDic_; }
  const std::vector<std::string>& realmsIndexArray() const { return m_realmsIndexArray_; }
  const std::vector<std::string>& tempKeys() const { return tempKeys_; }
  const std::vector<std::string>& results() const { return results_; }
  const std::shared_ptr<ui::TableView>& realmsTableView() const { return m_realmsTableView_; }
  const std::shared_ptr<MySearchBar>& searchBar() const { return mSearchBar_; }
  ui::SearchDisplay* searchController() const { return searchController_.get(); }
  const std::shared_ptr<FriendlyLoadingView>& loadingView() const { return loadingView_; }

  // ---- Tables ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(ui::TableView& tableView, int64_t section) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- Search ----
  bool shouldReloadTableForSearchString(ui::SearchDisplay& display, const std::string& searchString) override;
  bool shouldReloadTableForSearchScope(ui::SearchDisplay& display, int64_t scope) override;
  void searchDisplayDidBeginSearch(ui::SearchDisplay& display) override;

 private:
  bool isResultsTable(const ui::TableView& tableView) const;
  // The realms of a section (an empty list for a null or missing value).
  base::Json realmsOf(int64_t section) const;
  // The name a row shows and hands back.
  std::string nameAt(ui::TableView& tableView, const ui::IndexPath& indexPath) const;
  void filter(const std::string& searchText);
  void remakeTopView();

  base::Json m_realmsDic_ = base::Json::object();
  std::vector<std::string> m_realmsIndexArray_;
  std::vector<std::string> tempKeys_;
  std::vector<std::string> results_;
  std::shared_ptr<ui::TableView> m_realmsTableView_;
  std::shared_ptr<ui::View> mSearchView_;
  std::shared_ptr<MySearchBar> mSearchBar_;
  std::unique_ptr<ui::SearchDisplay> searchController_;
  std::shared_ptr<FriendlyLoadingView> loadingView_;
};
