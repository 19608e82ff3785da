#pragma once
// The step of creating a channel that chooses its kind: "图文" (type 2), "文字" (type 1) or
// "投票" (type 3); a tap goes on to the name and icon with that type.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "ui/TableView.h"

class ChannelCreateCategoryViewController : public BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 80;
  static constexpr double kFooterHeight = 104;

  ChannelCreateCategoryViewController() = default;
  ~ChannelCreateCategoryViewController() override;

  void viewDidLoad() override;
  void startUI();
  void rightButtonAction() {}
  // The channel type of a row: 2, 1 and 3 in row order.
  static int64_t channelTypeOfRow(int64_t row);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForFooter(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }
  const std::vector<std::string>& nameArray() const { return nameArray_; }

 private:
  std::vector<std::string> pictureArray_;
  std::vector<std::string> nameArray_;
  std::vector<std::string> contentArray_;
  std::shared_ptr<ui::TableView> m_tableView_;
};
