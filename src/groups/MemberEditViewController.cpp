/*
 * Loads a group's members in sections from the server and shows the ones that fit the current
 * mode, which follows from groupActionCount_. getArray sorts each answer into lists per mode, and
 * the table methods read them through shownSections. A tap keeps the member and its row, a tagged
 * alert asks for confirmation, and the alert's handler picks the request by that tag. After a role
 * change the sections are fetched again; after a removal the member is cut from the local list.
 * Network callbacks hold the screen weakly, so an answer that comes after it has gone does
 * nothing.
 */
#include "groups/MemberEditViewController.h"

#include <algorithm>

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "groups/GroupMemberSections.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/NumberText.h"
#include "groups/GroupManager.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

constexpr double kMemberEditHeaderHeight = 20;

// The "list" of a section, or null.
base::Json* memberEditList(const base::JsonRef& section) {
  if (!section || !section->is_object()) return nullptr;
  auto list = section->find("list");
  return list != section->end() && list->is_array() ? &*list : nullptr;
}

}  // namespace

// The table is shared and may outlive the screen, but it was given the screen as a plain pointer;
// clearing both keeps it from calling a destroyed object.
MemberEditViewController::~MemberEditViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// The screen must already be held by a shared_ptr, so this can't be used in the constructor or
// destructor. Callbacks lock the result when they run, which lets the screen close while a request
// is under way.
std::weak_ptr<MemberEditViewController> MemberEditViewController::weakSelf() {
  return std::static_pointer_cast<MemberEditViewController>(shared_from_this());
}

// The count is not the enum's value: 1 gives HandOver, whose value is 2, and 2 gives
// Administrators, whose value is 1. Casting one to the other would swap the modes.
MemberEditViewController::Mode MemberEditViewController::groupAction() const {
  if (groupActionCount_ == 1) return Mode::HandOver;
  if (groupActionCount_ == 2) return Mode::Administrators;
  return Mode::Removal;
}

std::string MemberEditViewController::modeTitle() const {
  switch (groupAction()) {
    case Mode::HandOver:
      return "转移群主权限";
    case Mode::Administrators:
      return "设置管理员";
    case Mode::Removal:
      break;
  }
  return "群成员管理";
}

void MemberEditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  hasAdministrators_ = false;
  allSections_.clear();
  handOverSections_.clear();
  ownerRemovalSections_.clear();
  administratorRemovalSections_.clear();
  const ui::Size screen = ui::Screen::main().bounds().size;
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle(modeTitle(), true);
  DetectNetwork();
  getNearByDataByNet(true);
}

// The table's section numbers are positions in the list returned here, so section 1 means
// different people from mode to mode, and the table methods must go through this one to agree. In
// Removal a role of 0 gets administrators and members; any other role, the initial 2 included,
// gets plain members alone.
const std::vector<base::JsonRef>& MemberEditViewController::shownSections() const {
  switch (groupAction()) {
    case Mode::HandOver:
      return handOverSections_;
    case Mode::Administrators:
      return allSections_;
    case Mode::Removal:
      break;
  }
  return shiptype_ == 0 ? ownerRemovalSections_ : administratorRemovalSections_;
}

void MemberEditViewController::getNearByDataByNet(bool showOverlay) {
  // getArray sets this flag when it meets an administrators' section but does not turn it off, so
  // it has to be false before each load.
  hasAdministrators_ = false;
  auto weak = weakSelf();
  requestGroupMemberSections(weak.lock(), groupId_, showOverlay, [weak](const base::Json& entity) {
    auto page = weak.lock();
    if (!page) return;
    std::vector<base::JsonRef> sections;
    for (const base::Json& section : entity) sections.push_back(base::makeJsonRef(section));
    page->allSections_ = sections;
    page->getArray(sections);
    if (page->tableView_) page->tableView_->reloadData();
  });
}

// Files the sections by name in the server's order. From 群主, 管理员, 群成员, hand-over gets the first
// two, the owner's removal the last two and an administrator's removal the last one. A section of
// another name stays in allSections_ alone. An empty answer returns before the clears and leaves
// the lists as they were.
void MemberEditViewController::getArray(const std::vector<base::JsonRef>& sections) {
  if (sections.empty()) return;
  handOverSections_.clear();
  ownerRemovalSections_.clear();
  administratorRemovalSections_.clear();
  for (const base::JsonRef& section : sections) {
    const std::string name = section ? GameCommon::fieldText(*section, "name") : "";
    if (name == "群主") {
      handOverSections_.push_back(section);
    } else if (name == "管理员") {
      handOverSections_.push_back(section);
      ownerRemovalSections_.push_back(section);
      hasAdministrators_ = true;
    } else if (name == "群成员") {
      administratorRemovalSections_.push_back(section);
      ownerRemovalSections_.push_back(section);
    }
  }
  // Two sections mean the owner plus the administrators. With the owner's alone the size is 1 and
  // nobody can take the group over, so the user is offered to appoint someone first.
  if (groupAction() == Mode::HandOver && handOverSections_.size() < 2) {
    auto alert = std::make_shared<ui::AlertView>(
        "提示", "群主权限只能转移给群管理,您当前没有群管理",
        std::shared_ptr<ui::AlertViewDelegate>(weakSelf().lock()), "取消",
        std::vector<std::string>{"添加"});
    alert->setTag(kNoAdministratorAlertTag);
    alert->show();
  }
}

// The alias comes first, then groupNickName, then nickname. The last is returned as it is, even
// when empty.
std::string MemberEditViewController::getGroupNickName(const base::Json& member) {
  const std::string alias = GameCommon::fieldText(member, "alias");
  if (!GameCommon::isEmtity(alias)) return alias;
  const std::string groupNickName = GameCommon::fieldText(member, "groupNickName");
  if (!GameCommon::isEmtity(groupNickName)) return groupNickName;
  return GameCommon::fieldText(member, "nickname");
}

// Anything but the exact text "0" gives the woman's picture, an empty gender included.
std::string MemberEditViewController::headPlaceholderImage(const std::string& gender) {
  return gender == "0" ? "people_man.png" : "people_woman.png";
}

std::string MemberEditViewController::genderImage(const std::string& gender) {
  return base::integerValue(gender) != 0 ? "gender_girl" : "gender_boy";
}

// An index path may be older than the lists, as tappedRow_ is after an alert has been open, so
// both numbers are checked and a miss gives null. The pointer leads into the section's own list
// and goes bad once that list is replaced: use it at once or copy the member.
base::Json* MemberEditViewController::memberIn(const std::vector<base::JsonRef>& sections,
                                               const ui::IndexPath& indexPath) {
  if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= sections.size())
    return nullptr;
  base::Json* list = memberEditList(sections[static_cast<size_t>(indexPath.section)]);
  if (!list || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= list->size())
    return nullptr;
  return &(*list)[static_cast<size_t>(indexPath.row)];
}

int64_t MemberEditViewController::numberOfSections(ui::TableView&) {
  return static_cast<int64_t>(shownSections().size());
}

// A section whose "list" is absent or not an array has 0 rows but is still counted as a section,
// so it keeps its header.
int64_t MemberEditViewController::numberOfRows(ui::TableView&, int64_t section) {
  const auto& sections = shownSections();
  if (section < 0 || static_cast<size_t>(section) >= sections.size()) return 0;
  const base::Json* list = memberEditList(sections[static_cast<size_t>(section)]);
  return list ? static_cast<int64_t>(list->size()) : 0;
}

std::optional<std::string> MemberEditViewController::titleForHeader(ui::TableView&,
                                                                     int64_t section) {
  const auto& sections = shownSections();
  if (section < 0 || static_cast<size_t>(section) >= sections.size()) return std::nullopt;
  return GameCommon::fieldText(*sections[static_cast<size_t>(section)], "name");
}

std::shared_ptr<ui::View> MemberEditViewController::viewForHeader(ui::TableView& tableView,
                                                                  int64_t section) {
  auto header = std::make_shared<ui::View>(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), kMemberEditHeaderHeight));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto title = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 200, kMemberEditHeaderHeight));
  title->setFont(ui::Font::boldSystemFont(14));
  title->setBackgroundColor(ui::Color::clear());
  title->setText(titleForHeader(tableView, section).value_or(""));
  header->addSubview(title);
  return header;
}

double MemberEditViewController::heightForHeader(ui::TableView&, int64_t) {
  return kMemberEditHeaderHeight;
}

double MemberEditViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return MemberEditCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> MemberEditViewController::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<MemberEditCell>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<MemberEditCell>(ui::TableViewCellStyle::Default, "myCell");
  // Set on each pass, since a reused cell still holds the values of its former row. The head's tap
  // finds its member by this index path.
  cell->headCkickDelegate = this;
  cell->indexPath = indexPath;
  cell->setTag(indexPath.row);
  const base::Json* member = memberIn(shownSections(), indexPath);
  if (!member) return cell;
  const std::string gender = GameCommon::fieldText(*member, "gender");
  const double screenWidth = ui::Screen::main().bounds().width();

  const std::string name = getGroupNickName(*member);
  const ui::Size nameSize = ui::TextLayout::measure(name, ui::Font::boldSystemFont(14));
  cell->nameLable->setText(name);
  cell->nameLable->setFrame(ui::Rect::make(90, 25, std::min(nameSize.width, 200.0), 20));

  UIImageViewNetImage::setImageWithURL(
      *cell->headImageView,
      ImageService::getImageStr(base::Json(GameCommon::fieldText(*member, "img")), 80),
      MImageCache::sharedImageCache().imageFromKey(headPlaceholderImage(gender)));
  cell->sexImg->setImage(MImageCache::sharedImageCache().imageFromKey(genderImage(gender)));

  const std::string time = DateTimeManager::singleton().compareLastLoadingActiveTime(
      base::Json(GameCommon::fieldText(*member, "updateUserLocationDate")));
  const double timeWidth =
      std::min(ui::TextLayout::measure(time, ui::Font::boldSystemFont(12)).width, 200.0);
  cell->sfLb->setText(time);
  // Placed from the right: on a screen 320 wide, a time 60 wide starts at 320 - 10 - 60 = 250 and
  // ends 10 short of the edge.
  cell->sfLb->setFrame(ui::Rect::make(screenWidth - 10 - timeWidth, 25, timeWidth, 20));
  return cell;
}

// Sends nothing itself. The tag is the one link between question and action, so a new tag needs a
// case in both switches of the alert handler; without one in the first, the answer goes to the
// base class.
void MemberEditViewController::showConfirm(int64_t tag, const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>(
      "提示", message, std::shared_ptr<ui::AlertViewDelegate>(weakSelf().lock()),
      "取消", std::vector<std::string>{"确定"});
  alert->setTag(tag);
  alert->show();
}

void MemberEditViewController::clickTransferGroup() {
  showConfirm(kHandOverAlertTag,
              "您确定将群移交给 " + GameCommon::fieldText(tappedMember_, "nickname") + " 吗?");
}

void MemberEditViewController::cancleMaster() {
  showConfirm(kDismissAlertTag, "您确定取消该用户管理员资格吗?");
}

void MemberEditViewController::setMaster() {
  showConfirm(kAppointAlertTag, "您确定设置该用户为管理员吗?");
}

void MemberEditViewController::deleteMember() {
  auto sheet = std::make_shared<ui::ActionSheet>(
      "管理", std::shared_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消",
      std::nullopt, std::vector<std::string>{"移除", "查看资料"});
  sheet->showInView(view().get());
}

void MemberEditViewController::didSelectRow(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  tappedRow_ = indexPath;
  const base::Json* member = memberIn(shownSections(), indexPath);
  // A copy, not a pointer: the alert is answered later, and a reload in between may replace the
  // sections. It is taken before the switch because clickTransferGroup reads the nickname from it
  // at once.
  tappedMember_ = member ? *member : base::Json::object();
  switch (groupAction()) {
    case Mode::HandOver:
      if (indexPath.section == 1) clickTransferGroup();
      return;
    case Mode::Administrators:
      // Positions depend on the administrators' section. With it the order is owner 0,
      // administrators 1, members 2, so a tap in 1 dismisses and in 2 appoints. Without it the
      // members move up to 1, and a tap there appoints. This counts on the server sending the
      // sections in that order.
      if (hasAdministrators_) {
        if (indexPath.section == 1) cancleMaster();
        if (indexPath.section == 2) setMaster();
      } else if (indexPath.section == 1) {
        setMaster();
      }
      return;
    case Mode::Removal:
      deleteMember();
      return;
  }
}

void MemberEditViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (title == "移除") {
    showConfirm(kRemoveAlertTag, "您确定删除该用户吗?");
  } else if (title == "查看资料") {
    goUserInfoPage(tappedRow_);
  }
}

// Works in two passes. The first handles the offer to appoint and passes alerts with other tags to
// the base class, so the rest is reached by the four confirmations alone. The second sends the
// request for the member copied at the tap.
void MemberEditViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  switch (alert.tag()) {
    case kNoAdministratorAlertTag:
      if (buttonIndex == alert.cancelButtonIndex()) return;
      // "添加": on to appointing administrators.
      groupActionCount_ = 2;
      setTitleText(modeTitle());
      DetectNetwork();
      getNearByDataByNet(true);
      return;
    case kHandOverAlertTag:
    case kDismissAlertTag:
    case kAppointAlertTag:
    case kRemoveAlertTag:
      break;
    default:
      BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
      return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) {
    base::log::debug("member management: cancelled");
    return;
  }
  DetectNetwork();
  const std::string userId = GameCommon::fieldText(tappedMember_, "userid");
  switch (alert.tag()) {
    case kHandOverAlertTag:
      editIdentityForNetWithDic(groupId_, userId);
      break;
    case kDismissAlertTag:
      editIdentityForNetWithUserid(userId, "2");
      break;
    case kAppointAlertTag:
      editIdentityForNetWithUserid(userId, "1");
      break;
    case kRemoveAlertTag:
      removeGroupMember(groupId_, userId);
      break;
    default:
      break;
  }
}

namespace {

RequestForResultManager::Prepare memberEditWorking(std::weak_ptr<MemberEditViewController> weak) {
  return [weak] {
    auto page = weak.lock();
    if (!page || !page->hud) return;
    page->hud->setLabelText("操作中...");
    page->hud->show(true);
  };
}

}  // namespace

void MemberEditViewController::editIdentityForNetWithDic(const std::string& groupId,
                                                         const std::string& memberUserId) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}, {"memberUserid", memberUserId}}, memberEditWorking(weak),
      RequestCode::kGroupInfo252,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        if (!page) return;
        const int64_t type = base::integerValue(GameCommon::fieldText(entity, "type"));
        // In shiptype_ a 0 means owner, which the viewer no longer is after the hand-over, so 0 is
        // taken as 1, administrator. An answer of "2" stays 2.
        page->afterHandOver(type == 0 ? 1 : type);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      },
      className());
}

void MemberEditViewController::afterHandOver(int64_t role) {
  shiptype_ = role;
  const std::string groupId = groupId_;
  const std::string roleText = std::to_string(role);
  auto weak = weakSelf();
  GroupManager::singleton().updateGroupShipType(
      groupId, roleText, [weak, groupId, roleText](bool, std::string) {
        base::Queue::main().async([weak, groupId, roleText] {
          // This strong pointer keeps the page alive to the end of the block, even if the pop
          // drops the navigation controller's hold on it.
          auto page = weak.lock();
          if (!page) return;
          if (auto* navigation = page->navigationController()) navigation->popViewController(true);
          base::NotificationCenter::defaultCenter().post(
              "transferGroup", nullptr, base::Json{{"shiptype", roleText}});
          GroupManager::singleton().clearGroupCache(groupId);
          page->showMessageWindowWithContent("转让成功", 0);
          page->getNearByDataByNet(false);
        });
      });
}

void MemberEditViewController::editIdentityForNetWithUserid(const std::string& userId,
                                                            const std::string& type) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}, {"type", type}, {"memberUserid", userId}},
      memberEditWorking(weak), RequestCode::kGroupInfo253,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        // The sections are fetched anew rather than moving the member by hand: a role change can
        // create or end the administrators' section, which shifts the section numbers and
        // hasAdministrators_.
        if (auto page = weak.lock()) page->getNearByDataByNet(false);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      },
      className());
}

void MemberEditViewController::removeGroupMember(const std::string& groupId,
                                                 const std::string& memberUserId) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}, {"memberUserid", memberUserId}}, memberEditWorking(weak),
      RequestCode::kGroupInfo249,
      [weak, memberUserId](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        // Removal edits the local list and sends no further request, so the hud is closed here.
        if (page->hud) page->hud->hide(true);
        page->removeMemberByUserId(memberUserId);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      },
      className());
}

void MemberEditViewController::removeMemberByUserId(const std::string& userId) {
  const auto& sections = shownSections();
  if (tappedRow_.section < 0 || static_cast<size_t>(tappedRow_.section) >= sections.size())
    return;
  base::Json* list = memberEditList(sections[static_cast<size_t>(tappedRow_.section)]);
  if (!list) return;
  // Collects the members to keep: ids 5, 7 and 9 without 7 leave 5 and 9. The result is written
  // back into the section itself, which allSections_ and the mode lists refer to as well.
  base::Json kept = base::Json::array();
  for (const base::Json& member : *list)
    if (GameCommon::fieldText(member, "userid") != userId) kept.push_back(member);
  *list = std::move(kept);
  if (tableView_) {
    // The list is already shorter here, so numberOfRows gives the new count if the table asks
    // during the deletion. The reload then gives the cells below the gap their new index paths,
    // which the head's tap needs.
    tableView_->deleteRows({tappedRow_}, ui::TableViewRowAnimation::Bottom);
    tableView_->reloadData();
  }
  showMessageWindowWithContent("移除成功", 0);
}

void MemberEditViewController::headOnClickWithCell(MemberEditCell& cell) {
  goUserInfoPage(cell.indexPath);
}

// An index path that leads to no member gives an empty id, and toUserInfoAction stops on that.
void MemberEditViewController::goUserInfoPage(const ui::IndexPath& indexPath) {
  const base::Json* member = memberIn(shownSections(), indexPath);
  toUserInfoAction(member ? GameCommon::fieldText(*member, "userid") : "");
}

void MemberEditViewController::toUserInfoAction(const std::string& userId) {
  auto* navigation = navigationController();
  if (userId.empty() || !navigation) return;
  auto user = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", userId}, {"className", "MemberEditViewController"}});
  if (user) navigation->pushViewController(user, true);
}

void MemberEditViewController::showErrorMsg(const base::Json& failure) {
  // No answer of the server (the transport's failure, or a body that is no answer) carries no
  // message of its own: the base screen says the network failed, as every other screen does.
  if (!failure.is_object() || !failure.contains("failMessage")) {
    BaseViewController::showErrorMsg(failure);
    return;
  }
  if (GameCommon::fieldText(failure, "failErrorCode") == "100001") return;
  showAlertViewWithTitle("提示", GameCommon::fieldText(failure, "failMessage"), "确定");
}
