// The group page's list: four sections (the group, what members play, the message setting, the
// creation date), their rows and heights, and where a tap on a row leads.

#include "app/GameCommon.h"
#include "groups/ChangeMyNickNameAtGroupController.h"
#include "groups/GroupInfoRows.h"
#include "groups/GroupMembersArePlayingCell.h"
#include "groups/MyGroupInfomationController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "profile/views/UserRegistTimeCell.h"

namespace {

// Section 0's rows.
enum GroupPageRow : int64_t {
  // The kinds are matched against rowKind's result, not against the row's index, so a new or moved
  // row has to be reflected there as well as in the row count, heights, cells and taps.
  kGroupPageTypeRow = 0,
  kGroupPageInviteRow = 1,
  kGroupPageLevelRow = 2,
  kGroupPageNickNameRow = 3,
  kGroupPageMembersRow = 4,
  kGroupPageIntroductionRow = 5,
};

}  // namespace

int64_t MyGroupInfomationController::numberOfSections(ui::TableView&) { return 4; }

int64_t MyGroupInfomationController::numberOfRows(ui::TableView&, int64_t section) {
  // Six kinds exist, but a group without a guild shows five of them. Each other section is a
  // single row.
  if (section == 0) return hasGuild() ? 6 : 5;
  return 1;
}

// Must name the same sections as viewForFooter, or a strip would get no room or a gap no strip.
// When nobody plays, section 1's row is 0 high and the two strips meet as one band of 15 points.
double MyGroupInfomationController::heightForFooter(ui::TableView&, int64_t section) {
  return section == 0 || section == 1 ? 7.5 : 0;
}

std::shared_ptr<ui::View> MyGroupInfomationController::viewForFooter(ui::TableView&,
                                                                     int64_t section) {
  return section == 0 || section == 1 ? sectionStrip() : nullptr;
}

double MyGroupInfomationController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      switch (rowKind(indexPath.row)) {
        case kGroupPageMembersRow: return 60;
        case kGroupPageIntroductionRow: return introductionHeight();
        default: return 40;
      }
    // The section keeps its row and hides it by height, so numberOfRows needn't know about the
    // playing list. A value that isn't an array counts as nothing to show.
    case 1: return playingList_.is_array() && !playingList_.empty() ? 73 : 0;
    case 2: return 40;
    default: return 29;
  }
}

// Takes a cell from the table's reuse pool or makes one, and sets its style again either way. It
// doesn't empty the content view: the callers must clear it before adding their own views.
std::shared_ptr<ui::TableViewCell> MyGroupInfomationController::plainCell(
    ui::TableView& tableView, const std::string& identifier) {
  auto cell = tableView.dequeueReusableCell(identifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::whiteColor());
  return cell;
}

void MyGroupInfomationController::addSeparator(ui::View& content, double y) {
  GroupInfoRows::addSeparator(content, y);
}

std::shared_ptr<ui::TableViewCell> MyGroupInfomationController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    const int64_t kind = rowKind(indexPath.row);
    if (kind == kGroupPageIntroductionRow) return introductionCell(tableView);
    // The kind is part of the identifier, so that cells are reused only among rows of the same
    // kind.
    auto cell = plainCell(tableView, "groupRow" + std::to_string(kind));
    cell->setAccessoryType(kind == kGroupPageInviteRow
                               ? ui::TableViewCellAccessoryType::None
                               : ui::TableViewCellAccessoryType::DisclosureIndicator);
    switch (kind) {
      case kGroupPageTypeRow: fillTypeRow(*cell); break;
      case kGroupPageInviteRow: fillSmartInviteRow(*cell); break;
      case kGroupPageLevelRow: fillLevelRow(*cell); break;
      case kGroupPageNickNameRow: fillNickNameRow(*cell); break;
      // This is the members row; the introduction returned above, before a plain cell was asked
      // for.
      default: fillMembersRow(*cell); break;
    }
    return cell;
  }
  if (indexPath.section == 1) {
    auto cell = playingCell(tableView);
    // The title is a label the page keeps, so the same view is added each time instead of a new
    // one. The separator at 72.5 sits half a point above the bottom of the 73-point row.
    cell->contentView()->addSubview(playingTitleLabel_);
    addSeparator(*cell->contentView(), 72.5);
    return cell;
  }
  if (indexPath.section == 2) {
    auto cell = plainCell(tableView, "messageRow");
    GroupInfoRows::clear(*cell->contentView());
    // Both labels of this row belong to the page. Code that changes settingLabel_'s text changes
    // what the row shows without building the cell again.
    cell->contentView()->addSubview(settingTitleLabel_);
    addSeparator(*cell->contentView(), 39.5);
    cell->contentView()->addSubview(settingLabel_);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
  return creationCell(tableView);
}

void MyGroupInfomationController::fillTypeRow(ui::TableViewCell& cell) {
  auto& content = *cell.contentView();
  GroupInfoRows::clear(content);
  GroupInfoRows::addSeparator(content, 39.5);
  // The test takes no account of the guild here: type "1" fails with or without one, unlike on the
  // page for viewers outside the chat.
  GroupInfoRows::fillType(content, groupDict_,
                          [](const std::string& type) { return type == "2" || type == "3"; });
}

void MyGroupInfomationController::fillSmartInviteRow(ui::TableViewCell& cell) {
  auto& content = *cell.contentView();
  GroupInfoRows::clear(content);
  GroupInfoRows::addSeparator(content, 39.5);
  GroupInfoRows::fillSmartInvite(content);
}

void MyGroupInfomationController::fillLevelRow(ui::TableViewCell& cell) {
  auto& content = *cell.contentView();
  GroupInfoRows::clear(content);
  GroupInfoRows::addSeparator(content, 39.5);
  GroupInfoRows::fillLevel(content, groupDict_);
}

// nickNameLabel_ is more than display: openNickNameEditor reads the current name back from it.
void MyGroupInfomationController::fillNickNameRow(ui::TableViewCell& cell) {
  auto& content = *cell.contentView();
  GroupInfoRows::clear(content);
  content.addSubview(nickNameTitleLabel_);
  content.addSubview(nickNameLabel_);
  GroupInfoRows::addSeparator(content, 39.5);
}

void MyGroupInfomationController::fillMembersRow(ui::TableViewCell& cell) {
  auto& content = *cell.contentView();
  GroupInfoRows::clear(content);
  content.addSubview(membersTitleLabel_);
  // The callback is kept by views inside the page, so it holds the page weakly to avoid an
  // ownership cycle.
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  auto count = GroupInfoRows::fillMemberHeads(content, groupDict_, false, [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->enterMembersPage(&sender);
  });
  // fillMemberHeads returns the label it made for the count; letting its font shrink keeps a long
  // count within the label's width.
  count->setAdjustsFontSizeToFitWidth(true);
  GroupInfoRows::addSeparator(content, 59.5);
}

// Only section 0 needs the loaded group, so its check stands inside that branch and the playing
// and message rows answer without it. The introduction and the creation date in section 3 lead
// nowhere.
void MyGroupInfomationController::didSelectRow(ui::TableView& tableView,
                                               const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.section == 0) {
    if (groupDict_.empty() || groupId_.empty()) return;
    switch (rowKind(indexPath.row)) {
      case kGroupPageTypeRow: openSearchByType(); return;
      case kGroupPageInviteRow: openGuildMembers(); return;
      case kGroupPageLevelRow: openLevelPage(); return;
      case kGroupPageNickNameRow: openNickNameEditor(); return;
      case kGroupPageMembersRow: openMembersList(); return;
      default: return;
    }
  }
  if (indexPath.section == 1) {
    openPlaying();
    return;
  }
  if (indexPath.section == 2) openMessageSetting();
}

// Hands the editor the name now on screen, the group and this page as delegate, all before the
// push, so that they are in place when the editor's view loads. Without a navigation controller
// nothing is created.
void MyGroupInfomationController::openNickNameEditor() {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto editor = std::make_shared<ChangeMyNickNameAtGroupController>();
  editor->setPlaceHold(nickNameLabel_->text());
  editor->setGroupId(groupId_);
  editor->setDelegate(std::static_pointer_cast<MyGroupInfomationController>(shared_from_this()));
  navigation->pushViewController(editor, true);
}
