#pragma once
// The players of a realm whose card carries one tag, ten per request ("383" with "tagId"); a tag
// tapped in a row switches the list to that tag in place.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "discover/samerealm/SameRealmCell.h"
#include "ui/TableView.h"

class SameRealmByTagController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public SameRealmCellDelegate {
 public:
  static constexpr const char* kPageSize = "10";
  // The detail line of a row ends this far before the screen's right edge.
  static constexpr double kDetailRightInset = 10;

  ~SameRealmByTagController() override;

  void viewDidLoad() override;
  void getSameRealmDataByNet(bool isRefer);
  void getSameRealmDataByNet(const std::string& gameid, const std::string& characterId, const std::string& realm,
                             const std::string& tagId, bool isRefer);
  void initData(const base::Json& answer);
  void endLoading();
  void showfriendlyLoadingText() override;
  using BaseViewController::hidefriendlyLoadingText;
  void hidefriendlyLoadingText(const base::Json& answer);
  void errorfriendlyLoadingText() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  void baseViewReloadData() override { getSameRealmDataByNet(false); }
  void tagOnClick(SameRealmCell& cell, SameRealmTagVIew& tagView, const std::string& tagId) override;
  ui::Color getTagColor(SameRealmCell& cell, const std::string& tagId) override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::string gameid;
  std::string characterId;
  std::string realm;
  std::string tagId;

  const std::shared_ptr<ui::TableView>& mTableView() const { return mTableView_; }
  const base::Json& m_tabelData() const { return m_tabelData_; }
  int64_t firstResult() const { return firstResult_; }

 private:
  std::weak_ptr<SameRealmByTagController> weakByTag();

  std::shared_ptr<ui::TableView> mTableView_;
  base::Json m_tabelData_ = base::Json::array();
  int64_t firstResult_ = 0;
  // The next page answers a tag switch: it replaces the rows, also when empty.
  bool tagSwitched_ = false;
};
