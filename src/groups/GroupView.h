#pragma once
// The group browser: the groups of the loaded character's game by kind (hot, same city, same
// server, fans, interest and, for two games, same tier), pages of 20 with pull-down and pull-up,
// a pinned bar with the search by group name or number and the filter button, and the filter
// sheet. It never pushes: its delegate, the host screen, shows what it opens.
//
// Every load is tagged with its kind and the start it belongs to; an answer for a kind or a start
// that is no longer current is dropped, so an abandoned kind's page never mixes into the list.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseScrollerTableVIew.h"
#include "base/Json.h"
#include "groups/GroupSearchTypeView.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ProgressHUD;
class ViewController;
}  // namespace ui

class GroupView;
class MySearchBar;

class GroupViewDelegate {
 public:
  virtual ~GroupViewDelegate() = default;
  virtual void tagOnClick(ui::View& sender, std::shared_ptr<ui::ViewController> viewController, bool present) {}
};

class GroupView : public BaseScrollerTableVIew,
                  public ui::TableViewDataSource,
                  public ui::SearchBarDelegate,
                  public GroupSearchTypeViewDelegate {
 public:
  static constexpr int64_t kPageSize = 20;
  static constexpr double kRowHeight = 80;
  static constexpr double kBarHeight = 44;
  static constexpr double kSpacerHeight = 31;
  static constexpr double kFade = 0.2;
  static constexpr const char* kPlaceholder = "搜索群名或群号";
  static constexpr const char* kEmptyText = "暂无数据!";
  static constexpr const char* kEmptySearchText = "搜索条件不能为空";
  static constexpr const char* kLocationFailedText =
      "定位失败，请确认设置->隐私->定位服务中Zorvi的按钮为打开状态";

  // Builds the browser and observes "RefreshMyGroupList" for its lifetime.
  static std::shared_ptr<GroupView> initWithFrame(const ui::Rect& frame);
  explicit GroupView(const ui::Rect& frame);
  ~GroupView() override;

  GroupViewDelegate* delegate() const { return delegate_; }
  void setDelegate(GroupViewDelegate* delegate) { delegate_ = delegate; }  // not owned

  // Loads for the character when the host has set isLoaded; null does nothing.
  void changCharacter(const base::Json& characterInfo) override;
  void setFriendlyViewFrame(const ui::Rect& frame);

  // Starting over from hot groups at offset 0.
  void initSearchGroupData();
  void refreshGroupList();
  void baseViewReloadData() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  // Loads the current kind at the current offset.
  void reloadData(bool isRefre);
  void getGroupListFromNetWithParam(const base::Json& params, const std::string& method, bool isRefre);
  void getLocationForNet(bool isRefre);
  void reloadNearByData(bool isRefre, double latitude, double longitude);
  void endRefershing();

  // The filter button: the kinds this game offers go to the sheet.
  void ssortButtonOK();
  base::Json showScreeningView() const;
  void onClick(GroupSearchTypeView& sheet, const base::Json& info) override;

  // The dim layer under the bar while the search field is edited.
  void showBgView();
  void hideBgView();
  void doSearch(const std::string& text);

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- Search field ----
  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
  void searchButtonClicked(ui::SearchBar& searchBar) override;
  void cancelButtonClicked(ui::SearchBar& searchBar) override;

  const std::string& tagsId() const { return tagsId_; }
  const std::string& gameid() const { return gameid_; }
  const std::string& realmStr() const { return realmStr_; }
  const base::Json& currentCharacterInfo() const { return currentCharacterInfo_; }
  const base::Json& groupList() const { return groupList_; }
  int64_t offset() const { return offset_; }
  const std::shared_ptr<ui::TableView>& m_GroupTableView() const { return m_GroupTableView_; }
  const std::shared_ptr<GroupSearchTypeView>& sortView() const { return sortView_; }
  const std::shared_ptr<MySearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::Button>& sortButton() const { return sortButton_; }
  const std::shared_ptr<ui::View>& barView() const { return barView_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }

 private:
  void setUp();
  void loadKind(const base::Json& params, const std::string& method, bool isRefre);
  void applyAnswer(const base::Json& content, bool isRefre);
  // Shows the overlay with the text while a load the user waits on runs; a list that loads again
  // out of sight (its screen under another in its stack, after a change made there) shows none.
  void showLoadingOverlay(const std::string& text);
  base::Json pageParams() const;

  GroupViewDelegate* delegate_ = nullptr;
  std::string tagsId_;
  std::string gameid_;
  std::string realmStr_;
  base::Json currentCharacterInfo_;
  base::Json groupList_ = base::Json::array();
  int64_t offset_ = 0;
  // Grows with every load at offset 0: answers of earlier starts are dropped.
  uint64_t generation_ = 0;
  std::shared_ptr<ui::TableView> m_GroupTableView_;
  std::shared_ptr<GroupSearchTypeView> sortView_;
  std::shared_ptr<MySearchBar> searchBar_;
  std::shared_ptr<ui::Button> sortButton_;
  std::shared_ptr<ui::View> barView_;
  std::shared_ptr<ui::View> bgView_;
};
