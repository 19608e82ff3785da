#pragma once
// The information screen of one channel ("789"): how many follow it and its latest three members
// ("全部" opens all of them), the owner, the introduction and the tags. A member leaves the
// channel, the owner deletes it after typing "我要删除" ("757"), and the owner opens its editing.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "channels/ChannelAttentionCell.h"
#include "ui/AttributedString.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

class ChannelInfoController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ChannelAttentionCellDelegate {
 public:
  static constexpr int64_t kDeleteAlertTag = 999;
  static constexpr const char* kDeleteWord = "我要删除";
  static constexpr size_t kShownMembers = 3;
  // The least height of an information row's value, one line of its title.
  static constexpr double kMinTextHeight = 14;
  // The owner's row that opens the channel's management menu.
  static constexpr const char* kManageRowTitle = "管理频道";

  ~ChannelInfoController() override;

  void setChannelId(const std::string& id) { channelId = id; }
  void viewDidLoad() override;
  void channelInfoViewLoadData();
  void setCHannelInfoToView(const base::Json& info);
  static base::Json createChannelInfo(const std::string& title, const std::string& intro, const std::string& isOnclick);
  // " #a #b" for the tags a and b.
  static std::string tagText(const base::Json& tags);
  void rightButtonAction();
  void zoomInAction();
  void attentionChannel(ChannelAttentionCell& cell) override;
  using BaseViewController::clickedButtonAtIndex;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void removeChannelByChannelId(const std::string& id, std::function<void()> success);

  int64_t numberOfSections(ui::TableView& tableView) override { return 2; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 0; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::string channelId;

  const base::Json& m_dic() const { return m_dic_; }
  const base::Json& m_infoArray() const { return m_infoArray_; }
  const base::Json& m_memberArray() const { return m_memberArray_; }
  const ui::AttributedString& headStr() const { return headStr_; }
  const std::shared_ptr<ui::Button>& editButton() const { return rightButton_; }
  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }

 private:
  std::weak_ptr<ChannelInfoController> weakInfo();
  bool isOwner() const;
  // The leave or delete went through: the last row goes, the screen hears it and leaves.
  void channelLeft(const std::string& message, bool toRoot);
  double introHeight(const base::Json& row) const;
  // Whether the information row at `row` (from the fourth on) is the one of that title.
  bool isInfoRowTitled(int64_t row, const char* title) const;

  base::Json m_dic_ = base::Json::object();
  base::Json m_infoArray_ = base::Json::array();
  base::Json m_memberArray_ = base::Json::array();
  ui::AttributedString headStr_;
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::TableView> m_tableView_;
};
