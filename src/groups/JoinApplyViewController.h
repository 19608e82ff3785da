#pragma once
// The group notifications page: the group notices kept on the device, newest first, with the
// answers to join applications (accept, reject, ignore), deleting by swipe and clearing all.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "groups/BaseGroupMsgCell.h"
#include "groups/CreateGroupMsgCell.h"
#include "groups/JoinApplyCell.h"
#include "ui/TableView.h"

class JoinApplyViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public GroupImageDeleGate,
                                public DetailDeleGate,
                                public CreateGroupDetailDeleGate {
 public:
  static constexpr int64_t kClearAlertTag = 345;
  // The server's answers for an application answered before: accepted, rejected.
  static constexpr const char* kAnsweredAccepted = "100069";
  static constexpr const char* kAnsweredRejected = "100084";

  ~JoinApplyViewController() override;

  void viewDidLoad() override;

  void getJoinGroupMsg();
  void refreMsgList(const base::Notification& note);
  void cleanBtnClick(ui::Control* sender);
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // Answers a pending application: "1" accept, "2" reject.
  void msgEdit(const base::JsonRef& notice, const std::string& state);
  // Settles the notice and every pending one of the same user, kind and group.
  void changState(const base::JsonRef& notice, const std::string& state);
  static std::string getSuccessMsg(const std::string& state);

  void agreeMsg(JoinApplyCell& cell) override;
  void desAgreeMsg(JoinApplyCell& cell) override;
  void ignoreMsg(JoinApplyCell& cell) override;
  void userInfoClick(JoinApplyCell& cell) override;
  void groupImageClick(BaseGroupMsgCell& cell) override;
  void inviteClick(CreateGroupMsgCell& cell) override;
  void skillClick(CreateGroupMsgCell& cell) override;
  void detailClick(CreateGroupMsgCell& cell) override;
  void chatClick(CreateGroupMsgCell& cell) override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;

  // The notices shown, each shared with the row that shows it.
  const std::vector<base::JsonRef>& m_applyArray() const { return m_applyArray_; }
  const std::shared_ptr<ui::TableView>& m_ApplyTableView() const { return m_ApplyTableView_; }

 private:
  base::JsonRef noticeAt(int64_t row) const;
  void openGroupPage(const std::string& groupId);
  void openGroupChat(const std::string& groupId);

  std::vector<base::JsonRef> m_applyArray_;
  std::shared_ptr<ui::TableView> m_ApplyTableView_;
  std::vector<base::NotificationCenter::Token> tokens_;
};
