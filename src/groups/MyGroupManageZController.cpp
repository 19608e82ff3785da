/*
 * Shows a menu in two sections and opens the screen for the chosen task. rowTitle is the centre of
 * it: cellForRow displays its text, and didSelectRow asks for the same text again and picks the
 * screen by comparing it. The role in shiptypeCount_ decides which rows the second section has.
 * The group's id, type and role come from the setters and are handed on to the screens that need
 * them.
 */
#include "groups/MyGroupManageZController.h"

#include "app/GameCommon.h"
#include "groups/GroupInfoEditViewController.h"
#include "groups/GroupNoticeAndGroupMembersSelectController.h"
#include "groups/MemberEditViewController.h"
#include "groups/NewInvitationViewController.h"
#include "groups/RemoveGroupMemberController.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace {

// The rows of the second section, by role.
constexpr const char* kManageAdministratorRows[] = {"编辑群资料", "移除群成员", "邀请加入群"};
// These texts also serve as keys: didSelectRow compares them literally, so a changed title must be
// changed there too. The lengths, 3 and 5, are repeated in numberOfRows.
constexpr const char* kManageOwnerRows[] = {"编辑群资料", "转移群权限", "移除群成员", "设置群管理",
                                            "邀请加入群"};

}  // namespace

MyGroupManageZController::~MyGroupManageZController() {
  // The table keeps plain pointers to this page and can be held by others through tableView(), so
  // they are cleared before the page goes.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void MyGroupManageZController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("管理群", true);
  const ui::Size screen = ui::Screen::main().bounds().size;
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setShowsHorizontalScrollIndicator(false);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);
}

// Any position outside the menu gives an empty string, which didSelectRow treats as no action. The
// same position can mean different tasks: row 1 of section 1 is "移除群成员" for an administrator and
// "转移群权限" for an owner. Negative rows are refused before the array is indexed.
std::string MyGroupManageZController::rowTitle(int64_t section, int64_t row) const {
  if (section == 0) return row == 0 ? "群发助手" : "";
  if (section != 1 || row < 0) return "";
  if (isAdministrator())
    return row < static_cast<int64_t>(std::size(kManageAdministratorRows))
               ? kManageAdministratorRows[row]
               : "";
  return row < static_cast<int64_t>(std::size(kManageOwnerRows)) ? kManageOwnerRows[row] : "";
}

int64_t MyGroupManageZController::numberOfSections(ui::TableView&) { return 2; }

int64_t MyGroupManageZController::numberOfRows(ui::TableView&, int64_t section) {
  if (section == 0) return 1;
  // Has to equal the length of the role's array: a larger number would show blank rows, a smaller
  // one would hide the last tasks.
  if (section == 1) return isAdministrator() ? 3 : 5;
  return 0;
}

double MyGroupManageZController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

// Gives both sections a plain grey strip above them; its height is the one heightForHeader
// reports.
std::shared_ptr<ui::View> MyGroupManageZController::viewForHeader(ui::TableView&, int64_t) {
  auto header = std::make_shared<ui::View>(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), kHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return header;
}

double MyGroupManageZController::heightForHeader(ui::TableView&, int64_t) { return kHeaderHeight; }

std::optional<std::string> MyGroupManageZController::titleForHeader(ui::TableView&, int64_t) {
  return std::nullopt;
}

std::shared_ptr<ui::TableViewCell> MyGroupManageZController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // One identifier serves all rows because they differ only in their text. Font, arrow and
  // separator are set once, when the cell is made; adding the line on each reuse would stack
  // copies. The line fills the last half point of the row, from 39.5 to 40.
  auto cell = tableView.dequeueReusableCell("manageCell");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "manageCell");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(ui::Font::systemFont(14));
    cell->textLabel()->setTextColor(ui::Color::black());
    auto line = std::make_shared<ui::View>(ui::Rect::make(
        0, kRowHeight - 0.5, ui::Screen::main().bounds().width(), 0.5));
    line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
    cell->contentView()->addSubview(line);
  }
  cell->textLabel()->setText(rowTitle(indexPath.section, indexPath.row));
  return cell;
}

// Both tasks share one member screen, told apart by the action number, which is passed on
// unchecked along with the viewer's role.
void MyGroupManageZController::managerGroup(int64_t action) {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto members = std::make_shared<MemberEditViewController>();
  members->setGroupId(groupid_);
  members->setShiptype(shiptypeCount_);
  members->setGroupActionCount(action);
  navigation->pushViewController(members, true);
}

void MyGroupManageZController::didSelectRow(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  auto* navigation = navigationController();
  if (!navigation) return;
  // Worked out from the role at the time of the tap. If the role changes while the menu is on
  // screen, the table must be reloaded, or a tap may open a task other than the one shown.
  const std::string title = rowTitle(indexPath.section, indexPath.row);
  std::shared_ptr<ui::ViewController> next;
  if (title == "群发助手") {
    auto picker = std::make_shared<GroupNoticeAndGroupMembersSelectController>();
    picker->setGroupId(groupid_);
    next = picker;
  } else if (title == "编辑群资料") {
    auto editor = std::make_shared<GroupInfoEditViewController>();
    editor->setGroupId(groupid_);
    editor->setGroupType(groupType_);
    next = editor;
  } else if (title == "移除群成员") {
    auto removal = std::make_shared<RemoveGroupMemberController>();
    removal->setGroupId(groupid_);
    next = removal;
  } else if (title == "邀请加入群") {
    auto invitation = std::make_shared<NewInvitationViewController>();
    invitation->setGroupId(GameCommon::getNewStringWithId(groupid_));
    next = invitation;
  } else if (title == "转移群权限") {
    // managerGroup does its own push, so this branch and the next return before the common one
    // below.
    managerGroup(1);
    return;
  } else if (title == "设置群管理") {
    managerGroup(2);
    return;
  }
  // Stays null for a title that matches no task, and then nothing opens.
  if (next) navigation->pushViewController(next, true);
}
