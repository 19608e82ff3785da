/*
 * Fills a user's page from several sources and draws it from one record, hostInfo_. viewDidLoad
 * subscribes to notifications, builds the views, asks for the channels and ends with initData,
 * which shows what is stored and then requests the user. Full records that arrive by notification
 * replace hostInfo_, while a new relation or remark only patches it. Nearly every change ends in
 * setDateToView, which needs the views to exist. Network callbacks hold the page weakly, so an
 * answer that comes after its end does nothing.
 */
#include "profile/page/NewUserInfoController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "messages/emoji/WBStatusHelper.h"
#include "profile/page/MyStateTableCell.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "net/FansAndZanCountManager.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "net/UserShipTypeChangManager.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// Emptied ids and texts compare as the server's trimmed text.
std::string userPageTrimmed(const base::Json& value) {
  return GameCommon::getNewStringWithId(value).value_or("");
}

UserShipTypeChangManager& userPageArchive() {
  return UserShipTypeChangManager::sharedUserShipTypeChangManager();
}

}  // namespace

NewUserInfoController::NewUserInfoController() = default;

NewUserInfoController::~NewUserInfoController() {
  // The observers capture a bare this, so they must go before the page does. The child views hold
  // bare pointers to it as well, and these are cleared in case a view outlives the page. The null
  // checks cover a page whose view never loaded.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  if (m_photoWall_) m_photoWall_->delegate = nullptr;
  if (userInfoBottomView_) userInfoBottomView_->userInfoBottomViewDelegate = nullptr;
  if (fenghaoView_) fenghaoView_->delegate = nullptr;
}

// Works only while a shared pointer owns the page, so not in the constructor or destructor.
std::weak_ptr<NewUserInfoController> NewUserInfoController::weakPage() {
  return std::static_pointer_cast<NewUserInfoController>(shared_from_this());
}

bool NewUserInfoController::isOwnPage() const {
  // Without the first test, an empty page id would match an empty signed-in id and count as the
  // own page.
  return !userId_.empty() && userId_ == GameCommon::myUserId();
}

void NewUserInfoController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (!m_myTableView_ || !hostInfo_) return;
  // Works the time text out afresh from createDate for the post rows on screen, without reloading
  // the table. The cast picks those rows out from the other kinds of cell.
  for (const auto& cell : m_myTableView_->visibleCells()) {
    if (auto* latest = dynamic_cast<MyStateTableCell*>(cell.get()); latest && latest->timeLabel) {
      hostInfo_->stateTime = WBStatusHelper::stringWithPostTime(GameCommon::fieldText(hostInfo_->state, "createDate"));
      latest->timeLabel->setText(hostInfo_->stateTime);
    }
  }
}

void NewUserInfoController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, "uploadFinishUserInfo", nullptr,
                     [this](const base::Notification& note) { getInfoFromUserManager(note.userInfo); });
  center.addObserver(this, "changeRemarkName", nullptr,
                     [this](const base::Notification& note) { changeRemarkName(note.userInfo); });
  center.addObserver(this, "friendState", nullptr,
                     [this](const base::Notification& note) { notiReloadData(note.userInfo); });
  center.addObserver(this, "HeadImageChangedNotification", nullptr,
                     [this](const base::Notification&) { refreUserInfo(); });
  // The own profile's field editors announce a save with this as they hand the answered record
  // to the store, whose save runs after the current work on the main queue: the page reads the
  // store again once that save has run.
  center.addObserver(this, "kUpdataUserInfoFromNet", nullptr, [this](const base::Notification&) {
    if (!isOwnPage()) return;
    // The test is made again inside the block because the page may be gone, or the signed-in user
    // may have changed, by the time it runs.
    base::Queue::main().async([weak = weakPage()] {
      if (auto page = weak.lock(); page && page->isOwnPage()) page->refreUserInfo();
    });
  });
  // Set before buildView connects the table, so that early questions from it meet arrays rather
  // than null values.
  tqSDArray_ = base::Json::array();
  myChannelList_ = base::Json::array();
  buildView();
  getChannelList();
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle("", true);

  const ui::Size screen = ui::Screen::main().bounds().size;
  userInfoBottomView_ = std::make_shared<UserInfoBottomView>(
      ui::Rect::make(0, screen.height - kBottomBarHeight, screen.width, kBottomBarHeight));
  userInfoBottomView_->setHidden(true);
  userInfoBottomView_->userInfoBottomViewDelegate = this;
  view()->addSubview(userInfoBottomView_);
  // Added after the table and the bottom bar, so that it lies over both when shown.
  fenghaoView_ = std::make_shared<FenghaoView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  fenghaoView_->delegate = this;
  fenghaoView_->setHidden(true);
  view()->addSubview(fenghaoView_);
  // Has to come last: it leads to setDateToView, which uses the notice, the bottom bar and the
  // photo wall without null checks.
  initData();
}

void NewUserInfoController::buildView() {
  const ui::Size screen = ui::Screen::main().bounds().size;
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(
      0, startX, screen.width, screen.height - kBottomBarHeight - startX));
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setSectionFooterHeight(kSectionStrip);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setDataSource(this);
  view()->addSubview(m_myTableView_);
  // Created with an empty frame and not added to the page's view here; setDateToView gives it its
  // pictures.
  m_photoWall_ = std::make_shared<PhotoWallView>(ui::Rect::make(0, 0, 0, 0));
  m_photoWall_->descriptionType = 1;
  m_photoWall_->delegate = this;
  m_photoWall_->setBackgroundColor(ui::Color::rgb255(34, 33, 33));
  m_photoWall_->setTag(1);
}

// Takes the first source that has something: the archive, then the record handed to the page, then
// the local database. Each branch draws the page at once, so it has content while the request is
// under way.
void NewUserInfoController::initData() {
  const base::Json archived = getUserInfo(userId_);
  if (!archived.is_null()) {
    initLocalData(archived);
  } else if (tempUserInfo_.is_object()) {
    // This record goes through iniUserInfo on a new HostInfo, while initWithHostInfo takes the
    // wider form with a "user" entry, as getLocalInfo builds it.
    hostInfo_ = std::make_shared<HostInfo>();
    hostInfo_->iniUserInfo(tempUserInfo_);
    setDateToView();
  } else {
    initLocalData(getLocalInfo());
  }
  auto weak = weakPage();
  // The callback only reports an error; what is already on the page stays.
  UserManager::singleton().requestUserFromNet(
      userId_, className_, [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto page = weak.lock()) page->showErrorMsg(error);
      });
}

base::Json NewUserInfoController::getUserInfo(const std::string& userId) const {
  return userPageArchive().getUserInfo(userId);
}

void NewUserInfoController::saveUserInfo(const std::string& userId, const base::Json& info) {
  userPageArchive().saveUserInfo(userId, info);
}

// Gathers the pieces kept in the database and the count manager into one record, in a form that
// initLocalData can read just like an archived one.
base::Json NewUserInfoController::getLocalInfo() const {
  base::Json info = base::Json::object();
  info["latestDynamicMsg"] = DataStoreManager::queryLatestDynamic(userId_);
  const base::Json user = DataStoreManager::getUserInfoFromDbByUserid(userId_);
  info["user"] = user;
  info["characters"] = DataStoreManager::queryCharacters(userId_);
  info["title"] = DataStoreManager::queryTitle(userId_, "0");
  // These two are copied from the user's record to the top level, beside "user".
  info["gameids"] = GameCommon::fieldText(user, "gameids");
  info["shiptype"] = GameCommon::fieldText(user, "shiptype");
  auto& counts = FansAndZanCountManager::singleton();
  info["zannum"] = GameCommon::getNewStringWithId(counts.getZansMemberCountStr(userId_));
  info["fansnum"] = GameCommon::getNewStringWithId(counts.getFansMemberCountStr(userId_));
  return info;
}

void NewUserInfoController::initLocalData(const base::Json& info) {
  // A new record replaces the old one whole, so no field of the earlier data lingers.
  hostInfo_ = std::make_shared<HostInfo>(HostInfo::initWithHostInfo(info));
  setDateToView();
}

void NewUserInfoController::getInfoFromUserManager(const base::Json& info) {
  // A record without a user is dropped before it can replace good data.
  if (!info.is_object() || !info.contains("user") || info["user"].is_null()) return;
  const base::Json& user = info["user"];
  const std::string id =
      user.is_object() && user.contains("userid") && !user["userid"].is_null()
          ? userPageTrimmed(user["userid"])
          : std::string();
  // The notification is not addressed to one page, so the id decides: a page for user 7 ignores a
  // record for user 8. Both sides are trimmed first, and an empty id is refused.
  if (id.empty() || id != GameCommon::getNewStringWithId(userId_)) return;
  hostInfo_ = std::make_shared<HostInfo>(HostInfo::initWithHostInfo(info));
  setDateToView();
  // Archived so that the next initData for this user can start from it.
  saveUserInfo(id, info);
}

// Goes past the archive to the database, so a change just saved there shows even when the archived
// record is older.
void NewUserInfoController::refreUserInfo() { initLocalData(getLocalInfo()); }

void NewUserInfoController::notiReloadData(const base::Json& userInfo) {
  const std::string id = GameCommon::fieldText(userInfo, "userid");
  if (!hostInfo_ || id != GameCommon::getNewStringWithId(userId_)) return;
  // Only the relation changes; the redraw then hands it to the bottom bar.
  hostInfo_->relation = GameCommon::fieldText(userInfo, "shiptype");
  setDateToView();
}

void NewUserInfoController::changeRemarkName(const base::Json& userInfo) {
  // A remark for another user belongs to that user's page only.
  if (GameCommon::fieldText(userInfo, "userId") != GameCommon::getNewStringWithId(userId_)) return;
  const std::string remark = GameCommon::fieldText(userInfo, "remarkName");
  // The archive is patched as well because initData prefers it: otherwise the old remark would
  // return when the page is next opened. If no archived user exists, only the record in memory
  // changes.
  base::Json archived = getUserInfo(userId_);
  if (archived.is_object() && archived.contains("user") && archived["user"].is_object()) {
    archived["user"]["alias"] = remark;
    saveUserInfo(userId_, archived);
  }
  if (hostInfo_) hostInfo_->alias = remark;
  // The remark may be empty, in which case the title falls back to the nickname.
  setTitleText();
}

void NewUserInfoController::setTitleText() {
  if (!hostInfo_) return;
  // The remark wins over the nickname: "boss" for a user called "fox" gives the title "boss", and
  // an empty remark gives "fox".
  setTitleText(GameCommon::isEmtity(hostInfo_->alias) ? hostInfo_->nickName : hostInfo_->alias);
}

void NewUserInfoController::setDateToView() {
  // An empty record stands in when there is none, so the fields below can be read without further
  // checks.
  if (!hostInfo_) hostInfo_ = std::make_shared<HostInfo>();
  setTitleText();
  // Only the exact text "1" raises the notice, and the own page hides it again below whatever the
  // state.
  fenghaoView_->setHidden(hostInfo_->fengState != "1");
  userInfoBottomView_->setRelation(hostInfo_->relation);
  const ui::Size screen = ui::Screen::main().bounds().size;
  auto weak = weakPage();
  if (isOwnPage()) {
    userInfoBottomView_->setHidden(true);
    m_myTableView_->setFrame(ui::Rect::make(0, startX, screen.width, screen.height - 65));
    fenghaoView_->setHidden(true);
    // This method runs on every redraw, so the button is made once and kept; otherwise a new one
    // would be stacked on the view each time.
    if (!myEditButton_) {
      myEditButton_ = rightButton(ui::Image::named("bianji-a.png"), ui::Image::named("bianji-b.png"),
                                  [weak](ui::Control&) {
                                    if (auto page = weak.lock()) page->editMYUserInfo();
                                  });
      view()->addSubview(myEditButton_);
    }
  } else {
    userInfoBottomView_->setHidden(false);
    if (!editButton_) {
      editButton_ = rightButton(ui::Image::named("dian"), nullptr, [weak](ui::Control&) {
        if (auto page = weak.lock()) page->moreButtonAction();
      });
      view()->addSubview(editButton_);
    }
  }
  m_photoWall_->genderStr = GameCommon::getNewStringWithId(hostInfo_->gender);
  m_photoWall_->setPhotos(imageToURL());
  m_photoWall_->setEditModel(false);
  // Comes last, after the record, the bottom bar and the photo wall have been brought up to date.
  m_myTableView_->reloadData();
}

// Keeps the order of the pictures and leaves out empty names, so three entries with one empty give
// two addresses. Without a record the result is an empty array, not null.
base::Json NewUserInfoController::imageToURL() const {
  base::Json urls = base::Json::array();
  if (!hostInfo_) return urls;
  for (const std::string& image : hostInfo_->headImgArray) {
    if (GameCommon::isEmtity(image)) continue;
    urls.push_back(ImageService::getImgUrl(image));
  }
  return urls;
}

void NewUserInfoController::getChannelList() {
  auto weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userId", userId_}}, nullptr, RequestCode::kProfile778,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        if (!page) return;
        // An answer that is not an object leaves the earlier list and count alone, though the
        // table is still reloaded.
        if (entity.is_object()) {
          base::Json list = entity.contains("channelList") ? entity["channelList"] : base::Json();
          // At most the first three channels are kept: a list of five loses its last two, while
          // channelNum_ still takes the count given in the answer.
          if (list.is_array() && list.size() > 3) list.erase(list.begin() + 3, list.end());
          page->myChannelList_ = list;
          page->channelNum_ = static_cast<int64_t>(GameCommon::fieldNumber(entity, "channelCount"));
        }
        if (page->m_myTableView_) page->m_myTableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto page = weak.lock()) page->showErrorMsgWithToast(error);
      },
      className());
}

void NewUserInfoController::actionChannelItem(const base::Json& channel) {
  auto screen = ScreenRegistry::make("ChannelContentController", channel);
  // Nothing could be made for this channel, so the user is told to update and the page stays where
  // it is.
  if (!screen) {
    showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.", "知道啦");
    return;
  }
  pushScreen(screen, true);
}

void NewUserInfoController::pushScreen(const std::shared_ptr<ui::ViewController>& screen,
                                       bool hideTabBar) {
  // Tested before the tab bar is touched, so a missing screen does not leave this page without it.
  if (!screen) return;
  if (hideTabBar) Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

void NewUserInfoController::popPage() {
  if (auto* navigation = navigationController()) {
    // Pops only while this page is on top, so a repeated or late call cannot remove a different
    // screen.
    if (navigation->topViewController() == this) navigation->popViewController(true);
  }
}
