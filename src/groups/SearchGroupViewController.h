#pragma once
// The groups found by one search, 20 at a time: by group name or number (from the group
// browser) or by one of a group's own kinds (from the group information pages). Pull-down starts
// over, pull-up asks the next page; a tap opens the group's information page, and a search
// without any result says "查询无结果" and closes the page.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

namespace ui {
class AlertView;
}

class SearchGroupViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr int64_t kPageSize = 20;
  static constexpr double kRowHeight = 80;
  static constexpr int64_t kNoResultAlertTag = 1409;
  static constexpr const char* kNoResultText = "查询无结果";
  static constexpr const char* kLocationFailedText =
      "定位失败，请确认设置->隐私->定位服务中Zorvi的按钮为打开状态";

  SearchGroupViewController() = default;
  ~SearchGroupViewController() override;

  // ---- Set by the opener before the push ----
  // 0 name or number, 1 interest, 3 same server, 5 same tier, 6 same city, 7 fans.
  int64_t comeType() const { return comeType_; }
  void setComeType(int64_t value) { comeType_ = value; }
  const std::string& conditiona() const { return conditiona_; }
  void setConditiona(std::string value) { conditiona_ = std::move(value); }
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string value) { gameid_ = std::move(value); }
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  const std::string& groupOwner() const { return groupOwner_; }
  void setGroupOwner(std::string value) { groupOwner_ = std::move(value); }
  const std::string& groupJie() const { return groupJie_; }
  void setGroupJie(std::string value) { groupJie_ = std::move(value); }
  const std::string& realmStr() const { return realmStr_; }
  void setRealmStr(std::string value) { realmStr_ = std::move(value); }
  const std::string& titleName() const { return titleName_; }
  void setTitleName(std::string value) { titleName_ = std::move(value); }
  const std::string& tagsId() const { return tagsId_; }
  void setTagsId(std::string value) { tagsId_ = std::move(value); }

  void viewDidLoad() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  // The title the page shows for its search.
  std::string tableTitle() const;
  // Runs the page's search at the current offset.
  void search(bool isRefre, bool firstLoad);
  void getLocationForNetForSameCity(bool isRefre);
  void getGroupListFromNetWithParam(const base::Json& params, const std::string& method, bool isRefre);
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const base::Json& groupList() const { return groupList_; }
  int64_t offset() const { return offset_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::AlertView>& noResultAlert() const { return noResultAlert_; }

 private:
  void endRefershing();
  void applyAnswer(const base::Json& content);

  int64_t comeType_ = 0;
  std::string conditiona_;
  std::string gameid_;
  std::string groupType_;
  std::string groupOwner_;
  std::string groupJie_;
  std::string realmStr_;
  std::string titleName_;
  std::string tagsId_;

  base::Json groupList_ = base::Json::array();
  int64_t offset_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::AlertView> noResultAlert_;
};
