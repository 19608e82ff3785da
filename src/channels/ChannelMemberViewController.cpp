/*
 * Shows a channel's members in a sectioned table and keeps it filled from the server. Every load
 * goes through channelMemberLoadData, which sends the channel, the filter in gender_ and the
 * cursor in lastResultId_, so callers set those two first. An empty cursor asks for a fresh list
 * that replaces m_dataArray_, while a cursor taken from the last member shown adds a page to
 * section 1. The table methods read m_dataArray_ through range and type checks. The table has to
 * be built before the first load, because the answer blocks reload it.
 */
#include "channels/ChannelMemberViewController.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/UserDefaults.h"
#include "channels/ChannelMembersTableViewCell.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

// The table is shared and can outlast the screen, while it was given a plain this as data source
// and delegate. Both are cleared here so that it doesn't call a destroyed screen.
ChannelMemberViewController::~ChannelMemberViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// Gives the request blocks a handle that doesn't keep the screen alive. It relies on
// shared_from_this, so the screen must already be owned by a shared_ptr; it can't be used in a
// constructor.
std::weak_ptr<ChannelMemberViewController> ChannelMemberViewController::weakMembers() {
  return std::static_pointer_cast<ChannelMemberViewController>(shared_from_this());
}

void ChannelMemberViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_dataArray_ = base::Json::array();
  gender_ = "2";
  lastResultId_.clear();
  setTopViewWithTitle(titleStr_, true);
  const double W = ui::Screen::main().bounds().width();
  filterButton_ = std::make_shared<ui::Button>(ui::Rect::make(W - 65, 20, 65, 44));
  filterButton_->setBackgroundImage(ui::Image::named("near_by_icon"), ui::ControlState::Normal);
  filterButton_->setBackgroundImage(ui::Image::named("nearby_430"), ui::ControlState::Highlighted);
  filterButton_->addTarget([this](ui::Control&) { channelMembersRightButtonAction(); }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(filterButton_);
  channelMembersStartUI();
}

// Builds the table, the loading view and the HUD, then starts the first load. The load stays last
// since its blocks use both the table and the HUD.
void ChannelMemberViewController::channelMembersStartUI() {
  const ui::Size screen = ui::Screen::main().bounds().size;
  // The height gives up what the top offset takes, so the table ends at the screen's bottom edge:
  // with a 480-point screen and an offset of 64 it would be 416 high.
  const ui::Rect area = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  tableView_ = std::make_shared<ui::TableView>(area, ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  view()->addSubview(tableView_);
  addheadView(tableView_);
  addFootView(tableView_);
  baseViewAddFriendlyLoadingView(area);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
  channelMemberLoadData();
}

void ChannelMemberViewController::channelMembersRightButtonAction() {
  // The order of the three choices is a contract with kGenders in clickedButtonAtIndex, which maps
  // a button to its filter by index alone.
  sheet_ = std::make_shared<ui::ActionSheet>("筛选条件",
                                             std::static_pointer_cast<ChannelMemberViewController>(shared_from_this()),
                                             "取消", std::nullopt, std::vector<std::string>{"只看男", "只看女", "看全部"});
  sheet_->showInView(view().get());
}

// Turns the chosen button into a filter and loads from the first page. Button 1 ("只看女") sets
// gender_ to "1", for example. The cursor is cleared because it names a member of the list under
// the former filter.
void ChannelMemberViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  static constexpr const char* kGenders[] = {"0", "1", "2"};
  // The range test comes before the array is indexed; a cancel or a dismissal without a choice
  // leaves filter and list as they were.
  if (buttonIndex < 0 || buttonIndex > 2 || buttonIndex == sheet.cancelButtonIndex()) return;
  gender_ = kGenders[buttonIndex];
  lastResultId_.clear();
  channelMemberLoadData(false);
}

// quiet decides only whether the HUD is shown; the loading text appears either way. Pulls and the
// first load are quiet, a change of filter isn't.
void ChannelMemberViewController::channelMemberLoadData(bool quiet) {
  const base::Json params{{"channelId", channelId_}, {"gender", gender_}, {"lastResultId", lastResultId_}};
  showfriendlyLoadingText();
  if (!quiet && hud) hud->show(true);
  auto weak = weakMembers();
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kChannelContent763,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // The lock keeps the screen alive until the block ends; if the screen has already gone,
        // the answer is dropped.
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->hidefriendlyLoadingText();
        if (!entity.is_array()) return;
        // With no cursor the answer is the whole set of sections and takes the place of the old
        // one, even when it is empty.
        if (screen->lastResultId_.empty()) {
          screen->m_dataArray_ = entity;
        } else if (!entity.empty() && screen->m_dataArray_.size() >= 2) {
          // A later page of the members' section; a page that comes while fewer than two sections
          // show has no section to join and is dropped.
          base::Json& members = screen->m_dataArray_[1];
          // The section must be an object before a list can be stored under its key, so anything
          // else is replaced by an empty one.
          if (!members.is_object()) members = base::Json::object();
          // The page is joined to a copy of the list, which is then moved back: 20 members shown
          // and 20 in the page leave 40. A missing or malformed list counts as empty.
          base::Json list = members.contains("list") && members["list"].is_array() ? members["list"] : base::Json::array();
          // A later page carries its members in its first section, although they belong to section
          // 1 of the full list.
          const base::Json& page = entity[0];
          if (page.is_object() && page.contains("list") && page["list"].is_array())
            for (const auto& member : page["list"]) list.push_back(member);
          members["list"] = std::move(list);
        }
        // The rows are counted from m_dataArray_, so the reload follows the change of data.
        screen->tableView_->reloadData();
        screen->endHeaderFreshing(*screen->tableView_);
        screen->endFooterFreshing(*screen->tableView_);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // A pull that failed stops turning, so that the user can pull (or tap) for it again.
        screen->endHeaderFreshing(*screen->tableView_);
        screen->endFooterFreshing(*screen->tableView_);
        screen->errorfriendlyLoadingText();
        screen->showErrorMsg(error);
      });
}

// A pull from the top starts again at the first page but keeps the chosen filter, unlike
// baseViewReloadData.
void ChannelMemberViewController::headerRefreshing() {
  lastResultId_.clear();
  channelMemberLoadData();
}

// Asks for the page after the last member shown. If section 1 has no members the cursor becomes
// empty, and the answer then replaces the whole list instead of adding to it.
void ChannelMemberViewController::footerRefreshing() {
  if (m_dataArray_.size() < 2) {
    // No request goes out here, so no answer would stop the footer; it has to be ended by hand.
    endFooterFreshing(*tableView_);
    return;
  }
  const base::Json& section = m_dataArray_[1];
  const base::Json list = section.is_object() && section.contains("list") && section["list"].is_array() ? section["list"]
                                                                                                        : base::Json();
  lastResultId_ = list.is_array() && !list.empty() ? GameCommon::fieldText(list.back(), "subscriberInfoId") : "";
  channelMemberLoadData();
}

// Reloading goes back to the starting state: all genders and the first page.
void ChannelMemberViewController::baseViewReloadData() {
  gender_ = "2";
  lastResultId_.clear();
  channelMemberLoadData();
}

// ---- Table ----

int64_t ChannelMemberViewController::numberOfSections(ui::TableView&) { return static_cast<int64_t>(m_dataArray_.size()); }

// Reports 0 for a section that is out of range or has no proper list, so such a section shows just
// its header.
int64_t ChannelMemberViewController::numberOfRows(ui::TableView&, int64_t section) {
  if (section < 0 || section >= static_cast<int64_t>(m_dataArray_.size())) return 0;
  const base::Json& entry = m_dataArray_[static_cast<size_t>(section)];
  return entry.is_object() && entry.contains("list") && entry["list"].is_array()
             ? static_cast<int64_t>(entry["list"].size())
             : 0;
}

// Returns a copy of the member, or a null value if the section, its list or the row doesn't exist.
// With three members, row 2 is the last one found and row 3 gives null.
base::Json ChannelMemberViewController::memberAt(const ui::IndexPath& indexPath) const {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(m_dataArray_.size())) return base::Json();
  const base::Json& entry = m_dataArray_[static_cast<size_t>(indexPath.section)];
  if (!entry.is_object() || !entry.contains("list") || !entry["list"].is_array()) return base::Json();
  const base::Json& list = entry["list"];
  return indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(list.size()) ? list[static_cast<size_t>(indexPath.row)]
                                                                                 : base::Json();
}

std::shared_ptr<ui::View> ChannelMemberViewController::viewForHeader(ui::TableView&, int64_t section) {
  const double W = ui::Screen::main().bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 28));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto label = std::make_shared<ui::Label>(ui::Rect::make(5, 0, 100, 28));
  label->setFont(ui::Font::boldSystemFont(12));
  label->setTextColor(ui::Color::white(0.6));
  label->setBackgroundColor(ui::Color::clear());
  if (section >= 0 && section < static_cast<int64_t>(m_dataArray_.size()))
    label->setText(GameCommon::fieldText(m_dataArray_[static_cast<size_t>(section)], "name"));
  header->addSubview(label);
  return header;
}

// A reused cell still holds another member's content, so the picture, the three texts and the mark
// are all set again from the row's member.
std::shared_ptr<ui::TableViewCell> ChannelMemberViewController::cellForRow(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ChannelMembersTableViewCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) cell = std::make_shared<ChannelMembersTableViewCell>(ui::TableViewCellStyle::Default, "CELL");
  const base::Json member = memberAt(indexPath);
  const std::string gender = GameCommon::fieldText(member, "gender");
  UIImageViewNetImage::setImageWithURL(*cell->userPhotoImageView(),
                                       ImageService::getImageStr(GameCommon::fieldText(member, "img"), 100),
                                       GameCommon::headPlaceholderImage(gender));
  cell->nameLable()->setText(GameCommon::fieldText(member, "nickName"));
  cell->titleLable()->setText(GameCommon::fieldText(member, "roleInfo"));
  const std::string created = GameCommon::fieldText(member, "createDate");
  // A member without a date is shown as "30天前" (30 days ago); otherwise the text is worked out
  // from the date.
  cell->timeLable()->setText(GameCommon::isEmtity(created)
                                 ? std::string("30天前")
                                 : DateTimeManager::singleton().compareLastLoadingActiveTime(created));
  cell->isGirlOrBoy(gender);
  return cell;
}

// Opens the page of the tapped member. className is added to the settings only when the member
// isn't the user, whose stored id counts as "" if there is none.
void ChannelMemberViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  const std::string userId = GameCommon::fieldText(memberAt(indexPath), "userId");
  base::Json config{{"userId", userId}};
  if (userId != base::UserDefaults::standard().stringForKey("MyUserId").value_or(""))
    config["className"] = "ChannelMemberViewController";
  auto user = ScreenRegistry::make("NewUserInfoController", config);
  // The registry may give no screen; the tap then does nothing further.
  if (!user) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(user, true);
}
