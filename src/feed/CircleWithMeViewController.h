#pragma once
// The about-me notices: likes and comments others left on the user's posts, page by page and
// newest first. A row opens its post, its head picture the user's page; a swipe deletes a notice
// on the server, and the row goes once the server took it.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "feed/cells/CircleMeCell.h"
#include "ui/TableView.h"

class CircleWithMeViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public CircleMeCellDelegate {
 public:
  static constexpr const char* kPageSize = "20";
  static constexpr double kRowHeight = 80;

  CircleWithMeViewController();
  ~CircleWithMeViewController() override;

  const std::string& userId() const { return userId_; }
  void setUserId(const std::string& value) { userId_ = value; }

  void viewDidLoad() override;

  void requestAboutMeList(bool nextPage);
  void refresh();
  void baseViewReloadData() override;
  void footerRefreshing() override { refresh(); }
  void hidefriendlyLoadingText(const base::Json& entity);
  using BaseViewController::hidefriendlyLoadingText;
  void requestDeleteAboutMe(const std::string& aboutMeId);
  void headOnClick(CircleMeCell& cell) override;
  void enterPersonInfoPage(CircleMeCell& cell) { headOnClick(cell); }
  void toUserInfoAction(const std::string& userId);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;

  // The height of a comment text (emoji codes converted) in the row's title.
  static double commentHeight(const std::string& commentMsg);

  const base::Json& dataArray() const { return dataArray_; }
  const std::string& aboutMeId() const { return aboutMeId_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }

 private:
  std::shared_ptr<CircleWithMeViewController> strongSelf();

  std::string userId_;
  base::Json dataArray_ = base::Json::array();
  std::string aboutMeId_;
  // The notice whose deletion is on its way.
  std::string editAboutMeId_;
  std::shared_ptr<ui::TableView> m_myTableView_;
};
