#pragma once
// The nearby check-in channel (type 4): the users with a check-in near the user, page by page
// ("793"), and the mood panel behind the bottom bar's "打卡" button that checks in ("792").
// Men (own gender "0") cannot check in. The top-bar button opens the nearby players list.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "discover/nearby/NearTypeView.h"
#include "ui/TableView.h"
#include "channels/base/BaseChannelContentController.h"

class NearPersonViewController : public BaseChannelContentController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public NearDelegate {
 public:
  static constexpr const char* kCellIdentifier = "cell";
  static constexpr double kPanelDuration = 0.2;
  static constexpr const char* kNoMoreText = "没有更多数据";

  ~NearPersonViewController() override;

  void viewDidLoad() override;
  // Request "793" for the page.
  void Datarequest(int64_t pageIndex);
  void headerRefreshing() override;
  void footerRefreshing() override;
  void baseViewReloadData() override;
  void referBottomView() override;
  // Opens the nearby players list.
  void rButtonAction(ui::Control& sender);
  // The bar's "打卡": opens the mood panel.
  void channelDetailCreateContent(ChannelContentBottomView& bottomView) override;
  void handleSingleTapFromSuccess(ui::GestureRecognizer& recognizer) override;
  void okButtonClickSuccess(ui::Button& button) override;
  // Closes the mood panel.
  void animation();
  // The first three items of a comma-separated text.
  static std::vector<std::string> interception(const std::string& text);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& NearTableView() const { return NearTableView_; }
  const base::Json& dataDic() const { return dataDic_; }
  int64_t page() const { return page_; }
  const std::shared_ptr<NearTypeView>& typeview() const { return typeview_; }
  const std::shared_ptr<ui::Button>& nearbyButton() const { return nearbyButton_; }

 private:
  std::weak_ptr<NearPersonViewController> weakNear();
  void endRefreshing();

  std::shared_ptr<ui::TableView> NearTableView_;
  base::Json dataDic_ = base::Json::array();
  int64_t page_ = 0;
  std::shared_ptr<NearTypeView> typeview_;
  std::shared_ptr<ui::Button> nearbyButton_;
};
