/*
 * Declares a screen that is its own table's data source and delegate and also takes the answer of
 * its filter sheet. The private fields hold the request's inputs and the sections received, and
 * the table callbacks draw from those sections. The channel id and the title have to be set before
 * the view loads, since viewDidLoad uses both.
 */
#pragma once
// All members of a channel ("763") in the sections the server gives, filtered by gender ("只看男",
// "只看女", "看全部"), the members' section paged from its last member. A row opens the member's
// page.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

class ChannelMemberViewController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::ActionSheetDelegate {
 public:
  ~ChannelMemberViewController() override;

  void setChannelId(const std::string& id) { channelId_ = id; }
  void setTitleStr(const std::string& title) { titleStr_ = title; }
  const std::string& channelId() const { return channelId_; }
  const std::string& titleStr() const { return titleStr_; }

  void viewDidLoad() override;
  void channelMembersStartUI();
  // Loads without the HUD; the form with a flag lets the caller choose.
  void channelMemberLoadData() { channelMemberLoadData(true); }
  void channelMemberLoadData(bool quiet);
  void channelMembersRightButtonAction();
  using BaseViewController::clickedButtonAtIndex;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  void baseViewReloadData() override;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Matches the cell's fixed layout: a 60-point picture with 10 points above and below.
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return 80; }
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 28; }
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 0; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::string& gender() const { return gender_; }
  const std::string& lastResultId() const { return lastResultId_; }
  const base::Json& m_dataArray() const { return m_dataArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& filterButton() const { return filterButton_; }

 private:
  std::weak_ptr<ChannelMemberViewController> weakMembers();
  base::Json memberAt(const ui::IndexPath& indexPath) const;

  std::string channelId_;
  std::string titleStr_;
  // The filter sent with each request: "0" men, "1" women, "2" everyone.
  std::string gender_ = "2";
  // The subscriberInfoId of the last member shown when a further page is asked for; empty means
  // the first page.
  std::string lastResultId_;
  // One entry per section, each an object with a "name" and a "list" of members. Later pages join
  // the list at index 1.
  base::Json m_dataArray_ = base::Json::array();
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> filterButton_;
  std::shared_ptr<ui::ActionSheet> sheet_;
};
