#pragma once
// The group's member management: the owner hands the group over to an administrator, appoints
// and dismisses administrators, and the owner or an administrator removes members. The members
// come in the server's sections ("群主", "管理员", "群成员"); a tap on a member becomes a
// confirmation and one request.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "groups/MemberEditCell.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

class MemberEditViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public MemberEditCellDelegate {
 public:
  // What the screen is for (groupAction).
  enum class Mode { Removal = 0, Administrators = 1, HandOver = 2 };
  static constexpr int64_t kHandOverAlertTag = 1001;
  static constexpr int64_t kDismissAlertTag = 1002;
  static constexpr int64_t kAppointAlertTag = 1003;
  static constexpr int64_t kRemoveAlertTag = 1004;
  static constexpr int64_t kNoAdministratorAlertTag = 1005;

  ~MemberEditViewController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  // The viewer's role: 0 owner, 1 administrator; a hand-over sets the new one.
  int64_t shiptype() const { return shiptype_; }
  void setShiptype(int64_t shiptype) { shiptype_ = shiptype; }
  // 1 hand the group over, 2 administrators, anything else member removal.
  int64_t groupActionCount() const { return groupActionCount_; }
  void setGroupActionCount(int64_t count) { groupActionCount_ = count; }
  Mode groupAction() const;
  std::string modeTitle() const;

  void viewDidLoad() override;

  void getNearByDataByNet(bool showOverlay);
  void getArray(const std::vector<base::JsonRef>& sections);
  static std::string getGroupNickName(const base::Json& member);
  static std::string headPlaceholderImage(const std::string& gender);
  static std::string genderImage(const std::string& gender);

  void clickTransferGroup();
  void cancleMaster();
  void setMaster();
  void deleteMember();
  void editIdentityForNetWithDic(const std::string& groupId, const std::string& memberUserId);
  void editIdentityForNetWithUserid(const std::string& userId, const std::string& type);
  void removeGroupMember(const std::string& groupId, const std::string& memberUserId);
  void removeMemberByUserId(const std::string& userId);
  void goUserInfoPage(const ui::IndexPath& indexPath);
  void toUserInfoAction(const std::string& userId);
  void showErrorMsg(const base::Json& failure) override;

  void headOnClickWithCell(MemberEditCell& cell) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::optional<std::string> titleForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  // The sections the table shows in the current mode.
  const std::vector<base::JsonRef>& shownSections() const;
  bool hasAdministrators() const { return hasAdministrators_; }

 private:
  std::weak_ptr<MemberEditViewController> weakSelf();
  void showConfirm(int64_t tag, const std::string& message);
  // The member at the index path of a list, or null.
  static base::Json* memberIn(const std::vector<base::JsonRef>& sections,
                              const ui::IndexPath& indexPath);
  void afterHandOver(int64_t role);

  std::string groupId_;
  int64_t shiptype_ = 2;
  int64_t groupActionCount_ = 0;
  bool hasAdministrators_ = false;
  std::vector<base::JsonRef> allSections_;
  std::vector<base::JsonRef> handOverSections_;
  std::vector<base::JsonRef> ownerRemovalSections_;
  std::vector<base::JsonRef> administratorRemovalSections_;
  base::Json tappedMember_;
  ui::IndexPath tappedRow_;
  std::shared_ptr<ui::TableView> tableView_;
};
