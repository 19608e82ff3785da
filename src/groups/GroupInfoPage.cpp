/*
 * Builds and fills a group's detail page: a banner with the head picture, the table rows it
 * shares, and the ways on to chat, members, search and other screens. buildPage must run first,
 * since later steps use its views without testing them. It reads the user's cached answer, which
 * showCachedGroup can display at once; each appearance then requests a new answer and passes it to
 * showGroup. That method replaces groupDict_, the state the rows and the navigation methods read,
 * and picks the bottom bar. Callbacks hold the page weakly, so an answer that arrives after it has
 * closed is dropped.
 */
#include "groups/GroupInfoPage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "groups/GroupInfoRows.h"
#include "groups/GroupManager.h"
#include "groups/GroupMembersArePlayingCell.h"
#include "groups/MembersListViewController.h"
#include "groups/NewGroupLevelPageController.h"
#include "groups/SearchGroupViewController.h"
#include "groups/SetUpGroupViewController.h"
#include "app/MImageCache.h"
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
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/ImgCollCell.h"
#include "profile/views/UserRegistTimeCell.h"

namespace {

// The page's own key of the user's last answer for the group.
std::string groupPageCacheKey(const std::string& groupId) { return groupId + "_groupss2"; }

// Goes through the field's text and parses that, so the numeric fields used here are all read by
// one route.
int64_t groupPageNumber(const base::Json& group, const char* key) {
  return base::integerValue(GameCommon::fieldText(group, key));
}

}  // namespace

// The gap is the vertical space between the introduction text and its photos; fillIntroduction
// adds it to the photo grid's top edge.
GroupInfoPage::GroupInfoPage(double introductionPhotoGap) : introductionPhotoGap_(introductionPhotoGap) {}

// The table and the introduction cells hold plain pointers to this page, and being shared objects
// they can outlive it. Clearing the pointers here keeps a late table or cell callback from
// reaching a destroyed page.
GroupInfoPage::~GroupInfoPage() {
  if (withdrawAlert_) withdrawAlert_->setDelegate({});
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
    for (const auto& cell : tableView_->visibleCells())
      if (auto* intro = dynamic_cast<GroupInfomationJsCell*>(cell.get()))
        intro->myCellDelegate = nullptr;
  }
}

// Works only while a shared_ptr owns the page, because shared_from_this throws otherwise. For that
// reason it cannot be called from the constructor.
std::weak_ptr<GroupInfoPage> GroupInfoPage::weakPage() {
  return std::static_pointer_cast<GroupInfoPage>(shared_from_this());
}

// ---- Building and loading ----

void GroupInfoPage::buildPage() {
  // An empty array keeps the playing row hidden until showGroup brings a real list.
  playingList_ = base::Json::array();
  // A cache entry that is not an object becomes an empty one, which showCachedGroup takes as
  // nothing to show.
  const base::Json cached = GameCommon::getDefaultsInfo(groupPageCacheKey(groupId_));
  groupDict_ = cached.is_object() ? cached : base::Json::object();

  const ui::Size screen = ui::Screen::main().bounds().size;
  tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, screen.width, screen.height));
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setShowsHorizontalScrollIndicator(false);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // These are plain pointers without ownership; the destructor takes them back.
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);

  headerView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, screen.width, 320));
  headerView_->setBackgroundColor(ui::Color::rgb255(38, 41, 48));
  headerView_->setUserInteractionEnabled(true);
  // Half of the 90-point side is subtracted to centre the picture: on a 320-point screen x is 160
  // - 45 = 115. The radius of 45 is also half the side, which makes a circle, and clipping is
  // needed for the image itself to be cut to it.
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(screen.width / 2 - 45, 155, 90, 90));
  headImageView_->layer()->setCornerRadius(45);
  headImageView_->setClipsToBounds(true);
  headerView_->addSubview(headImageView_);
  groupNumberLabel_ = std::make_shared<ui::Label>(ui::Rect::make(screen.width / 2 - 90, 255, 180, 25));
  groupNumberLabel_->setTextColor(ui::Color::whiteColor());
  groupNumberLabel_->setFont(ui::Font::systemFont(15));
  groupNumberLabel_->setTextAlignment(ui::TextAlignment::Center);
  groupNumberLabel_->setBackgroundColor(ui::Color::clear());
  // Stays hidden until setGroupImage has a number to write into it.
  groupNumberLabel_->setHidden(true);
  headerView_->addSubview(groupNumberLabel_);
  tableView_->setTableHeaderView(headerView_);

  setTopViewWithTitle(GameCommon::fieldText(groupDict_, "groupName"), false);
  // The page owns its view, the view owns the button and the button owns this handler. A strong
  // pointer in the handler would close that circle and the page would never be freed.
  std::weak_ptr<GroupInfoPage> weak = weakPage();
  auto back = std::make_shared<ui::Button>(ui::Rect::make(0, 20, 40, 44));
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton"),
                           ui::ControlState::Normal);
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton_click"),
                           ui::ControlState::Highlighted);
  back->addTarget([weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->backButtonClick(&sender);
  }, ui::ControlEvents::TouchUpInside);
  // Added after the table, so the button lies above it and still gets the taps.
  view()->addSubview(back);
}

// Returns false and changes nothing when no cached answer exists. Otherwise it sets the role,
// title and banner; the playing list, the head picture and the bottom bar wait for showGroup.
bool GroupInfoPage::showCachedGroup() {
  if (groupDict_.empty()) return false;
  shiptypeCount_ = groupPageNumber(groupDict_, "groupUsershipType");
  setTitleText(GameCommon::fieldText(groupDict_, "groupName"));
  setBackgroundImage(GameCommon::fieldText(groupDict_, "groupType"));
  return true;
}

// Loading on each appearance, not just once, also picks up what changed while another screen was
// on top.
void GroupInfoPage::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  loadGroup();
}

void GroupInfoPage::loadGroup() {
  std::weak_ptr<GroupInfoPage> weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}}, nullptr, RequestCode::kGroupInfo346,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // An answer that is not a JSON object is ignored, so the page keeps what it already shows.
        auto page = weak.lock();
        if (page && entity.is_object()) page->showGroup(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto page = weak.lock()) page->showErrorMsg(error);
      },
      "");
}

void GroupInfoPage::showGroup(const base::Json& group) {
  // Replaced first, because the title, the banner and the reloaded rows below all read from it.
  groupDict_ = group;
  // The group id is filled in on a copy: the stored record needs it, while groupDict_ and the page
  // cache keep the answer as it came.
  base::Json record = group;
  if (GameCommon::fieldText(record, "groupId").empty()) record["groupId"] = groupId_;
  DataStoreManager::saveDSGroupList(record);
  GroupManager::singleton().clearGroupCache(groupId_);

  setTitleText(GameCommon::fieldText(groupDict_, "groupName"));
  setBackgroundImage(GameCommon::fieldText(groupDict_, "groupType"));
  // A missing or wrongly typed field gives an empty array, so rows can treat playingList_ as a
  // list. It has to be set before reloadData, which rebuilds the rows from it.
  const auto playing = groupDict_.find("playingGame");
  playingList_ = playing != groupDict_.end() && playing->is_array() ? *playing : base::Json::array();
  tableView_->reloadData();
  setGroupImage(GameCommon::fieldText(groupDict_, "backgroundImg"), groupId_);
  // An empty answer is not saved, so the last useful one survives in the cache.
  if (!groupDict_.empty()) GameCommon::saveDefaultsInfo(groupDict_, groupPageCacheKey(groupId_));
  // Runs after the new groupDict_ is in place but before shiptypeCount_ is read from it just
  // below.
  showOwnParts();

  shiptypeCount_ = groupPageNumber(groupDict_, "groupUsershipType");
  const int64_t state = groupPageNumber(groupDict_, "state");
  // An application waiting for review comes first, whatever the role: it can only be withdrawn.
  if (state == 0 || state == 3) {
    buildbelowbutotnWithArray(kBarWithdraw);
    return;
  }
  initBottomView(shiptypeCount_);
}

// Looks the type up in a small table, so "3" gives P_samerealm.jpg. An unknown or empty type
// matches nothing and leaves both the current picture and headerImageName_ as they were.
void GroupInfoPage::setBackgroundImage(const std::string& groupType) {
  static const std::pair<const char*, const char*> kPictures[] = {
      {"0", "P_samecity.jpg"}, {"1", "P_sameFans.jpg"}, {"2", "P_sameJie.jpg"},
      {"3", "P_samerealm.jpg"}, {"4", "P_sameHobby.jpg"}};
  for (const auto& [type, picture] : kPictures) {
    if (groupType != type) continue;
    headerImageName_ = picture;
    headerView_->setImage(MImageCache::sharedImageCache().imageFromKey(picture));
    return;
  }
}

// Asks for the picture at 180, twice the 90-point side of the view, and passes a bundled picture
// as the placeholder.
void GroupInfoPage::setGroupImage(const std::string& imageKey, const std::string& groupId) {
  groupNumberLabel_->setHidden(false);
  groupNumberLabel_->setText("群ID:" + groupId);
  UIImageViewNetImage::setImageWithURL(*headImageView_,
                                       ImageService::getImageStr(base::Json(imageKey), 180),
                                       MImageCache::sharedImageCache().imageFromKey("people_man.png"));
}

// ---- The bar's actions ----

void GroupInfoPage::didClickGroup(ui::Control*) {
  // Outside a navigation stack there is nowhere to push a screen, so the tap does nothing. The
  // open methods below begin with the same test.
  auto* navigation = navigationController();
  if (!navigation) return;
  // Roles 0, 1 and 2 lead to the group chat; another value, such as 3, leads to the form. The role
  // comes from the latest cached or loaded answer, not from a new request.
  if (shiptypeCount_ == 0 || shiptypeCount_ == 1 || shiptypeCount_ == 2) {
    if (auto chat = ScreenRegistry::make("KKChatController", base::Json{{"chatWithUser", groupId_}, {"type", "group"}}))
      navigation->pushViewController(chat, true);
    return;
  }
  auto form = std::make_shared<SetUpGroupViewController>();
  form->setGroupid(groupId_);
  navigation->pushViewController(form, true);
}

// Only asks for confirmation. The withdrawal itself is in chexiaogroup, whose name differs just by
// a lower-case g.
void GroupInfoPage::chexiaoGroup(ui::Control*) {
  withdrawAlert_ = std::make_shared<ui::AlertView>(
      "提示", "您确认撤销申请吗",
      std::static_pointer_cast<ui::AlertViewDelegate>(
          std::static_pointer_cast<GroupInfoPage>(shared_from_this())),
      "取消", std::vector<std::string>{"确定"});
  // clickedButtonAtIndex knows this alert by its tag, so the tag must be set before the alert is
  // shown.
  withdrawAlert_->setTag(kWithdrawAlertTag);
  withdrawAlert_->show();
}

void GroupInfoPage::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts with another tag belong to the base class and must be passed on, or their buttons would
  // stop working.
  if (alert.tag() != kWithdrawAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  withdrawAlert_.reset();
  // The withdrawal needs both a button other than cancel and the exact title "确定", so the text
  // here must stay the same as the one given in chexiaoGroup.
  if (buttonIndex != alert.cancelButtonIndex() && alert.buttonTitleAtIndex(buttonIndex) == "确定")
    chexiaogroup();
}

void GroupInfoPage::chexiaogroup() {
  // Hands over a weak pointer, so a pending request does not keep the page alive.
  GroupInfoRows::withdrawApplication(weakPage(), groupId_, className());
}

void GroupInfoPage::enterMembersPage(ui::Control*) { openMembersList(); }

// Collects the image views of the photo cells on screen and opens the viewer at the tapped index.
// Cells of another type, or without an index path, are left out.
void GroupInfoPage::bigImgWithCircle(GroupInfomationJsCell& cell, int32_t index) {
  std::vector<std::pair<ui::IndexPath, std::shared_ptr<ui::ImageView>>> shown;
  for (const auto& visible : cell.photoView->visibleCells()) {
    auto* photo = dynamic_cast<ImgCollCell*>(visible.get());
    if (!photo) continue;
    if (auto path = cell.photoView->indexPathForCell(*photo))
      shown.emplace_back(*path, photo->imageView());
  }
  // Sorting by index path puts the views in the order of the photos, which is the order of the ids
  // passed beside them. The comparison uses the path alone, as the view pointers have no useful
  // order.
  std::sort(shown.begin(), shown.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<ui::ImageView>> views;
  for (auto& entry : shown) views.push_back(entry.second);
  PhotoGroupView::showImages(
      ImageService::getImageIds(base::Json(GameCommon::fieldText(groupDict_, "infoImg"))), views,
      index);
}

// ---- The shared rows ----

bool GroupInfoPage::hasGuild() const {
  return !GameCommon::isEmtity(GameCommon::fieldText(groupDict_, "guild"));
}

// Turns a table row into a fixed row kind, where kind 1 exists only for a group with a guild. With
// a guild, rows 0, 1, 2 are kinds 0, 1, 2; without one they are kinds 0, 2, 3.
int64_t GroupInfoPage::rowKind(int64_t row) const {
  if (hasGuild()) return row;
  return row == 0 ? 0 : row + 1;
}

// Makes a new strip on each call, because a view can have just one parent and several sections may
// need one.
std::shared_ptr<ui::View> GroupInfoPage::sectionStrip() {
  auto strip = std::make_shared<ui::View>(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), 7.5));
  strip->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return strip;
}

// Serves both the visible row and the measuring row of introductionHeight, so a layout change here
// also reaches the computed height through the label's frame.
void GroupInfoPage::fillIntroduction(GroupInfomationJsCell& cell) {
  cell.titleLabel->setText("群介绍");
  std::string info = GameCommon::fieldText(groupDict_, "info");
  // The literal text "null" stands for no introduction and would otherwise be shown to the user.
  if (info == "null") info = " ";
  cell.contentLabel->setText(info);
  // The 95 points are the 80 to the left of the text and 15 left free on the right: a 320-point
  // screen leaves 225 for text and photos.
  const double width = ui::Screen::main().bounds().width() - 95;
  // The height limit of 10000 is far beyond normal text, so in practice only the width makes the
  // lines wrap.
  const double textHeight =
      NSStringStringFrame::boundingRectWithSize(info, {width, 10000}, cell.contentLabel->font())
          .height;
  cell.contentLabel->setFrame(ui::Rect::make(80, 10, width, textHeight + 1));
  cell.photoArray =
      ImageService::getImageIds(base::Json(GameCommon::fieldText(groupDict_, "infoImg")));
  const auto n = static_cast<int64_t>(cell.photoArray.size());
  // Photos stand three to a line, rounded up: 3 give (3 - 1) / 3 + 1 = 1 line and 4 give 2. Zero
  // needs its own case, because integer division would turn it into one line.
  const double lines = n == 0 ? 0 : static_cast<double>((n - 1) / 3 + 1);
  cell.photoView->setFrame(ui::Rect::make(80, 10 + textHeight + 1 + introductionPhotoGap_, width,
                                          lines * (GroupInfomationJsCell::photoSide() + 1)));
  // Comes last, so the grid is rebuilt with the new photoArray and frame and not with those of the
  // cell's earlier use.
  cell.photoView->reloadData();
}

std::shared_ptr<GroupInfomationJsCell> GroupInfoPage::introductionCell(ui::TableView& tableView) {
  auto cell = std::dynamic_pointer_cast<GroupInfomationJsCell>(tableView.dequeueReusableCell("introduction"));
  if (!cell) cell = std::make_shared<GroupInfomationJsCell>(ui::TableViewCellStyle::Default, "introduction");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // A plain pointer, set on reused cells too; the destructor clears it on the cells still visible.
  cell->myCellDelegate = this;
  if (!groupDict_.empty()) fillIntroduction(*cell);
  return cell;
}

double GroupInfoPage::introductionHeight() {
  // Measured on a freshly built row, as the row lays its text out.
  // Views are shared objects: the row is made as the table makes its rows.
  auto measured = std::make_shared<GroupInfomationJsCell>(ui::TableViewCellStyle::Default, "");
  fillIntroduction(*measured);
  // A short or blank introduction still counts as 20 points, so with the 20 added below the row is
  // at least 40 high.
  const double h = std::max(20.0, measured->contentLabel->frame().height());
  const auto n = static_cast<int64_t>(
      ImageService::getImageIds2(base::Json(GameCommon::fieldText(groupDict_, "infoImg")), 160).size());
  if (n == 0) return h + 20;
  // For a label 50 points high and 4 photos this gives 50 + 2 * (photoSide + 1) + 20, the extra
  // point being the space between photo lines.
  return h + static_cast<double>((n - 1) / 3 + 1) * (GroupInfomationJsCell::photoSide() + 1) + 20;
}

std::shared_ptr<GroupMembersArePlayingCell> GroupInfoPage::playingCell(ui::TableView& tableView) {
  auto cell = std::dynamic_pointer_cast<GroupMembersArePlayingCell>(tableView.dequeueReusableCell("playing"));
  if (!cell) cell = std::make_shared<GroupMembersArePlayingCell>(ui::TableViewCellStyle::Default, "playing");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->dynamicLB->setText("");
  cell->buildIMageBtn(playingList_);
  // The row's titles are the page's own: what an earlier use left goes, the heads stay.
  for (const auto& subview : std::vector(cell->contentView()->subviews()))
    if (subview != cell->headimgView) subview->removeFromSuperview();
  // Has to follow the clean-up loop, which would remove it again. That loop walks a copy of the
  // subviews, since removing a view changes the list being read.
  cell->contentView()->addSubview(GroupInfoRows::title("群成员", 10));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  // Set on both outcomes, so a reused cell that was hidden for an empty list appears again once
  // somebody is playing.
  cell->setHidden(!playingList_.is_array() || playingList_.empty());
  return cell;
}

std::shared_ptr<ui::TableViewCell> GroupInfoPage::creationCell(ui::TableView& tableView) {
  auto cell = std::dynamic_pointer_cast<UserRegistTimeCell>(tableView.dequeueReusableCell("created"));
  if (!cell) cell = std::make_shared<UserRegistTimeCell>(ui::TableViewCellStyle::Subtitle, "created");
  cell->setBackgroundColor(ui::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const std::string text = GroupInfoRows::creationText(groupDict_);
  const double screenWidth = ui::Screen::main().bounds().width();
  // The text is measured to centre it by hand: 120 points wide on a 320-point screen puts it at x
  // = 100. The result is right only if the label draws with the same 12-point system font.
  const double width =
      NSStringStringFrame::boundingRectWithSize(text, {screenWidth, 30}, ui::Font::systemFont(12)).width;
  cell->timeText->setText(text);
  cell->timeText->setFrame(ui::Rect::make((screenWidth - width) / 2, 0, width, 29));
  return cell;
}

// ---- Where the shared rows lead ----

void GroupInfoPage::openSearchByType() {
  auto* navigation = navigationController();
  if (!navigation) return;
  const auto text = [this](const char* key) { return GameCommon::fieldText(groupDict_, key); };
  const std::string type = text("groupType");
  // Types "0" to "4" map to come types 6, 7, 5, 3 and 1, each with the extra fields its search
  // needs. An unknown type still opens the search screen, with none of these values set.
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
    // The realm is used twice here, as the search value and as the title of the result screen.
    search->setTitleName(text("gameRealm"));
  } else if (type == "4") {
    search->setComeType(1);
    search->setGameid(text("gameid"));
    search->setGroupType(type);
    const auto tags = groupDict_.find("tags");
    // Checks the list step by step before reading its first entry, so missing, empty or malformed
    // tags give an empty tag id. Further tags are ignored.
    const bool first = tags != groupDict_.end() && tags->is_array() && !tags->empty() &&
                       (*tags)[0].is_object();
    search->setTagsId(first ? GameCommon::fieldText((*tags)[0], "tagId") : "");
  }
  navigation->pushViewController(search, true);
}

void GroupInfoPage::openGuildMembers() {
  auto* navigation = navigationController();
  if (!navigation) return;
  // The screen is made by name and its values travel as JSON, so the compiler does not check the
  // name or the keys. A null result means nothing is pushed.
  auto guild = ScreenRegistry::make("GuildMembersViewController",
                                    base::Json{{"guildStr", GameCommon::fieldText(groupDict_, "guild")},
                                               {"realmStr", GameCommon::fieldText(groupDict_, "gameRealm")},
                                               {"gameidStr", GameCommon::fieldText(groupDict_, "gameid")}});
  if (guild) navigation->pushViewController(guild, true);
}

void GroupInfoPage::openLevelPage() {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto level = std::make_shared<NewGroupLevelPageController>();
  level->setGroupId(groupId_);
  navigation->pushViewController(level, true);
}

// The one way to the member list; enterMembersPage, the control's action, comes through here too.
void GroupInfoPage::openMembersList() {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto members = std::make_shared<MembersListViewController>();
  members->setGroupId(groupId_);
  navigation->pushViewController(members, true);
}

void GroupInfoPage::openPlaying() {
  auto* navigation = navigationController();
  if (!navigation) return;
  // Passes just the group id, not playingList_, so the opened screen does not get this page's list
  // from here.
  if (auto playing = ScreenRegistry::make("PeopleArePlayingController", base::Json{{"groupId", groupId_}}))
    navigation->pushViewController(playing, true);
}
