#pragma once
// The information page of one group as the signed-in user sees it: the group's header, its rows
// (type, level, own nickname, members, introduction, what members play, message setting,
// creation date) and, by the user's role and the group's state, leaving, dissolving, reporting,
// managing, entering the chat, applying to join and withdrawing an application.

#include <cstdint>
#include <memory>
#include <string>

#include "app/BaseViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "groups/ChangeMyNickNameAtGroupController.h"
#include "groups/GroupInfomationJsCell.h"
#include "ui/TableView.h"

namespace ui {
class ActionSheetDelegate;
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class MyGroupInfomationController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public GroupInfoCellDelegate,
                                    public ChangeMyNickNameAtGroupControllerDelegate {
 public:
  // Tags of the bottom bar, the owner's and the others' action sheets and of the alerts.
  static constexpr int64_t kBottomBarTag = 1000;
  static constexpr int64_t kOwnerSheetTag = 100002;
  static constexpr int64_t kMemberSheetTag = 100001;
  static constexpr int64_t kDissolveAlertTag = 678;
  static constexpr int64_t kLeaveAlertTag = 345;
  static constexpr int64_t kWithdrawAlertTag = 777;
  static constexpr int64_t kMessageSettingAlertTag = 1002;
  // Bottom bar kinds: enter the chat, withdraw the application, apply to join.
  static constexpr int64_t kBarChat = 1;
  static constexpr int64_t kBarWithdraw = 2;
  static constexpr int64_t kBarApply = 3;

  MyGroupInfomationController();
  ~MyGroupInfomationController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  // Opened from the group's own chat: no bottom bar, and members keep the full list height.
  bool isChatPage() const { return isChatPage_; }
  void setIsChatPage(bool chatPage) { isChatPage_ = chatPage; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Reloads the group ("refelsh_groupInfo_tq", and the group editor's delegate call).
  void refreshNet(const base::Notification& note);
  void refreshGroupInfo();
  void changeNickName(const std::string& nickName) override;
  void bigImgWithCircle(GroupInfomationJsCell& cell, int32_t index) override;

  // Actions of the controls.
  void didLeaveBtnAction(ui::Control* sender);
  void didEditBtnAction(ui::Control* sender);
  void didClickGroup(ui::Control* sender);
  void chexiaoGroup(ui::Control* sender);
  void enterMembersPage(ui::Control* sender);
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // The header picture by group type, the head picture with the group number, the message
  // setting's text, and the bottom bar by role.
  void setBackgroundImage(const std::string& groupType);
  void setGroupImage(const std::string& imageKey, const std::string& groupId);
  void setSettingMsg(const std::string& text);
  void setViewState(int64_t setting);
  void initBottomView(int64_t shipType);
  void buildbelowbutotnWithArray(int64_t kind);

  // The text of a message setting: 0 "接收消息并提醒", 1 "屏蔽群消息", 2 "接收消息但不提醒".
  static std::string messageSettingText(int64_t setting);

  // Table.
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForFooter(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // What the page shows, for its owner and its tests.
  const base::Json& groupDict() const { return groupDict_; }
  int64_t shiptypeCount() const { return shiptypeCount_; }
  const base::Json& playingList() const { return playingList_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ImageView>& headerImageView() const { return headerView_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& groupNumberLabel() const { return groupNumberLabel_; }
  const std::shared_ptr<ui::Button>& manageButton() const { return manageButton_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
  const std::shared_ptr<ui::Label>& settingLabel() const { return settingLabel_; }
  const std::shared_ptr<ui::Label>& nickNameLabel() const { return nickNameLabel_; }
  // The bottom bar (tag 1000) and its button; null before the first bar is built.
  const std::shared_ptr<ui::View>& bottomBar() const { return bottomBar_; }
  const std::shared_ptr<ui::Button>& bottomButton() const { return bottomButton_; }
  int64_t bottomKind() const { return bottomKind_; }
  const std::string& headerImageName() const { return headerImageName_; }

 private:
  std::weak_ptr<MyGroupInfomationController> weakPage();
  void buildHeader();
  void buildSharedLabels();
  void loadGroup();
  void showGroup(const base::Json& group);
  void applyState();
  void dissolveGroup();
  void leaveGroup();
  void withdrawApplication();
  void openSearchByType();
  void openLevelPage();
  void openNickNameEditor();
  void openMembersList();
  void openMessageSetting();
  void chooseMessageSetting(int64_t buttonIndex, const std::string& title);
  bool hasGuild() const;
  // Section 0's row kind at a row: 0 type, 1 smart invite, 2 level, 3 nickname, 4 members,
  // 5 introduction.
  int64_t rowKind(int64_t row) const;
  std::shared_ptr<ui::TableViewCell> plainCell(ui::TableView& tableView,
                                               const std::string& identifier);
  void fillTypeRow(ui::TableViewCell& cell);
  void fillSmartInviteRow(ui::TableViewCell& cell);
  void fillLevelRow(ui::TableViewCell& cell);
  void fillNickNameRow(ui::TableViewCell& cell);
  void fillMembersRow(ui::TableViewCell& cell);
  void fillIntroductionRow(GroupInfomationJsCell& cell);
  double introductionHeight();
  void addSeparator(ui::View& content, double y);

  std::string groupId_;
  bool isChatPage_ = false;
  base::Json groupDict_ = base::Json::object();
  int64_t shiptypeCount_ = 0;
  base::Json playingList_ = base::Json::array();
  std::string headerImageName_;
  int64_t bottomKind_ = 0;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> headerView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> groupNumberLabel_;
  std::shared_ptr<ui::Button> manageButton_;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::Label> settingLabel_;
  std::shared_ptr<ui::Label> settingTitleLabel_;
  std::shared_ptr<ui::Label> nickNameTitleLabel_;
  std::shared_ptr<ui::Label> membersTitleLabel_;
  std::shared_ptr<ui::Label> playingTitleLabel_;
  std::shared_ptr<ui::Label> nickNameLabel_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ui::Button> bottomButton_;
  std::shared_ptr<ui::AlertView> withdrawAlert_;
  std::shared_ptr<ui::ActionSheetDelegate> sheetDelegate_;
  base::NotificationCenter::Token refreshToken_ = 0;
};
