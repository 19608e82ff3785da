#pragma once
// The group browser's filter sheet: a dimmed cover with a panel at its bottom listing the browse
// kinds under "筛选条件" and a "取消" button. Choosing a row hides the sheet and tells the delegate.

#include <memory>

#include "base/Json.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class TapGestureRecognizer;
}  // namespace ui

class GroupSearchTypeView;

class GroupSearchTypeViewDelegate {
 public:
  virtual ~GroupSearchTypeViewDelegate() = default;
  // The chosen row's {tagId, tagName}.
  virtual void onClick(GroupSearchTypeView& sheet, const base::Json& info) {}
};

class GroupSearchTypeView : public ui::View,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kFade = 0.2;
  static constexpr double kHeaderHeight = 30;
  static constexpr double kRowHeight = 44.5;
  static constexpr double kPanelExtra = 60;

  explicit GroupSearchTypeView(const ui::Rect& frame);
  ~GroupSearchTypeView() override;

  GroupSearchTypeViewDelegate* delegate() const { return delegate_; }
  void setDelegate(GroupSearchTypeViewDelegate* delegate) { delegate_ = delegate; }  // not owned

  // Takes the rows and shows the sheet.
  void setTypeInfosArray(const base::Json& rows);
  const base::Json& typeInfosArray() const { return typeInfosArray_; }
  void showSortingView();
  void hideSortingView();

  const std::shared_ptr<ui::View>& panel() const { return panel_; }
  const std::shared_ptr<ui::TableView>& listView() const { return listView_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

 private:
  GroupSearchTypeViewDelegate* delegate_ = nullptr;
  base::Json typeInfosArray_ = base::Json::array();
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<ui::TableView> listView_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::TapGestureRecognizer> hideTap_;
};
