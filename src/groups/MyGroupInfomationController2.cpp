#include "groups/MyGroupInfomationController2.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "groups/GroupInfoRows.h"
#include "groups/GroupManager.h"
#include "groups/GroupMembersArePlayingCell.h"
#include "groups/MembersListViewController.h"
#include "groups/NewGroupLevelPageController.h"
#include "groups/SearchGroupViewController.h"
#include "groups/SetUpGroupViewController.h"
#include "media/MImageCache.h"
#include "media/PhotoGroupView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/ImgCollCell.h"
#include "widgets/UserRegistTimeCell.h"

namespace {

constexpr double kOutsideGroupBarHeight = 40;

// Section 0's rows.
enum OutsideGroupRow : int64_t {
  kOutsideGroupTypeRow = 0,
  kOutsideGroupInviteRow = 1,
  kOutsideGroupStatusRow = 2,
  kOutsideGroupMembersRow = 3,
  kOutsideGroupIntroductionRow = 4,
};

}  // namespace

MyGroupInfomationController2::~MyGroupInfomationController2() {
  if (withdrawAlert_) withdrawAlert_->setDelegate({});
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
    for (const auto& cell : tableView_->visibleCells())
      if (auto* intro = dynamic_cast<GroupInfomationJsCell*>(cell.get()))
        intro->myCellDelegate = nullptr;
  }
}

std::weak_ptr<MyGroupInfomationController2> MyGroupInfomationController2::weakPage() {
  return std::static_pointer_cast<MyGroupInfomationController2>(shared_from_this());
}

void MyGroupInfomationController2::viewDidLoad() {
  BaseViewController::viewDidLoad();
  DetectNetwork();
  playingList_ = base::Json::array();
  const base::Json cached = GameCommon::getDefaultsInfo(groupId_ + "_groupss2");
  groupDict_ = cached.is_object() ? cached : base::Json::object();

  const ui::Size screen = ui::Screen::main().bounds().size;
  tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, screen.width, screen.height));
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setShowsHorizontalScrollIndicator(false);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);

  headerView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, screen.width, 320));
  headerView_->setBackgroundColor(ui::Color::rgb255(38, 41, 48));
  headerView_->setUserInteractionEnabled(true);
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(screen.width / 2 - 45, 155, 90, 90));
  headImageView_->layer()->setCornerRadius(45);
  headImageView_->setClipsToBounds(true);
  headerView_->addSubview(headImageView_);
  groupNumberLabel_ = std::make_shared<ui::Label>(ui::Rect::make(screen.width / 2 - 90, 255, 180, 25));
  groupNumberLabel_->setTextColor(ui::Color::whiteColor());
  groupNumberLabel_->setFont(ui::Font::systemFont(15));
  groupNumberLabel_->setTextAlignment(ui::TextAlignment::Center);
  groupNumberLabel_->setBackgroundColor(ui::Color::clear());
  groupNumberLabel_->setHidden(true);
  headerView_->addSubview(groupNumberLabel_);
  tableView_->setTableHeaderView(headerView_);

  setTopViewWithTitle(GameCommon::fieldText(groupDict_, "groupName"), false);
  std::weak_ptr<MyGroupInfomationController2> weak = weakPage();
  auto back = std::make_shared<ui::Button>(ui::Rect::make(0, 20, 40, 44));
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton"),
                           ui::ControlState::Normal);
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton_click"),
                           ui::ControlState::Highlighted);
  back->addTarget([weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->backButtonClick(&sender);
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  if (!groupDict_.empty()) {
    shiptypeCount_ = base::integerValue(GameCommon::fieldText(groupDict_, "groupUsershipType"));
    setTitleText(GameCommon::fieldText(groupDict_, "groupName"));
    setBackgroundImage(GameCommon::fieldText(groupDict_, "groupType"));
  }
  // Stores the default setting when the group has none; the page shows nothing of it.
  GroupManager::getGroupMsgSettingState(groupId_);
}

void MyGroupInfomationController2::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  getInfoWithNet();
}

void MyGroupInfomationController2::getInfoWithNet() {
  std::weak_ptr<MyGroupInfomationController2> weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}}, nullptr, RequestCode::kGroupInfo346,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        if (page && entity.is_object()) page->showGroup(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto page = weak.lock()) page->showErrorMsg(error);
      },
      "");
}

void MyGroupInfomationController2::showGroup(const base::Json& group) {
  groupDict_ = group;
  base::Json record = group;
  if (GameCommon::fieldText(record, "groupId").empty()) record["groupId"] = groupId_;
  DataStoreManager::saveDSGroupList(record);
  GroupManager::singleton().clearGroupCache(groupId_);
  setTitleText(GameCommon::fieldText(groupDict_, "groupName"));
  setBackgroundImage(GameCommon::fieldText(groupDict_, "groupType"));
  const auto playing = groupDict_.find("playingGame");
  playingList_ = playing != groupDict_.end() && playing->is_array() ? *playing
                                                                    : base::Json::array();
  tableView_->reloadData();
  setGroupImage(GameCommon::fieldText(groupDict_, "backgroundImg"), groupId_);
  if (!groupDict_.empty()) GameCommon::saveDefaultsInfo(groupDict_, groupId_ + "_groupss2");
  shiptypeCount_ = base::integerValue(GameCommon::fieldText(groupDict_, "groupUsershipType"));
  const int64_t state = base::integerValue(GameCommon::fieldText(groupDict_, "state"));
  // A pending application comes first, whatever the role.
  if (state == 0 || state == 3) {
    buildbelowbutotnWithArray(kBarWithdraw);
    return;
  }
  initBottomView(shiptypeCount_);
}

void MyGroupInfomationController2::setBackgroundImage(const std::string& groupType) {
  static const std::pair<const char*, const char*> kOutsideGroupPictures[] = {
      {"0", "P_samecity.jpg"}, {"1", "P_sameFans.jpg"}, {"2", "P_sameJie.jpg"},
      {"3", "P_samerealm.jpg"}, {"4", "P_sameHobby.jpg"}};
  for (const auto& [type, picture] : kOutsideGroupPictures) {
    if (groupType != type) continue;
    headerImageName_ = picture;
    headerView_->setImage(MImageCache::sharedImageCache().imageFromKey(picture));
    return;
  }
}

void MyGroupInfomationController2::setGroupImage(const std::string& imageKey,
                                                 const std::string& groupId) {
  UIImageViewNetImage::setImageWithURL(*headImageView_,
                                       ImageService::getImageStr(base::Json(imageKey), 180),
                                       MImageCache::sharedImageCache().imageFromKey("people_man.png"));
  groupNumberLabel_->setText("群ID:" + groupId);
  groupNumberLabel_->setHidden(false);
}

void MyGroupInfomationController2::initBottomView(int64_t shipType) {
  const ui::Size screen = ui::Screen::main().bounds().size;
  tableView_->setFrame(ui::Rect::make(0, 0, screen.width, screen.height - kOutsideGroupBarHeight));
  const bool member = shipType == 0 || shipType == 1 || shipType == 2;
  buildbelowbutotnWithArray(member ? kBarChat : kBarApply);
}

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
    auto picture = std::make_shared<ui::ImageView>(
        ui::Rect::make((screen.width - 4) / 2 - 58.5 / 2, 11, 58.5, 18));
    picture->setImage(MImageCache::sharedImageCache().imageFromKey("longChat03.png"));
    picture->setUserInteractionEnabled(false);
    inner->addSubview(picture);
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

void MyGroupInfomationController2::didClickGroup(ui::Control*) {
  auto* navigation = navigationController();
  if (!navigation) return;
  if (shiptypeCount_ == 0 || shiptypeCount_ == 1 || shiptypeCount_ == 2) {
    if (auto chat = ScreenRegistry::make("KKChatController", base::Json{{"chatWithUser", groupId_}, {"type", "group"}}))
      navigation->pushViewController(chat, true);
    return;
  }
  auto form = std::make_shared<SetUpGroupViewController>();
  form->setGroupid(groupId_);
  navigation->pushViewController(form, true);
}

void MyGroupInfomationController2::chexiaoGroup(ui::Control*) {
  withdrawAlert_ = std::make_shared<ui::AlertView>(
      "提示", "您确认撤销申请吗",
      std::static_pointer_cast<ui::AlertViewDelegate>(
          std::static_pointer_cast<MyGroupInfomationController2>(shared_from_this())),
      "取消", std::vector<std::string>{"确定"});
  withdrawAlert_->setTag(kWithdrawAlertTag);
  withdrawAlert_->show();
}

void MyGroupInfomationController2::clickedButtonAtIndex(ui::AlertView& alert,
                                                        int64_t buttonIndex) {
  if (alert.tag() != kWithdrawAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  withdrawAlert_.reset();
  if (buttonIndex != alert.cancelButtonIndex() && alert.buttonTitleAtIndex(buttonIndex) == "确定")
    chexiaogroup();
}

void MyGroupInfomationController2::chexiaogroup() {
  GroupInfoRows::withdrawApplication(weakPage(), groupId_, className());
}

void MyGroupInfomationController2::enterMembersPage(ui::Control*) {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto members = std::make_shared<MembersListViewController>();
  members->setGroupId(groupId_);
  navigation->pushViewController(members, true);
}

void MyGroupInfomationController2::seeLv(ui::Control*) {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto level = std::make_shared<NewGroupLevelPageController>();
  level->setGroupId(groupId_);
  navigation->pushViewController(level, true);
}

void MyGroupInfomationController2::bigImgWithCircle(GroupInfomationJsCell& cell, int32_t index) {
  std::vector<std::pair<ui::IndexPath, std::shared_ptr<ui::ImageView>>> shown;
  for (const auto& visible : cell.photoView->visibleCells()) {
    auto* photo = dynamic_cast<ImgCollCell*>(visible.get());
    if (!photo) continue;
    if (auto path = cell.photoView->indexPathForCell(*photo))
      shown.emplace_back(*path, photo->imageView());
  }
  std::sort(shown.begin(), shown.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<ui::ImageView>> views;
  for (auto& entry : shown) views.push_back(entry.second);
  PhotoGroupView::showImages(
      ImageService::getImageIds(base::Json(GameCommon::fieldText(groupDict_, "infoImg"))), views,
      index);
}

// ---- Table ----

bool MyGroupInfomationController2::hasGuild() const {
  return !GameCommon::isEmtity(GameCommon::fieldText(groupDict_, "guild"));
}

int64_t MyGroupInfomationController2::rowKind(int64_t row) const {
  if (hasGuild()) return row;
  return row == 0 ? kOutsideGroupTypeRow : row + 1;
}

int64_t MyGroupInfomationController2::numberOfSections(ui::TableView&) { return 2; }

int64_t MyGroupInfomationController2::numberOfRows(ui::TableView&, int64_t section) {
  if (section == 0) return hasGuild() ? 5 : 4;
  return 2;
}

double MyGroupInfomationController2::heightForHeader(ui::TableView&, int64_t section) {
  return section == 1 ? 7.5 : 0;
}

std::shared_ptr<ui::View> MyGroupInfomationController2::viewForHeader(ui::TableView&,
                                                                      int64_t section) {
  if (section != 1) return nullptr;
  auto strip = std::make_shared<ui::View>(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), 7.5));
  strip->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return strip;
}

double MyGroupInfomationController2::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 1) {
    if (indexPath.row == 1) return 29;
    return playingList_.is_array() && !playingList_.empty() ? 73 : 0;
  }
  switch (rowKind(indexPath.row)) {
    case kOutsideGroupMembersRow: return 60;
    case kOutsideGroupIntroductionRow: return introductionHeight();
    default: return 40;
  }
}

void MyGroupInfomationController2::fillIntroduction(GroupInfomationJsCell& cell) {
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
  cell.photoView->setFrame(ui::Rect::make(80, 10 + textHeight + 1 + 5, width,
                                          lines * (GroupInfomationJsCell::photoSide() + 1)));
  cell.photoView->reloadData();
}

double MyGroupInfomationController2::introductionHeight() {
  // Views are shared objects: the row is made as the table makes its rows.
  auto measured = std::make_shared<GroupInfomationJsCell>(ui::TableViewCellStyle::Default, "");
  fillIntroduction(*measured);
  const double h = std::max(20.0, measured->contentLabel->frame().height());
  const auto n = static_cast<int64_t>(
      ImageService::getImageIds2(base::Json(GameCommon::fieldText(groupDict_, "infoImg")), 160)
          .size());
  if (n == 0) return h + 20;
  return h + static_cast<double>((n - 1) / 3 + 1) * (GroupInfomationJsCell::photoSide() + 1) + 20;
}

std::shared_ptr<ui::TableViewCell> MyGroupInfomationController2::cellForRow(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.section == 1 && indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<GroupMembersArePlayingCell>(
        tableView.dequeueReusableCell("playing"));
    if (!cell)
      cell = std::make_shared<GroupMembersArePlayingCell>(ui::TableViewCellStyle::Default, "playing");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->dynamicLB->setText("");
    cell->buildIMageBtn(playingList_);
    for (const auto& subview : std::vector(cell->contentView()->subviews()))
      if (subview != cell->headimgView) subview->removeFromSuperview();
    cell->contentView()->addSubview(GroupInfoRows::title("群成员", 10));
    cell->contentView()->addSubview(GroupInfoRows::title("正在玩", 30));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setHidden(!playingList_.is_array() || playingList_.empty());
    return cell;
  }
  if (indexPath.section == 1) {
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
  const int64_t kind = rowKind(indexPath.row);
  if (kind == kOutsideGroupIntroductionRow) {
    auto cell = std::dynamic_pointer_cast<GroupInfomationJsCell>(
        tableView.dequeueReusableCell("introduction"));
    if (!cell)
      cell = std::make_shared<GroupInfomationJsCell>(ui::TableViewCellStyle::Default, "introduction");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->myCellDelegate = this;
    if (!groupDict_.empty()) fillIntroduction(*cell);
    return cell;
  }
  const std::string identifier = "outsideRow" + std::to_string(kind);
  auto cell = tableView.dequeueReusableCell(identifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *cell->contentView();
  GroupInfoRows::clear(content);
  const bool guild = hasGuild();
  switch (kind) {
    case kOutsideGroupTypeRow:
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
    if (indexPath.row != 0) return;
    if (auto playing = ScreenRegistry::make("PeopleArePlayingController", base::Json{{"groupId", groupId_}}))
      navigation->pushViewController(playing, true);
    return;
  }
  if (groupDict_.empty() || groupId_.empty()) return;
  const auto text = [this](const char* key) { return GameCommon::fieldText(groupDict_, key); };
  switch (rowKind(indexPath.row)) {
    case kOutsideGroupTypeRow: {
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
      return;
    }
    case kOutsideGroupInviteRow: {
      auto guild = ScreenRegistry::make(
          "GuildMembersViewController",
          base::Json{{"guildStr", text("guild")}, {"realmStr", text("gameRealm")}, {"gameidStr", text("gameid")}});
      if (guild) navigation->pushViewController(guild, true);
      return;
    }
    case kOutsideGroupStatusRow: seeLv(nullptr); return;
    case kOutsideGroupMembersRow: enterMembersPage(nullptr); return;
    default: return;
  }
}
