/*
 * Builds the group's table and the 40-point action bar beneath it, on top of the page that
 * GroupInfoPage supplies. viewDidLoad registers for the join notice, builds the views and shows
 * the cached group; the notice later calls loadGroup again. initBottomView turns the viewer's role
 * into a kind of bar, and buildbelowbutotnWithArray replaces the bar and ties its tap to
 * didClickGroup or chexiaoGroup. The table callbacks read groupDict_ and playingList_ and pass
 * section 0's rows through rowKind, so that height, cell and tap agree. Callbacks hold the page
 * weakly.
 */
#include "groups/MyGroupInfomationController2.h"

#include "app/GameCommon.h"
#include "groups/GroupInfoRows.h"
#include "groups/GroupManager.h"
#include "groups/GroupMembersArePlayingCell.h"
#include "app/MImageCache.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

constexpr double kOutsideGroupBarHeight = 40;
// Posted with {"groupId", "state"} once the user's application to a group was accepted.
constexpr const char* kOutsideGroupJoined = "joinGroupSuccessMessage";
// The room between the introduction's text and its photos.
constexpr double kOutsideGroupPhotoGap = 5;

// Section 0's rows.
enum OutsideGroupRow : int64_t {
  // These numbers are compared with the result of the inherited rowKind, so they must stay in step
  // with it. A row's index is not a kind by itself: without a guild, four rows stand for these
  // five kinds.
  kOutsideGroupTypeRow = 0,
  kOutsideGroupInviteRow = 1,
  kOutsideGroupStatusRow = 2,
  kOutsideGroupMembersRow = 3,
  kOutsideGroupIntroductionRow = 4,
};

}  // namespace

MyGroupInfomationController2::MyGroupInfomationController2() : GroupInfoPage(kOutsideGroupPhotoGap) {}

MyGroupInfomationController2::~MyGroupInfomationController2() {
  // A token of 0 means viewDidLoad never registered the observer, as when a page is dropped before
  // it is shown.
  if (joinedToken_ != 0) base::NotificationCenter::defaultCenter().removeObserver(joinedToken_);
}

std::weak_ptr<MyGroupInfomationController2> MyGroupInfomationController2::weakPage() {
  // Needs a page already owned by a shared_ptr, so it can't be used in the constructor or the
  // destructor.
  return std::static_pointer_cast<MyGroupInfomationController2>(shared_from_this());
}

void MyGroupInfomationController2::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The user was taken into this group (his application accepted): the group is loaded again,
  // and with it the bar of a member.
  std::weak_ptr<MyGroupInfomationController2> weak = weakPage();
  joinedToken_ = base::NotificationCenter::defaultCenter().addObserver(
      this, kOutsideGroupJoined, nullptr, [weak](const base::Notification& note) {
        auto page = weak.lock();
        // The default center is shared, so the notice reaches each registered page of this class.
        // With groupId_ "12", a notice for "13" is ignored.
        if (page && GameCommon::fieldText(note.userInfo, "groupId") == page->groupId_) page->loadGroup();
      });
  DetectNetwork();
  buildPage();
  // Added after buildPage so that the HUD lies above the views already there.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  showCachedGroup();
  // Stores the default setting when the group has none; the page shows nothing of it.
  GroupManager::getGroupMsgSettingState(groupId_);
}

void MyGroupInfomationController2::getInfoWithNet() { loadGroup(); }

// Roles 0, 1 and 2 count as members and get the chat bar; any other value gets the bar for
// applying. kBarWithdraw is not chosen here, it has to be passed to buildbelowbutotnWithArray
// directly. On a screen 568 high the table ends at 528, where the bar begins.
void MyGroupInfomationController2::initBottomView(int64_t shipType) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  tableView_->setFrame(ui::Rect::make(0, 0, screen.width, screen.height - kOutsideGroupBarHeight));
  const bool member = shipType == 0 || shipType == 1 || shipType == 2;
  buildbelowbutotnWithArray(member ? kBarChat : kBarApply);
}

// For the chat kind the bar is only a background and an inner button takes the tap; for the other
// kinds the bar itself is the button. bottomButton_ ends up pointing to whichever of the two
// carries the action.
void MyGroupInfomationController2::buildbelowbutotnWithArray(int64_t kind) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  // Only the newest bar answers taps.
  if (bottomBar_) bottomBar_->removeFromSuperview();
  bottomKind_ = kind;
  auto bar = std::make_shared<ui::Button>(ui::Rect::make(
      0, screen.height - kOutsideGroupBarHeight, screen.width, kOutsideGroupBarHeight));
  bar->setBackgroundColor(ui::Color::rgb255(36, 39, 46));
  bottomBar_ = bar;
  std::weak_ptr<MyGroupInfomationController2> weak = weakPage();
  if (kind == kBarChat) {
    auto inner = std::make_shared<ui::Button>(
        ui::Rect::make(2, 2, screen.width - 4, kOutsideGroupBarHeight - 4));
    inner->layer()->setCornerRadius(7);
    inner->setClipsToBounds(true);
    // Centred within the inner button: on a screen 320 wide, 316 / 2 - 29.25 puts the left edge at
    // 128.75.
    auto picture = std::make_shared<ui::ImageView>(
        ui::Rect::make((screen.width - 4) / 2 - 58.5 / 2, 11, 58.5, 18));
    picture->setImage(MImageCache::sharedImageCache().imageFromKey("longChat03.png"));
    // Touches on the picture must go to the button around it, which holds the action.
    picture->setUserInteractionEnabled(false);
    inner->addSubview(picture);
    // A strong pointer here would form a cycle: the page owns its view, the view the bar, and the
    // bar this callback.
    inner->addTarget([weak](ui::Control& sender) {
      if (auto page = weak.lock()) page->didClickGroup(&sender);
    }, ui::ControlEvents::TouchUpInside);
    bar->addSubview(inner);
    bottomButton_ = inner;
  } else {
    bar->setTitle(kind == kBarWithdraw ? "撤销申请" : "申请加入", ui::ControlState::Normal);
    bar->setTitleColor(ui::Color::rgb255(232, 232, 232), ui::ControlState::Normal);
    bar->setTitleColor(ui::Color::gray(), ui::ControlState::Highlighted);
    if (kind != kBarWithdraw) bar->setContentEdgeInsets({2, 2, 2, 2});
    // The kind is captured by value, so a bar keeps the action that matches its title whatever
    // bottomKind_ becomes later.
    bar->addTarget([weak, kind](ui::Control& sender) {
      auto page = weak.lock();
      if (!page) return;
      if (kind == kBarWithdraw) {
        page->chexiaoGroup(&sender);
      } else {
        page->didClickGroup(&sender);
      }
    }, ui::ControlEvents::TouchUpInside);
    bottomButton_ = bar;
  }
  view()->addSubview(bottomBar_);
}

void MyGroupInfomationController2::seeLv(ui::Control*) { openLevelPage(); }

// ---- Table ----

int64_t MyGroupInfomationController2::numberOfSections(ui::TableView&) { return 2; }

// Section 0 has one row more for a group with a guild. Section 1 has two rows in either case: what
// members play, then the creation date.
int64_t MyGroupInfomationController2::numberOfRows(ui::TableView&, int64_t section) {
  if (section == 0) return hasGuild() ? 5 : 4;
  return 2;
}

double MyGroupInfomationController2::heightForHeader(ui::TableView&, int64_t section) {
  return section == 1 ? 7.5 : 0;
}

std::shared_ptr<ui::View> MyGroupInfomationController2::viewForHeader(ui::TableView&,
                                                                      int64_t section) {
  return section == 1 ? sectionStrip() : nullptr;
}

double MyGroupInfomationController2::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 1) {
    if (indexPath.row == 1) return 29;
    // With nothing to show, the playing row is folded to height 0 instead of being left out, so
    // the creation date stays at row 1. The array test comes first because playingList_ may hold
    // another JSON type.
    return playingList_.is_array() && !playingList_.empty() ? 73 : 0;
  }
  switch (rowKind(indexPath.row)) {
    case kOutsideGroupMembersRow: return 60;
    case kOutsideGroupIntroductionRow: return introductionHeight();
    default: return 40;
  }
}

std::shared_ptr<ui::TableViewCell> MyGroupInfomationController2::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.section == 1 && indexPath.row == 0) {
    auto cell = playingCell(tableView);
    cell->contentView()->addSubview(GroupInfoRows::title("正在玩", 30));
    return cell;
  }
  if (indexPath.section == 1) return creationCell(tableView);
  const int64_t kind = rowKind(indexPath.row);
  if (kind == kOutsideGroupIntroductionRow) return introductionCell(tableView);
  // One identifier per kind, so a reused cell comes back to the kind of row it was made for.
  const std::string identifier = "outsideRow" + std::to_string(kind);
  auto cell = tableView.dequeueReusableCell(identifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *cell->contentView();
  // A reused cell still holds the views of its last use; without this they would pile up.
  GroupInfoRows::clear(content);
  const bool guild = hasGuild();
  switch (kind) {
    case kOutsideGroupTypeRow:
      // The test depends on the guild: type "1" passes for a group with a guild and fails for one
      // without, while "2" and "3" pass in both cases.
      GroupInfoRows::fillType(content, groupDict_, [guild](const std::string& type) {
        return guild ? type != "0" : type == "2" || type == "3";
      });
      GroupInfoRows::addSeparator(content, 39.5);
      break;
    case kOutsideGroupInviteRow:
      GroupInfoRows::fillSmartInvite(content);
      GroupInfoRows::addSeparator(content, 39.5);
      break;
    case kOutsideGroupStatusRow:
      GroupInfoRows::fillLevel(content, groupDict_);
      GroupInfoRows::addSeparator(content, 39.5);
      break;
    // Only the members row gets here, since the introduction has returned its own cell above. The
    // member heads report taps to enterMembersPage, while a tap on the row itself goes through
    // didSelectRow to openMembersList.
    default: {
      content.addSubview(GroupInfoRows::title("群成员"));
      std::weak_ptr<MyGroupInfomationController2> weak = weakPage();
      GroupInfoRows::fillMemberHeads(content, groupDict_, guild, [weak](ui::Control& sender) {
        if (auto page = weak.lock()) page->enterMembersPage(&sender);
      });
      GroupInfoRows::addSeparator(content, 59.5);
      break;
    }
  }
  // Set on each pass for reused cells too. The invite row has no arrow but still opens the guild's
  // members.
  cell->setAccessoryType(kind == kOutsideGroupInviteRow ? ui::TableViewCellAccessoryType::None
                                                        : ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void MyGroupInfomationController2::didSelectRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  auto* navigation = navigationController();
  if (!navigation) return;
  if (indexPath.section == 1) {
    if (indexPath.row == 0) openPlaying();
    return;
  }
  // Section 0's targets need the group's data, so taps do nothing until it is there. The playing
  // row is handled earlier and doesn't wait for it.
  if (groupDict_.empty() || groupId_.empty()) return;
  switch (rowKind(indexPath.row)) {
    case kOutsideGroupTypeRow: openSearchByType(); return;
    case kOutsideGroupInviteRow: openGuildMembers(); return;
    case kOutsideGroupStatusRow: openLevelPage(); return;
    case kOutsideGroupMembersRow: openMembersList(); return;
    default: return;
  }
}
