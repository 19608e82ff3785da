#pragma once
// The management menu of one channel: a head band in the theme colour, "编辑频道信息" that opens
// the channel edit screen with the channel's record, and two help rows that open the product's
// site, each under its own title.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class ManagerChannelController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr const char* kDefaultHelpAddress = "https://www.zorvi.cn/";

  ManagerChannelController() = default;
  ~ManagerChannelController() override;

  // The address the help rows open (the product's site by default).
  static const std::string& helpAddress();
  static void setHelpAddress(std::string address);

  const base::Json& channelInfo() const { return channelInfo_; }
  void setChannelInfo(base::Json info) { channelInfo_ = std::move(info); }

  void viewDidLoad() override;

  int64_t numberOfSections(ui::TableView& tableView) override { return 3; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  bool shouldHighlightRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }

 private:
  base::Json channelInfo_;
  std::shared_ptr<ui::TableView> m_tableView_;
};
