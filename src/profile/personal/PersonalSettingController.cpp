/*
 * Runs the signed-in user's settings screen: a profile header above a table of three sections that
 * ends in a sign-out row. User data arrives from the local store or by notification, and both
 * paths meet in iniUserInfo, which updates the header and the fields that cellForRow reads, then
 * reloads the table. Sections and rows are matched by number across the row table and the height,
 * cell and selection methods, so a row moved in one must be moved in the others. Sign-out runs
 * from logOut through the alert to loginOutNet and logoutPage.
 */
#include "profile/personal/PersonalSettingController.h"

#include <algorithm>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/screen/IntroduceViewController.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "device/DeviceInfo.h"
#include "net/AppServer.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "sdk/Analytics.h"
#include "settings/views/SystemSettingCell.h"
#include "store/DataStoreManager.h"
#include "widgets/MsgNotifityView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "web/OtherWebViewController.h"

namespace {

struct PersonalSettingRow {
  const char* picture;
  const char* title;
};
// Indexed by section, then row. The empty slots hold null pointers and must not be read: section 0
// has one row, and row 3 of section 2 is the sign-out cell, built without this table.
constexpr PersonalSettingRow kPersonalSettingRows[3][4] = {
    {{"dongtaixiaoxi", "我的动态"}, {}, {}, {}},
    {{"bianjiziliao", "编辑资料"}, {"youxijuese", "游戏角色"}, {"guanlitouxian", "管理头衔"}, {"yuwoxiangguan", "与我相关"}},
    {{"zorvizhaopin", "Zorvi招聘"}, {"yonghufankui", "意见反馈"}, {"xitongshezhi", "系统设置"}, {}},
};

}  // namespace

PersonalSettingController::~PersonalSettingController() {
  // The observers' callbacks capture this, and the table and header were given plain pointers to
  // it, so the ties are cut before the members go.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (loyOutalert_) loyOutalert_->setDelegate({});
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  if (userLeveTopView_) userLeveTopView_->delegate = nullptr;
}

// Needs the controller to be owned by a shared_ptr already, so it cannot be called from a
// constructor.
std::weak_ptr<PersonalSettingController> PersonalSettingController::weakSelf() {
  return std::static_pointer_cast<PersonalSettingController>(shared_from_this());
}

void PersonalSettingController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "uploadFinishUserInfo", nullptr,
                     [this](const base::Notification& note) { getInfoFromUserManager(note.userInfo); });
  center.addObserver(this, "HeadImageChangedNotification", nullptr,
                     [this](const base::Notification&) { refreUserInfo(); });
  center.addObserver(this, "userRecordCount", nullptr, [this](const base::Notification&) {
    // The table is made further down, after the observers are registered, hence the null test.
    if (m_myTableView_) m_myTableView_->reloadData();
  });
  currentVosition_ = "当前版本:" + device::DeviceInfo::shared().appShortVersion();

  const ui::Size screen = ui::Screen::main().size();
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  view()->addSubview(m_myTableView_);
  // Needs the table, which takes the new view as its header.
  buildTopView();
  setTopViewWithTitle("个人设置", true);
}

void PersonalSettingController::buildTopView() {
  userLeveTopView_ = std::make_shared<UserInfoTopView>(ui::Rect::make(0, 0, ui::Screen::main().size().width, 152.5));
  userLeveTopView_->delegate = this;
  m_myTableView_->setTableHeaderView(userLeveTopView_);
}

void PersonalSettingController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
  // Runs at each appearance, so edits stored by a pushed screen are picked up on return.
  loadUserRecord();
}

void PersonalSettingController::loadUserRecord() {
  const std::string userId = GameCommon::myUserId();
  const base::Json stored = DataStoreManager::getUserInfoFromDbByUserid(userId);
  // A stored record counts when it has a createTime; without one the user is requested from the
  // network and this call draws nothing.
  if (stored.is_object() && !stored.empty() && !GameCommon::isEmtity(GameCommon::fieldText(stored, "createTime"))) {
    iniUserInfo(stored);
    return;
  }
  UserManager::singleton().requestUserFromNet(base::Json(userId));
}

void PersonalSettingController::refreUserInfo() {
  const std::string userId = GameCommon::myUserId();
  const base::Json stored = DataStoreManager::getUserInfoFromDbByUserid(userId);
  // Looser than loadUserRecord: any stored object is shown, even one without a createTime.
  if (stored.is_object()) {
    iniUserInfo(stored);
  } else {
    UserManager::singleton().requestUserFromNet(base::Json(userId));
  }
}

void PersonalSettingController::getInfoFromUserManager(const base::Json& entity) {
  if (!entity.is_object() || !entity.contains("user")) return;
  base::Json user = entity["user"];
  // Drops a record of another user, which would otherwise replace the data shown here.
  if (GameCommon::fieldText(user, "userid") != GameCommon::myUserId()) return;
  if (!user.is_object()) return;
  // The game ids and the latest message lie beside the user in the posted record; copying them in
  // gives iniUserInfo one record to read. The blank used for a missing message is not an object,
  // so the earlier message text stays.
  user["gameids"] = GameCommon::fieldText(entity, "gameids");
  const auto latest = entity.find("latestDynamicMsg");
  user["latestDynamicMsg"] = latest == entity.end() || latest->is_null() ? base::Json("") : *latest;
  iniUserInfo(user);
}

void PersonalSettingController::iniUserInfo(const base::Json& record) {
  if (record.is_object() && record.contains("latestDynamicMsg") && record["latestDynamicMsg"].is_object())
    dynamicStr_ = GameCommon::fieldText(record["latestDynamicMsg"], "msg");
  const auto ids = GameCommon::getGameids(GameCommon::fieldText(record, "gameids")).value_or(std::vector<std::string>{});
  // Keeps the first three ids and never runs past the end: five give three, two give two, and a
  // missing list clears the field.
  gameids_.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(3, ids.size())));
  userLeveTopView_->setUserInfo(record);
  // Last, because cellForRow reads the fields set above.
  m_myTableView_->reloadData();
}

// ---- Table ----

int64_t PersonalSettingController::numberOfRows(ui::TableView&, int64_t section) { return section == 0 ? 1 : 4; }

double PersonalSettingController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section == 2 && indexPath.row == 3 ? 70 : 40;
}

std::shared_ptr<ui::View> PersonalSettingController::viewForHeader(ui::TableView&, int64_t section) {
  if (section == 0) return nullptr;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().size().width, 7.5));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return header;
}

std::shared_ptr<ui::TableViewCell> PersonalSettingController::cellForRow(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  const int64_t section = indexPath.section;
  const int64_t row = indexPath.row;
  // Comes before the row table is read, whose slot for this row is empty.
  if (section == 2 && row == 3) {
    auto cell = std::dynamic_pointer_cast<LogOutCell>(tableView.dequeueReusableCell("LogOutCell"));
    if (!cell) cell = std::make_shared<LogOutCell>(ui::TableViewCellStyle::Default, "LogOutCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    cell->setLogOutCellDelegate(this);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SystemSettingCell>(tableView.dequeueReusableCell("SystemSettingCell"));
  if (!cell) cell = std::make_shared<SystemSettingCell>(ui::TableViewCellStyle::Default, "SystemSettingCell");
  const PersonalSettingRow& entry = kPersonalSettingRows[section][row];
  cell->leftImageView->setImage(ui::Image::named(entry.picture));
  cell->titleLable->setText(entry.title);
  // A reused cell may still show another row's parts, so the optional ones are hidden and the
  // branches below bring back what this row needs.
  cell->contentLable->setHidden(true);
  cell->gamesIconView->setHidden(true);
  cell->dotView->setHidden(true);
  const auto showText = [&cell](const std::string& text) {
    cell->contentLable->setText(text);
    cell->contentLable->setHidden(false);
  };
  if (section == 0) {
    // While no record with a message has arrived this is unset, and the row shows its title alone.
    if (dynamicStr_) showText(*dynamicStr_);
  } else if (section == 1 && row == 1) {
    cell->setGameIconUIView(gameids_);
  } else if (section == 2 && row == 0) {
    showText("这份工作只给懂游戏的你");
  } else if (section == 2 && row == 2) {
    showText(currentVosition_);
  }
  return cell;
}

void PersonalSettingController::push(std::shared_ptr<ui::ViewController> screen) {
  // A null screen is dropped here, so callers pass on what the registry returns without testing
  // it.
  if (!screen) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
}

void PersonalSettingController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const int64_t section = indexPath.section;
  const int64_t row = indexPath.row;
  // The sign-out cell reports through logOut instead.
  if (section == 2 && row == 3) return;
  tableView.deselectRow(indexPath, true);
  const std::string userId = GameCommon::myUserId();
  if (section == 0) {
    const base::Json user = UserManager::singleton().getUser(userId);
    push(ScreenRegistry::make("MyCircleViewController", base::Json{{"nickNmaeStr", GameCommon::fieldText(user, "nickname")},
                                                                   {"imageStr", GameCommon::fieldText(user, "img")},
                                                                   {"userId", userId}}));
  } else if (section == 1 && row == 0) {
    push(std::make_shared<SimpleMyProfileController>());
  } else if (section == 1 && row == 1) {
    push(ScreenRegistry::make("CharacterListController", base::Json{{"isFromMeet", false}}));
  } else if (section == 1 && row == 2) {
    push(ScreenRegistry::make("MyTitleObjViewController"));
  } else if (section == 1 && row == 3) {
    // Made before the flag and the count are reset, so whatever it reads while being built is
    // still the old state.
    auto notices = ScreenRegistry::make("CircleWithMeViewController", base::Json{{"userId", userId}});
    base::UserDefaults::standard().setString("haveMyNews", "0");
    DataStoreManager::clearMeCircleCountWithUserid(userId);
    push(notices);
  } else if (section == 2 && row == 0) {
    auto page = std::make_shared<OtherWebViewController>();
    page->setUrlLink(AppServer::address() + kRecruitmentPath);
    page->setTitletext("Zorvi招聘");
    page->setIsShowTitle("1");
    push(page);
  } else if (section == 2 && row == 1) {
    push(ScreenRegistry::make("FeedBackViewController"));
  } else if (section == 2 && row == 2) {
    Custom_tabbar::showTabBar().hideTabBar(true);
    push(ScreenRegistry::make("SetViewController"));
  }
}

// ---- Sign-out ----

void PersonalSettingController::logOut(LogOutCell&) {
  // Kept in a member so that the destructor can detach the alert, and tagged so that
  // clickedButtonAtIndex can tell it from others.
  loyOutalert_ = std::make_shared<ui::AlertView>("提示", "您确认要退出登录吗?",
                                                 std::static_pointer_cast<PersonalSettingController>(shared_from_this()),
                                                 "取消", std::vector<std::string>{"确定"});
  loyOutalert_->setTag(kLogOutAlertTag);
  loyOutalert_->show();
}

void PersonalSettingController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kLogOutAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  // The event and the sign-out wait for a button other than cancel.
  if (buttonIndex == alert.cancelButtonIndex()) return;
  sdk::Analytics::shared().event("logoutZorvi");
  loginOutNet();
}

void PersonalSettingController::loginOutNet() {
  // Both callbacks are empty: the local sign-out goes ahead without waiting for the answer,
  // whether the request succeeds or fails. The request is started before logoutPage ends the local
  // session.
  RequestForResultManager::singleton().requestResult(
      nullptr, RequestCode::kSignOutOnServer, [](const io::HttpOperationRef&, const base::Json&) {},
      [](const io::HttpOperationRef&, const base::Json&) {});
  logoutPage();
}

void PersonalSettingController::logoutPage() {
  // The key holds the user id, so it is built before loginOut ends the session.
  base::UserDefaults::standard().setBool("userShipTypeHaveChange_" + GameCommon::myUserId(), true);
  GameCommon::loginOut();
  auto introduction = std::make_shared<IntroduceViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(introduction);
  auto weak = weakSelf();
  // Tab and stack are reset once the introduction covers them, so the change is not seen. The
  // completion may outlive this screen: the first tab is selected either way, and the pop is
  // skipped if the screen is gone.
  presentViewController(navigation, false, [weak] {
    Custom_tabbar::showTabBar().when_tabbar_is_selected(0);
    auto screen = weak.lock();
    if (!screen) return;
    if (auto* stack = screen->navigationController()) stack->popToRootViewController(true);
  });
}
