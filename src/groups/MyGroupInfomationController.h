#pragma once
// The information page of one group as the signed-in user sees it: the group's header, its rows
// (type, level, own nickname, members, introduction, what members play, message setting,
// creation date) and, by the user's role and the group's state, leaving, dissolving, reporting,
// managing, entering the chat, applying to join and withdrawing an application.

#include <cstdint>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "groups/ChangeMyNickNameAtGroupController.h"
#include "groups/GroupInfoPage.h"

namespace ui {
class ActionSheetDelegate;
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class MyGroupInfomationController : public GroupInfoPage,
                                    public ChangeMyNickNameAtGroupControllerDelegate {
 public:
  // Tags of the bottom bar, the owner's and the others' action sheets and of the alerts (the
  // withdrawing alert's is the base's).
  static constexpr int64_t kBottomBarTag = 1000;
  static constexpr int64_t kOwnerSheetTag = 100002;
  static constexpr int64_t kMemberSheetTag = 100001;
  static constexpr int64_t kDissolveAlertTag = 678;
  static constexpr int64_t kLeaveAlertTag = 345;
  static constexpr int64_t kMessageSettingAlertTag = 1002;

  MyGroupInfomationController();
  ~MyGroupInfomationController() override;

  // Opened from the group's own chat: no bottom bar, and members keep the full list height.
  bool isChatPage() const { return isChatPage_; }
  void setIsChatPage(bool chatPage) { isChatPage_ = chatPage; }

  void viewDidLoad() override;

  // Reloads the group ("refelsh_groupInfo_tq", and the group editor's delegate call).
  void refreshNet(const base::Notification& note);
  void refreshGroupInfo();
  // A stored group notice ("joinGroupMessage"): one telling that the user's role in this group
  // changed reloads the group.
  void roleChanged(const base::Notification& note);
  // The group cache fetched a group anew ("groupInfoUpdatedSuccess"): this one, whose name,
  // pictures or introduction may have changed, is loaded again.
  void groupFetched(const base::Notification& note);
  // A stored line ("newMessageReceived"): one of a member joining or leaving this group reloads
  // it (its member count and heads).
  void membersChanged(const base::Notification& note);
  void changeNickName(const std::string& nickName) override;

  // Actions of the controls.
  void didLeaveBtnAction(ui::Control* sender);
  void didEditBtnAction(ui::Control* sender);
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // The message setting's text, and the bottom bar by role.
  void setSettingMsg(const std::string& text);
  void setViewState(int64_t setting);
  void initBottomView(int64_t shipType) override;
  void buildbelowbutotnWithArray(int64_t kind) override;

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
  const std::shared_ptr<ui::Button>& manageButton() const { return manageButton_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
  const std::shared_ptr<ui::Label>& settingLabel() const { return settingLabel_; }
  const std::shared_ptr<ui::Label>& nickNameLabel() const { return nickNameLabel_; }

 protected:
  void showOwnParts() override;

 private:
  std::weak_ptr<MyGroupInfomationController> weakPage();
  void buildManageButton();
  void buildSharedLabels();
  void dissolveGroup();
  void leaveGroup();
  void openNickNameEditor();
  void openMessageSetting();
  void chooseMessageSetting(int64_t buttonIndex, const std::string& title);
  std::shared_ptr<ui::TableViewCell> plainCell(ui::TableView& tableView,
                                               const std::string& identifier);
  void fillTypeRow(ui::TableViewCell& cell);
  void fillSmartInviteRow(ui::TableViewCell& cell);
  void fillLevelRow(ui::TableViewCell& cell);
  void fillNickNameRow(ui::TableViewCell& cell);
  void fillMembersRow(ui::TableViewCell& cell);
  void addSeparator(ui::View& content, double y);

  bool isChatPage_ = false;

  std::shared_ptr<ui::Button> manageButton_;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::Label> settingLabel_;
  std::shared_ptr<ui::Label> settingTitleLabel_;
  std::shared_ptr<ui::Label> nickNameTitleLabel_;
  std::shared_ptr<ui::Label> membersTitleLabel_;
  std::shared_ptr<ui::Label> playingTitleLabel_;
  std::shared_ptr<ui::Label> nickNameLabel_;
  std::shared_ptr<ui::ActionSheetDelegate> sheetDelegate_;
  base::NotificationCenter::Token refreshToken_ = 0;
  base::NotificationCenter::Token roleToken_ = 0;
  base::NotificationCenter::Token fetchedToken_ = 0;
  base::NotificationCenter::Token membersToken_ = 0;
};
