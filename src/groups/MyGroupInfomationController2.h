#pragma once
// The information page of a group seen from outside its chat (from notices, lists, searches):
// the group's header and rows, and one action for the viewer: the group chat for a member,
// applying to join for anybody else, withdrawing a pending application.

#include <cstdint>
#include <memory>
#include <string>

#include "app/BaseViewController.h"
#include "base/Json.h"
#include "groups/GroupInfomationJsCell.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class MyGroupInfomationController2 : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public GroupInfoCellDelegate {
 public:
  static constexpr int64_t kWithdrawAlertTag = 777;
  // Bottom bar kinds: enter the chat, withdraw the application, apply to join.
  static constexpr int64_t kBarChat = 1;
  static constexpr int64_t kBarWithdraw = 2;
  static constexpr int64_t kBarApply = 3;

  ~MyGroupInfomationController2() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  int64_t shiptypeCount() const { return shiptypeCount_; }
  void setShiptypeCount(int64_t count) { shiptypeCount_ = count; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void getInfoWithNet();
  void setBackgroundImage(const std::string& groupType);
  void setGroupImage(const std::string& imageKey, const std::string& groupId);
  void initBottomView(int64_t shipType);
  void buildbelowbutotnWithArray(int64_t kind);
  void didClickGroup(ui::Control* sender);
  void chexiaoGroup(ui::Control* sender);
  void chexiaogroup();
  void enterMembersPage(ui::Control* sender);
  void seeLv(ui::Control* sender);
  void bigImgWithCircle(GroupInfomationJsCell& cell, int32_t index) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const base::Json& groupDict() const { return groupDict_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& groupNumberLabel() const { return groupNumberLabel_; }
  const std::shared_ptr<ui::View>& bottomBar() const { return bottomBar_; }
  // The control a tap on the bar reaches: the inner button of the chat bar, else the bar.
  const std::shared_ptr<ui::Button>& bottomButton() const { return bottomButton_; }
  int64_t bottomKind() const { return bottomKind_; }
  const std::string& headerImageName() const { return headerImageName_; }

 private:
  std::weak_ptr<MyGroupInfomationController2> weakPage();
  void showGroup(const base::Json& group);
  bool hasGuild() const;
  // Section 0's row kind: 0 type, 1 smart invite, 2 status, 3 members, 4 introduction.
  int64_t rowKind(int64_t row) const;
  void fillIntroduction(GroupInfomationJsCell& cell);
  double introductionHeight();

  std::string groupId_;
  int64_t shiptypeCount_ = 0;
  base::Json groupDict_ = base::Json::object();
  base::Json playingList_ = base::Json::array();
  std::string headerImageName_;
  int64_t bottomKind_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> headerView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> groupNumberLabel_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ui::Button> bottomButton_;
  std::shared_ptr<ui::AlertView> withdrawAlert_;
};
