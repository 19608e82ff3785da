/*
 * Drives a table of four sections whose changing parts come from two caches: the counters
 * dictionary and the newest news item per game id. Counters reach the table through
 * detailUserShipTypeNum, whether they come from the defaults, an answer or a notification; news
 * goes through detailHotRssInfo. Both fill the cache first and then reload the table, so the cells
 * only read the caches while they are built. Request callbacks hold the screen weakly, while the
 * notification and table links are plain pointers that the destructor has to cut.
 */
#include "profile/MainPersonalViewController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "feed/views/FriendCircleCell.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "profile/UserLeveController.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/personal/FriendFirstCell.h"
#include "profile/personal/PersonalInfoCell.h"
#include "profile/personal/PersonalSettingController.h"
#include "profile/relations/FansAndAttentionController.h"
#include "profile/relations/FriendListViewController.h"
#include "profile/relations/VisitorsRecordController.h"
#include "sdk/Analytics.h"
#include "store/DataStoreManager.h"
#include "widgets/MsgNotifityView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kPersonalCountersKey = "userShipTypeNumInfo";
constexpr const char* kPersonalLastUserKey = "lastUserId_Personal";

// The value a notification carries: its object; the pull service still hands it over as the
// user info.
base::Json personalCarried(const base::Notification& note) {
  // The cast is unchecked, so whoever posts these notifications must pass a base::Json as the
  // object. The result is a copy and does not depend on the poster's object afterwards.
  if (note.object) return *static_cast<const base::Json*>(note.object);
  return note.userInfo;
}

// One flag per user id, so a pending change of one account does not make another account fetch
// again. viewWillAppear reads it and takeCounters clears it.
std::string personalChangeFlagKey(const std::string& userId) { return "userShipTypeHaveChange_" + userId; }

// An integer of the counters (0 for no dictionary, a missing or a null value).
int64_t personalCount(const base::Json& info, const char* key) {
  return static_cast<int64_t>(GameCommon::fieldNumber(info, key));
}

}  // namespace

MainPersonalViewController::~MainPersonalViewController() {
  // The observers' closures hold a plain this, and the table, which is shared and may outlive the
  // screen, points back to it as data source and delegate. The table is null if the view never
  // loaded.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<MainPersonalViewController> MainPersonalViewController::weakSelf() {
  // shared_from_this needs a shared_ptr that already owns the screen, so the requests built on
  // this can't be started from a constructor.
  return std::static_pointer_cast<MainPersonalViewController>(shared_from_this());
}

void MainPersonalViewController::viewDidLoad() {
  BaseScrollerController::viewDidLoad();
  // The observers go in before the table exists, so their handlers test m_myTableView_ before they
  // reload it.
  registeredNotification();
  rssDicts_ = base::Json::object();

  const ui::Size screen = ui::Screen::main().size();
  m_myTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - kTabBarHeight), ui::TableViewStyle::Plain);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);

  initBaseTopTitleView(kTitle, {"1", "2"});
  baseTopView()->rightButton()->setHidden(false);
  baseTopView()->setRightButtonBg(ui::Image::named("personal_icon_normal"), ui::Image::named("personal_icon_click"));

  // The stored counters fill the row at once; the answer to the request below replaces them when
  // it comes.
  detailUserShipTypeNum(GameCommon::getDefaultsInfo(kPersonalCountersKey));
  requestUserShipTypeNumber();
  // With the id recorded here, a viewWillAppear that follows finds the same user and does not send
  // a second request, unless the change flag is set.
  base::UserDefaults::standard().setString(kPersonalLastUserKey, GameCommon::myUserId());
}

void MainPersonalViewController::registeredNotification() {
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "userShipTypeNumber", nullptr,
                     [this](const base::Notification& note) { userShipTypeNumberNotification(note); });
  center.addObserver(this, "getNewRRSInfo", nullptr,
                     [this](const base::Notification& note) { detailHotRssInfo(personalCarried(note)); });
  // Someone stopped following the signed-in user (the chat server's "deletePerson"): the relation
  // counters the server keeps have changed, so they are asked for again.
  center.addObserver(this, "deleteAttentionReceived", nullptr,
                     [this](const base::Notification&) { requestUserShipTypeNumber(); });
  // The friend-circle row's counters change when the circle or a notice changes them.
  center.addObserver(this, "refreshCircleCount", nullptr, [this](const base::Notification&) {
    if (m_myTableView_) m_myTableView_->reloadData();
  });
}

void MainPersonalViewController::viewWillAppear(bool animated) {
  BaseScrollerController::viewWillAppear(animated);
  const std::string userId = GameCommon::myUserId();
  if (GameCommon::isEmtity(userId)) return;
  auto& defaults = base::UserDefaults::standard();
  // The flag is only read here. takeCounters clears it once counters have arrived, so after a
  // failed request the next appearance asks again.
  if (defaults.boolForKey(personalChangeFlagKey(userId))) {
    requestUserShipTypeNumber();
    return;
  }
  const std::string last = GameCommon::getNewStringWithId(defaults.stringForKey(kPersonalLastUserKey).value_or(""));
  // Catches a change of account while the screen stays alive. With "1001" recorded and "1002"
  // signed in, this appearance stores "1002" and asks; the next one finds them equal and does not.
  if (GameCommon::isEmtity(last) || last != userId) {
    defaults.setString(kPersonalLastUserKey, userId);
    requestUserShipTypeNumber();
  }
}

void MainPersonalViewController::viewDidAppear(bool animated) {
  BaseScrollerController::viewDidAppear(animated);
  setOrientationPortrait();
  // Some rows take their content from outside this class, such as the head picture and the
  // friend-circle message, so they are rebuilt at each appearance in case another screen changed
  // it.
  if (m_myTableView_) m_myTableView_->reloadData();
}

void MainPersonalViewController::rightBtnOnClick(BaseTopTitleView&, int64_t) {
  Custom_tabbar::showTabBar().hideTabBar(true);
  sdk::Analytics::shared().event("request_meTabSetBtn");
  push(std::make_shared<PersonalSettingController>());
}

void MainPersonalViewController::selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) {
  // A choice that isChangCharacter turns down stops here, before the base class hears of it, and
  // no news is asked for.
  if (!isChangCharacter(characterDic)) return;
  BaseScrollerController::selectCharacter(menu, characterDic);
  requestNewRRS(GameCommon::fieldText(characterDic, "gameid"));
}

// ---- Counters ----

void MainPersonalViewController::requestUserShipTypeNumber() {
  // The request can outlive the screen, so the callbacks lock a weak pointer and do nothing once
  // the screen is gone. An error shows its message and leaves the change flag and the shown
  // numbers as they were.
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      nullptr, [] {}, RequestCode::kRelationCounters,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto screen = weak.lock()) screen->takeCounters(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto screen = weak.lock()) screen->showErrorMsg(error);
      },
      "");
}

void MainPersonalViewController::userShipTypeNumberNotification(const base::Notification& notification) {
  takeCounters(personalCarried(notification));
}

void MainPersonalViewController::takeCounters(const base::Json& entity) {
  // The flag goes before the content is looked at: any answer that arrives counts as the refresh,
  // even one that detailUserShipTypeNum then does not show.
  base::UserDefaults::standard().setBool(personalChangeFlagKey(GameCommon::myUserId()), false);
  detailUserShipTypeNum(entity);
}

void MainPersonalViewController::detailUserShipTypeNum(const base::Json& entity) {
  // The entity is handed to the defaults whatever its type, but only a dictionary replaces
  // numberInfo_. After a null answer the row therefore keeps its last numbers.
  GameCommon::saveDefaultsInfo(entity, kPersonalCountersKey);
  if (!entity.is_object()) return;
  numberInfo_ = entity;
  if (m_myTableView_) m_myTableView_->reloadData();
}

// ---- Public-account news ----

void MainPersonalViewController::requestNewRRS(const std::string& gameId) {
  // Without a game there is nothing to ask for. A failed request stays silent, unlike that of the
  // counters, and the row keeps what it had.
  if (GameCommon::isEmtity(gameId)) return;
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}}, [] {}, RequestCode::kGameSubscriptionNews,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (screen && entity.is_object()) screen->detailHotRssInfo(entity);
      },
      [](const io::HttpOperationRef&, const base::Json&) {}, "");
}

void MainPersonalViewController::detailHotRssInfo(const base::Json& item) {
  const std::string gameId = TempData::sharedInstance().getGameid();
  if (GameCommon::isEmtity(gameId)) return;
  const std::string id = GameCommon::fieldText(item, "id");
  const std::string key = "NewChlInfoAndGameid_" + gameId + "_" + GameCommon::defaultsText("MyPhoneNum");
  auto& defaults = base::UserDefaults::standard();
  const std::string announced = GameCommon::getNewStringWithId(defaults.stringForKey(key).value_or(""));
  // The id announced last is kept in the defaults, so it outlasts the screen. With "41" stored,
  // another item "41" leaves rssDicts_ alone and a label the user has cleared stays away; "42" is
  // stored and put into rssDicts_ for the row to show. The test is for a different id, not a
  // higher one.
  if (id != announced) {
    defaults.setString(key, id);
    rssDicts_[gameId] = item;
  }
  if (m_myTableView_) m_myTableView_->reloadData();
}

// ---- Table ----

int64_t MainPersonalViewController::numberOfRows(ui::TableView&, int64_t section) {
  // Has to agree with the four sections of the header and with the cases in cellForRow and
  // didSelectRow: two rows in sections 0 to 2, one in section 3.
  return section == 3 ? 1 : 2;
}

double MainPersonalViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  // Together with the 8-point headers the rows make 50 + 60 + 5 * 40 + 4 * 8 = 342 points.
  if (indexPath.section == 0) return indexPath.row == 0 ? 50 : 60;
  return 40;
}

std::shared_ptr<ui::View> MainPersonalViewController::viewForHeader(ui::TableView&, int64_t) {
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().size().width, 8));
  header->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  return header;
}

std::shared_ptr<ui::TableViewCell> MainPersonalViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  const int64_t section = indexPath.section;
  const int64_t row = indexPath.row;
  // The special rows have their own identifiers and cell classes. The cast gives null when the
  // queue has no cell or one of another class, and then a new cell is made. A reused cell still
  // holds its old content, so the branches set what they show on each pass.
  if (section == 0 && row == 0) {
    auto cell = std::dynamic_pointer_cast<PersonalInfoCell>(tableView.dequeueReusableCell("PersonalInfoCell"));
    if (!cell) cell = std::make_shared<PersonalInfoCell>(ui::TableViewCellStyle::Default, "PersonalInfoCell");
    cell->initUserHeadImage();
    return cell;
  }
  if (section == 0) {
    auto cell = std::dynamic_pointer_cast<PersonalMenuCell>(tableView.dequeueReusableCell("cell2"));
    if (!cell) cell = std::make_shared<PersonalMenuCell>(ui::TableViewCellStyle::Default, "cell2");
    // Taps on the counters come back through this delegate to the four action methods at the end.
    cell->delegate = this;
    cell->setNumberInfo(numberInfo_);
    return cell;
  }
  if (section == kFriendCircleSection && row == 0) {
    auto cell = std::dynamic_pointer_cast<FriendCircleCell>(tableView.dequeueReusableCell("cell22"));
    if (!cell) cell = std::make_shared<FriendCircleCell>(ui::TableViewCellStyle::Default, "cell22");
    cell->headImageV->setImage(ui::Image::named("newFriendCircleIcon.png"));
    cell->nameLabel->setText("朋友圈");
    cell->iconView->setHidden(false);
    cell->setCircleMessage();
    return cell;
  }
  struct Entry {
    const char* identifier;
    const char* picture;
    const char* title;
  };
  // Section 0 and the friend-circle row have returned by now. What is left of section 2 is row 1
  // alone, which is why it needs no row test here.
  const Entry entry = section == 1 ? (row == 0 ? Entry{"cell3", "add_friend_icon.png", "添加好友"}
                                               : Entry{"cell4", "NewMyGroupFont.png", "群组"})
                      : section == 2 ? Entry{"cellZiXun", "gameChannelIcon.png", "公众号"}
                                     : Entry{"cell5", "daily_task_icon.png", "每日任务"};
  auto cell = std::dynamic_pointer_cast<FriendFirstCell>(tableView.dequeueReusableCell(entry.identifier));
  if (!cell) cell = std::make_shared<FriendFirstCell>(ui::TableViewCellStyle::Default, entry.identifier);
  cell->headImageView->setImage(ui::Image::named(entry.picture));
  cell->titleLabel->setText(entry.title);
  // A reused cell may still show the label or the dot of its last use, so both are hidden first
  // and only the branch that needs one shows it.
  cell->fansLabel->setHidden(true);
  cell->dotView->setHidden(true);
  if (section == 2) {
    const std::string gameId = TempData::sharedInstance().getGameid();
    // The label shows only while the current game has an entry in rssDicts_. Opening the row
    // erases that entry.
    if (!GameCommon::isEmtity(gameId) && rssDicts_.contains(gameId) && rssDicts_[gameId].is_object()) {
      const std::string name = GameCommon::fieldText(rssDicts_[gameId], "name");
      // The huge width limit keeps the name from wrapping, so the measured width is that of the
      // whole name on one line.
      const double w = NSStringStringFrame::boundingRectWithSize(name, {1e9, 10}, cell->fansLabel->font()).width;
      const double width = ui::Screen::main().size().width;
      // The label is 10 points wider than the text and ends 35 points before the screen's right
      // edge. A name 60 wide on a 320-point screen gives x = 320 - 70 - 35 = 215, so the label
      // spans 215 to 285. The corner radius of 7 is half its height and makes the ends round.
      cell->fansLabel->setFrame(ui::Rect::make(width - (w + 10) - 20 - 15, 13, w + 10, 14));
      cell->fansLabel->layer()->setCornerRadius(7);
      cell->fansLabel->setClipsToBounds(true);
      cell->fansLabel->setBackgroundColor(ui::Color::redColor());
      cell->fansLabel->setTextColor(ui::Color::whiteColor());
      cell->fansLabel->setTextAlignment(ui::TextAlignment::Center);
      cell->fansLabel->setText(name);
      cell->fansLabel->setHidden(false);
    }
  } else if (section == 3) {
    cell->showDotView();
  }
  return cell;
}

void MainPersonalViewController::push(std::shared_ptr<ui::ViewController> screen) {
  // A null screen has to return before the tab bar is hidden, or the user would stay on this page
  // without the bar.
  if (!screen) return;
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
}

void MainPersonalViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const std::string me = GameCommon::myUserId();
  const int64_t section = indexPath.section;
  const int64_t row = indexPath.row;
  // Row 1 of section 0 matches no branch below: the counters cell reports its taps through the
  // action methods instead.
  if (section == 0 && row == 0) {
    auto page = std::make_shared<NewUserInfoController>();
    page->setClassName("");
    page->setUserId(me);
    push(page);
  } else if (section == 1 && row == 0) {
    push(ScreenRegistry::make("AddFriendsViewController"));
  } else if (section == 1 && row == 1) {
    push(ScreenRegistry::make("GroupListViewController"));
  } else if (section == kFriendCircleSection && row == 0) {
    // The table is not reloaded here; the row catches up at the next viewDidAppear or
    // "refreshCircleCount" notification.
    DataStoreManager::clearFriendCircleCountWithUserid(me);
    push(ScreenRegistry::make("CircleHeadViewController", base::Json{{"userId", me}}));
  } else if (section == 2 && row == 1) {
    const std::string gameId = TempData::sharedInstance().getGameid();
    if (!GameCommon::isEmtity(gameId)) {
      // Only the shown item goes. Its id stays in the defaults, so the same news does not bring
      // the label back, while an item with another id does.
      rssDicts_.erase(gameId);
      tableView.reloadData();
    }
    push(ScreenRegistry::make("FindPageSetHobbyViewController"));
  } else if (section == 3) {
    push(std::make_shared<UserLeveController>());
  }
}

// ---- Counters row ----

void MainPersonalViewController::actionFriend(PersonalMenuCell&) {
  push(std::make_shared<FriendListViewController>());
}

void MainPersonalViewController::actionAttention(PersonalMenuCell&) {
  auto list = std::make_shared<FansAndAttentionController>();
  // FansAndAttentionController serves both lists: tab 1 is opened from here and tab 0 from
  // actionFans.
  list->setTabType(1);
  push(list);
}

void MainPersonalViewController::actionFans(PersonalMenuCell&) {
  auto list = std::make_shared<FansAndAttentionController>();
  list->setTabType(0);
  // The count comes from the counters as last shown, with no new request; it is 0 as long as none
  // have arrived.
  list->setNewCount(personalCount(numberInfo_, "newFansNum"));
  push(list);
}

void MainPersonalViewController::actionVisitors(PersonalMenuCell&) {
  auto list = std::make_shared<VisitorsRecordController>();
  list->setNewCount(personalCount(numberInfo_, "newVisitorNum"));
  push(list);
}
