#pragma once
// A collection channel: its banners over the list of its sub-channels ("798"), each opened by
// its own type. It offers no publishing; the bottom bar only follows the collection, and goes
// away (the list reaching the screen's bottom) while the user follows it.

#include <memory>
#include <string>

#include "base/Json.h"
#include "channels/BannerCell.h"
#include "ui/TableView.h"
#include "channels/base/BaseChannelContentController.h"

namespace ui {
class Label;
}

class ZVSonChannelViewController : public BaseChannelContentController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public BannerCellDelegate {
 public:
  static constexpr const char* kEmptyText = "没有相关频道";

  ~ZVSonChannelViewController() override;

  void viewDidLoad() override;
  void registeredNotification();
  void ctreateTableView();
  // Banners, then (with a current character) the sub-channels.
  void anayze();
  void requestBanner(const std::string& gameId, const std::string& channelId);
  void headerRefreshing() override { anayze(); }
  void baseViewReloadData() override { anayze(); }
  void actionChannelInfo(base::Json& channelInfo);
  void onClickBannerWithIndex(BannerCell& cell, const base::Json& bannerInfo) override;
  void actionBannerInfo(const base::Json& bannerInfo);
  // Marks the sub-channel as not followed; its row stays.
  void removeChannelFromList(const std::string& channelId);
  void detailEmtyView();
  void createEmtyView();
  void referBottomView() override;

  int64_t numberOfSections(ui::TableView& tableView) override { return 2; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 0; }
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 0; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& mytableView() const { return mytableView_; }
  const base::Json& banners() const { return banners_; }
  const base::Json& m_resultArray2() const { return m_resultArray2_; }
  const std::shared_ptr<ui::View>& eView() const { return eView_; }
  const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }

 protected:
  void cancelAttentionChannelSuccessfulNotification(const std::string& channelId) override;

 private:
  std::weak_ptr<ZVSonChannelViewController> weakSon();

  std::shared_ptr<ui::TableView> mytableView_;
  base::Json banners_;
  base::Json m_resultArray2_ = base::Json::array();
  std::shared_ptr<ui::View> eView_;
  std::shared_ptr<ui::Label> msgLabel_;
};
