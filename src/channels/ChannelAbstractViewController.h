#pragma once
// The first step of creating a channel: the server's conditions ("774"), each marked met or not,
// and the button "创建频道", enabled only when every condition is met, which goes on to the
// choice of the channel's kind.

#include <memory>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

class ChannelAbstractViewController : public BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 20;

  ChannelAbstractViewController() = default;
  ~ChannelAbstractViewController() override;

  void viewDidLoad() override;
  void channelAbstractStartUI();
  void channelAbstractLoadData();
  // The button's state from the conditions: off at the first one not met.
  void asdasdasd();
  void createButtonAction();

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool shouldHighlightRow(ui::TableView&, const ui::IndexPath&) override { return false; }

  const base::Json& conditions() const { return conditions_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& createButton() const { return createButton_; }

 private:
  std::weak_ptr<ChannelAbstractViewController> weakSelf();
  void setButtonEnabled(bool enabled);

  base::Json conditions_ = base::Json::array();
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> createButton_;
};
