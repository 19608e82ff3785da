/*
 * Declares a screen that is its own table's data source and delegate. The caller fills in the id,
 * the count and the page kind through the setters, then shows the screen; from then on the refresh
 * overrides and the table callbacks work on the shared row array and cursor.
 */
#pragma once
// The users who liked a post or a judgement, twenty a page, newest first, under the title
// "赞过的人(N)". A row opens the liker's page.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class FriendsForZanMeController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  // Kept as text because it goes into the request parameters in that form.
  static constexpr const char* kPageSize = "20";
  static constexpr double kRowHeight = 80.5;

  FriendsForZanMeController();
  ~FriendsForZanMeController() override;

  const std::string& messageid() const { return messageid_; }
  void setMessageid(const std::string& value) { messageid_ = value; }
  const std::string& zanNum() const { return zanNum_; }
  void setZanNum(const std::string& value) { zanNum_ = value; }
  bool isPigPage() const { return isPigPage_; }
  void setIsPigPage(bool value) { isPigPage_ = value; }
  bool isNotMe() const { return isNotMe_; }
  void setIsNotMe(bool value) { isNotMe_ = value; }

  void viewDidLoad() override;
  // Fetches the page that zanId_ points to, so callers set or clear the cursor first.
  void getFriendListFromNet(const std::string& messageId, bool isRefer);
  void headerRefreshing() override;
  void footerRefreshing() override;
  void hidefriendlyLoadingText(const base::Json& entity);
  using BaseViewController::hidefriendlyLoadingText;
  void ToUserInfoPage(const std::string& userId);
  static std::string headPlaceholderImage(const std::string& gender);
  static std::string genderImage(const std::string& gender);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // One fixed height for all rows, whatever their text.
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const base::Json& resultArray() const { return resultArray_; }
  const std::string& zanId() const { return zanId_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }

 private:
  std::shared_ptr<FriendsForZanMeController> strongSelf();

  std::string messageid_;
  std::string zanNum_;
  // Picks the judgement request instead of the post one, and with it the row field that serves as
  // cursor.
  bool isPigPage_ = false;
  bool isNotMe_ = false;
  // The rows shown, in table order; a row's index in the table is its index here.
  base::Json resultArray_ = base::Json::array();
  // Empty stands for the first page. It is read when a request is built and again when the answer
  // arrives, to choose between replacing and appending.
  std::string zanId_;
  std::shared_ptr<ui::TableView> m_myTableView_;
};
