// The group page's list: four sections (the group, what members play, the message setting, the
// creation date), their rows and heights, and where a tap on a row leads.

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "groups/ChangeMyNickNameAtGroupController.h"
#include "groups/GroupInfoRows.h"
#include "groups/GroupMembersArePlayingCell.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/NewGroupLevelPageController.h"
#include "groups/SearchGroupViewController.h"
#include "media/MImageCache.h"
#include "media/UIButtonNetImage.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/UserRegistTimeCell.h"

namespace {

// Section 0's rows.
enum GroupPageRow : int64_t {
  kGroupPageTypeRow = 0,
  kGroupPageInviteRow = 1,
  kGroupPageLevelRow = 2,
  kGroupPageNickNameRow = 3,
  kGroupPageMembersRow = 4,
  kGroupPageIntroductionRow = 5,
};

}  // namespace

bool MyGroupInfomationController::hasGuild() const {
  return !GameCommon::isEmtity(GameCommon::fieldText(groupDict_, "guild"));
}

int64_t MyGroupInfomationController::rowKind(int64_t row) const {
  if (hasGuild()) return row;
  return row == 0 ? kGroupPageTypeRow : row + 1;
}

int64_t MyGroupInfomationController::numberOfSections(ui::TableView&) { return 4; }

int64_t MyGroupInfomationController::numberOfRows(ui::TableView&, int64_t section) {
  if (section == 0) return hasGuild() ? 6 : 5;
  return 1;
}

double MyGroupInfomationController::heightForFooter(ui::TableView&, int64_t section) {
  return section == 0 || section == 1 ? 7.5 : 0;
}

std::shared_ptr<ui::View> MyGroupInfomationController::viewForFooter(ui::TableView&,
                                                                     int64_t section) {
  if (section != 0 && section != 1) return nullptr;
  auto strip = std::make_shared<ui::View>(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), 7.5));
  strip->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return strip;
}

double MyGroupInfomationController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      switch (rowKind(indexPath.row)) {
        case kGroupPageMembersRow: return 60;
        case kGroupPageIntroductionRow: return introductionHeight();
        default: return 40;
      }
    case 1: return playingList_.is_array() && !playingList_.empty() ? 73 : 0;
    case 2: return 40;
    default: return 29;
  }
}

double MyGroupInfomationController::introductionHeight() {
  // Measured on a freshly built row, as the row lays its text out.
  // Views are shared objects: the row is made as the table makes its rows.
  auto measured = std::make_shared<GroupInfomationJsCell>(ui::TableViewCellStyle::Default, "");
  fillIntroductionRow(*measured);
  const double h = std::max(20.0, measured->contentLabel->frame().height());
  const base::Json photos(GameCommon::fieldText(groupDict_, "infoImg"));
  const auto n = static_cast<int64_t>(ImageService::getImageIds2(photos, 160).size());
  if (n == 0) return h + 20;
  return h + static_cast<double>((n - 1) / 3 + 1) * (GroupInfomationJsCell::photoSide() + 1) + 20;
}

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
    if (kind == kGroupPageIntroductionRow) {
      auto cell = std::dynamic_pointer_cast<GroupInfomationJsCell>(
          tableView.dequeueReusableCell("introduction"));
      if (!cell)
        cell = std::make_shared<GroupInfomationJsCell>(ui::TableViewCellStyle::Default,
                                                       "introduction");
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      cell->myCellDelegate = this;
      if (!groupDict_.empty()) fillIntroductionRow(*cell);
      return cell;
    }
    auto cell = plainCell(tableView, "groupRow" + std::to_string(kind));
    cell->setAccessoryType(kind == kGroupPageInviteRow
                               ? ui::TableViewCellAccessoryType::None
                               : ui::TableViewCellAccessoryType::DisclosureIndicator);
    switch (kind) {
      case kGroupPageTypeRow: fillTypeRow(*cell); break;
      case kGroupPageInviteRow: fillSmartInviteRow(*cell); break;
      case kGroupPageLevelRow: fillLevelRow(*cell); break;
      case kGroupPageNickNameRow: fillNickNameRow(*cell); break;
      default: fillMembersRow(*cell); break;
    }
    return cell;
  }
  if (indexPath.section == 1) {
    auto cell = std::dynamic_pointer_cast<GroupMembersArePlayingCell>(
        tableView.dequeueReusableCell("playing"));
    if (!cell)
      cell = std::make_shared<GroupMembersArePlayingCell>(ui::TableViewCellStyle::Default,
                                                          "playing");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->dynamicLB->setText("");
    cell->buildIMageBtn(playingList_);
    // The members title of this row is its own: section 0's members row shows one too.
    for (const auto& subview : std::vector(cell->contentView()->subviews()))
      if (subview != cell->headimgView) subview->removeFromSuperview();
    cell->contentView()->addSubview(GroupInfoRows::title("群成员"));
    cell->contentView()->addSubview(playingTitleLabel_);
    addSeparator(*cell->contentView(), 72.5);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setHidden(!playingList_.is_array() || playingList_.empty());
    return cell;
  }
  if (indexPath.section == 2) {
    auto cell = plainCell(tableView, "messageRow");
    GroupInfoRows::clear(*cell->contentView());
    cell->contentView()->addSubview(settingTitleLabel_);
    addSeparator(*cell->contentView(), 39.5);
    cell->contentView()->addSubview(settingLabel_);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<UserRegistTimeCell>(tableView.dequeueReusableCell("created"));
  if (!cell) cell = std::make_shared<UserRegistTimeCell>(ui::TableViewCellStyle::Subtitle, "created");
  cell->setBackgroundColor(ui::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const std::string text = GroupInfoRows::creationText(groupDict_);
  const double screenWidth = ui::Screen::main().bounds().width();
  const double width = NSStringStringFrame::boundingRectWithSize(text, {screenWidth, 30},
                                                                 ui::Font::systemFont(12))
                           .width;
  cell->timeText->setText(text);
  cell->timeText->setFrame(ui::Rect::make((screenWidth - width) / 2, 0, width, 29));
  return cell;
}

void MyGroupInfomationController::fillTypeRow(ui::TableViewCell& cell) {
  auto& content = *cell.contentView();
  GroupInfoRows::clear(content);
  GroupInfoRows::addSeparator(content, 39.5);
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
  std::weak_ptr<MyGroupInfomationController> weak = weakPage();
  auto count = GroupInfoRows::fillMemberHeads(content, groupDict_, false, [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->enterMembersPage(&sender);
  });
  count->setAdjustsFontSizeToFitWidth(true);
  GroupInfoRows::addSeparator(content, 59.5);
}

void MyGroupInfomationController::fillIntroductionRow(GroupInfomationJsCell& cell) {
  cell.titleLabel->setText("群介绍");
  std::string info = GameCommon::fieldText(groupDict_, "info");
  if (info == "null") info = " ";
  cell.contentLabel->setText(info);
  const double width = ui::Screen::main().bounds().width() - 95;
  const double textHeight =
      NSStringStringFrame::boundingRectWithSize(info, {width, 10000}, cell.contentLabel->font())
          .height;
  cell.contentLabel->setFrame(ui::Rect::make(80, 10, width, textHeight + 1));
  cell.photoArray =
      ImageService::getImageIds(base::Json(GameCommon::fieldText(groupDict_, "infoImg")));
  const auto n = static_cast<int64_t>(cell.photoArray.size());
  const double lines = n == 0 ? 0 : static_cast<double>((n - 1) / 3 + 1);
  const double lineHeight = (width - 2) / 3 + 1;
  cell.photoView->setFrame(
      ui::Rect::make(80, 10 + textHeight + 1 + 15, width, lines * lineHeight));
  cell.photoView->reloadData();
}

void MyGroupInfomationController::didSelectRow(ui::TableView& tableView,
                                               const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  auto* navigation = navigationController();
  if (indexPath.section == 0) {
    if (groupDict_.empty() || groupId_.empty()) return;
    switch (rowKind(indexPath.row)) {
      case kGroupPageTypeRow: openSearchByType(); return;
      case kGroupPageInviteRow: {
        if (!navigation) return;
        auto guild = ScreenRegistry::make("GuildMembersViewController",
                                          base::Json{{"guildStr", GameCommon::fieldText(groupDict_, "guild")},
                                                     {"realmStr", GameCommon::fieldText(groupDict_, "gameRealm")},
                                                     {"gameidStr", GameCommon::fieldText(groupDict_, "gameid")}});
        if (guild) navigation->pushViewController(guild, true);
        return;
      }
      case kGroupPageLevelRow: openLevelPage(); return;
      case kGroupPageNickNameRow: openNickNameEditor(); return;
      case kGroupPageMembersRow: openMembersList(); return;
      default: return;
    }
  }
  if (indexPath.section == 1) {
    if (!navigation) return;
    if (auto playing = ScreenRegistry::make("PeopleArePlayingController", base::Json{{"groupId", groupId_}}))
      navigation->pushViewController(playing, true);
    return;
  }
  if (indexPath.section == 2) openMessageSetting();
}

void MyGroupInfomationController::openSearchByType() {
  auto* navigation = navigationController();
  if (!navigation) return;
  const auto text = [this](const char* key) { return GameCommon::fieldText(groupDict_, key); };
  const std::string type = text("groupType");
  auto search = std::make_shared<SearchGroupViewController>();
  if (type == "0") {
    search->setComeType(6);
    search->setGameid(text("gameid"));
    search->setGroupType(type);
  } else if (type == "1") {
    search->setComeType(7);
    search->setGameid(text("gameid"));
    search->setGroupType(type);
    search->setGroupOwner(text("groupOwner"));
  } else if (type == "2") {
    search->setComeType(5);
    search->setGameid(text("gameid"));
    search->setGroupJie(text("powerStage"));
    search->setGroupType(type);
  } else if (type == "3") {
    search->setComeType(3);
    search->setGameid(text("gameid"));
    search->setRealmStr(text("gameRealm"));
    search->setGroupType(type);
    search->setTitleName(text("gameRealm"));
  } else if (type == "4") {
    search->setComeType(1);
    search->setGameid(text("gameid"));
    search->setGroupType(type);
    const auto tags = groupDict_.find("tags");
    const bool first = tags != groupDict_.end() && tags->is_array() && !tags->empty() &&
                       (*tags)[0].is_object();
    search->setTagsId(first ? GameCommon::fieldText((*tags)[0], "tagId") : "");
  }
  navigation->pushViewController(search, true);
}

void MyGroupInfomationController::openLevelPage() {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto level = std::make_shared<NewGroupLevelPageController>();
  level->setGroupId(groupId_);
  navigation->pushViewController(level, true);
}

void MyGroupInfomationController::openNickNameEditor() {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto editor = std::make_shared<ChangeMyNickNameAtGroupController>();
  editor->setPlaceHold(nickNameLabel_->text());
  editor->setGroupId(groupId_);
  editor->setDelegate(std::static_pointer_cast<MyGroupInfomationController>(shared_from_this()));
  navigation->pushViewController(editor, true);
}
