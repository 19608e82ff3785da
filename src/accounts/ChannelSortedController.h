#pragma once
// The ranking of one game's public accounts by the subscriptions of the last seven days ("358"):
// gold, silver and bronze on the first three rows, a pull-down asks again for twenty more than
// are shown, and a row opens its account.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class ChannelSortedController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "公众号排行";
  static constexpr const char* kFooterText = "七天内订阅数决定排名";
  static constexpr int64_t kPageSize = 20;

  ~ChannelSortedController() override;

  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string gameId) { gameId_ = std::move(gameId); }
  // Kept for the opener; the screen does not read it.
  const std::string& channelId() const { return channelId_; }
  void setChannelId(std::string channelId) { channelId_ = std::move(channelId); }
  const base::Json& iDataSouce() const { return iDataSouce_; }

  void viewDidLoad() override;
  void setupTabView();
  void getDataFromNet(bool refresh);
  void headerRefreshing() override { getDataFromNet(true); }

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& m_tabView() const { return m_tabView_; }

 private:
  std::weak_ptr<ChannelSortedController> weakRanking();

  std::string gameId_;
  std::string channelId_;
  base::Json iDataSouce_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_tabView_;
};
