#pragma once
// The "我的群组" page of the groups page: the user's groups by numeric id, first from the store,
// then from the server ("230"), whose answer replaces the stored list. A tap opens the group's
// chat through the delegate.

#include <memory>

#include "app/screen/BaseScrollerTableVIew.h"
#include "base/Json.h"
#include "ui/TableView.h"

namespace ui {
class ViewController;
}

class MyGroupViewDelegate {
 public:
  virtual ~MyGroupViewDelegate() = default;
  virtual void tagOnClick(ui::View& sender, std::shared_ptr<ui::ViewController> viewController, bool present) {}
};

class MyGroupView : public BaseScrollerTableVIew, public ui::TableViewDataSource {
 public:
  static constexpr double kRowHeight = 80;
  static constexpr double kSpacerHeight = 31;
  static constexpr double kLoadingTop = 75;

  static std::shared_ptr<MyGroupView> initWithFrame(const ui::Rect& frame);
  explicit MyGroupView(const ui::Rect& frame);
  ~MyGroupView() override;

  MyGroupViewDelegate* delegate() const { return delegate_; }
  void setDelegate(MyGroupViewDelegate* delegate) { delegate_ = delegate; }  // not owned
  bool isLoad() const { return isLoad_; }
  void setIsLoad(bool loaded) { isLoad_ = loaded; }

  // The first load, once the page has been shown: the stored groups, then the server's.
  void upLoadData();
  void loadCacheGroupList();
  void getGroupListFromNet();
  void refreshGroupListNet();
  void baseViewReloadData() override;
  // Shows the list sorted by numeric group id; an empty list empties the rows.
  void setGroupList(const base::Json& list);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const base::Json& myGroupArray() const { return myGroupArray_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }

 private:
  void setUp();

  MyGroupViewDelegate* delegate_ = nullptr;
  bool isLoad_ = false;
  base::Json myGroupArray_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView_;
};
