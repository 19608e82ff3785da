#pragma once
// What the fans list and the followed list share: a paged table of the users of one relation,
// loaded twenty at a time with request "336", pull-down to refresh and pull-up for more, rows
// that go when a relation change takes the user out of the list, and a tap that hands the user's
// id to the host. The two lists differ only in the hooks below.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "app/screen/BaseScrollerTableVIew.h"
#include "base/Json.h"
#include "ui/TableView.h"

class RelationListView : public BaseScrollerTableVIew, public ui::TableViewDataSource {
 public:
  static constexpr int64_t kPageSize = 20;
  static constexpr double kRowHeight = 80;

  ~RelationListView() override;

  // The rows (user records, in the order the server sent them), the index of the next page and
  // the total of the last first page.
  const base::Json& rows() const { return rows_; }
  int64_t pageIndex() const { return pageIndex_; }
  int64_t total() const { return total_; }

  // ---- Refresh hooks ----
  void headerRefreshing() override;
  void footerRefreshing() override;
  void baseViewReloadData() override;

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 protected:
  // shiptype: the relation value sent ("3" fans, "2" followed users); kept: the relations a
  // user may have with the signed-in user and still be in this list.
  RelationListView(const ui::Rect& frame, std::string shiptype, std::set<std::string> kept,
                   std::string emptyText);

  // Builds the table, the refresh controls and the loading view, observes the relation
  // notifications and loads the first page. Called once, right after creation.
  void buildView(const ui::Rect& frame);
  // Sends one page request for the current page index.
  void loadPage();
  // The loading view after an answer (the entity), before the rows change.
  void hidefriendlyLoadingText(const base::Json& entity);
  // A user's relation changed (user info {userid, shiptype}): his row goes unless the new
  // relation keeps him in this list.
  void relationChanged(const base::Json& userInfo);
  // The rows of this user take the value under the key, and the table shows it.
  void userFieldChanged(const std::string& userId, const std::string& key, const std::string& value);

  // ---- What the two lists do differently ----
  // After every successful answer, before the rows change.
  virtual void pageAnswered() {}
  // The name a row shows.
  virtual std::string nameOf(const base::Json& record) const = 0;
  // A row was tapped: hands the id to the host.
  virtual void userTapped(const std::string& userId) = 0;

 private:
  void endLoad();

  std::string shiptype_;
  std::set<std::string> kept_;
  std::string emptyText_;
  base::Json rows_ = base::Json::array();
  int64_t pageIndex_ = 0;
  int64_t total_ = 0;
};
