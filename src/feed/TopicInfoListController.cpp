/*
 * Runs the page of one topic: a header with the topic, two tabs (hot and latest) and their posts,
 * page by page. initdata fills the page from the stored topic and the cached first pages, then
 * asks the server for fresh ones, and each list answer goes through detailMessageData into that
 * tab's list and, if wanted, on to the table. The shown list m_dataArray_ is normally the same
 * object as the chosen tab's list, so a change to one is a change to both. isChooseHot_ and
 * isChooseLatster_ decide which list may reach the table, so they must be set before
 * resetTableViewData is called. Sharing is handed to shareSteps_, while comments, likes and menus
 * reach the rows through the small feed hooks near the end.
 */
#include "feed/TopicInfoListController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "web/GameIntroduceController.h"
#include "app/NSStringStringFrame.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "feed/CreateTopicController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/interactions/CirclePostChange.h"
#include "feed/cells/TopicHeadCell.h"
#include "feed/interactions/FeedShareCard.h"
#include "feed/interactions/PostShareSteps.h"
#include "net/AppServer.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "web/ShareDynamicMsgService.h"
#include "web/TopicWebViewController.h"
#include "widgets/ImgCollCell.h"

namespace {

using Json = base::Json;

// The first-page files are written on one queue, in the order the writes were asked for.
base::Queue& topicCacheQueue() {
  // Created on first use and shared by all topic pages of the process, so two pages writing the
  // same file still write one after the other and the later request wins.
  static std::shared_ptr<base::Queue> queue = base::Queue::createSerial("com.zorvi.topic.cache");
  return *queue;
}

// A null row reads as empty text, so a caller can use the result as an id or a cursor without
// testing the row first.
std::string topicRowText(const base::JsonRef& row, const char* key) {
  return row ? GameCommon::fieldText(*row, key) : std::string();
}

// An id that may name a file: no separators, no "..", no NUL.
bool topicIdIsFileSafe(const std::string& id) {
  // An empty id passes this test, so cachePath checks the user id for emptiness itself. As
  // examples, "12" passes, while "1/2" and "a..b" do not.
  return id.find('/') == std::string::npos && id.find("..") == std::string::npos &&
         id.find('\0') == std::string::npos;
}

// The topic page's link cards always open the post page.
FeedInteractions::FeedKind topicFeedKind() {
  FeedInteractions::FeedKind kind;
  kind.sharedArticleOpensArticle = false;
  kind.refreshesUserAfterDeletion = true;
  kind.offlineCommentStaysDraft = false;
  return kind;
}

}  // namespace

// The callback holds a plain pointer to this controller, which is enough because shareSteps_ is
// owned by it. It reads copyDic and sharethumbImage when it is called, so it gives the post whose
// menu was opened last and not the state at construction.
TopicInfoListController::TopicInfoListController() : FeedInteractions(topicFeedKind()) {
  // The post whose text was long-pressed, with the thumbnail kept when its menu opened.
  shareSteps_ = std::make_unique<PostShareSteps>(
      *this, [this] { return PostShareSteps::listPost(copyDic, sharethumbImage, true); });
}

// The head views and the table are shared objects that may outlive the controller and were given a
// plain pointer to it, so that pointer is taken back here. The null checks cover a controller
// destroyed before viewDidLoad built its views.
TopicInfoListController::~TopicInfoListController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (topVIew_) topVIew_->setTopicTopViewDeletage(nullptr);
  if (headMenuView_) headMenuView_->setTopicHeadViewDeletage(nullptr);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

// Works only once the controller is owned by a shared_ptr, so it must not be called from the
// constructor. That is why observers and button actions are set up in viewDidLoad or later.
// Callbacks keep a weak pointer made from it, so a pending request does not keep a closed page
// alive.
std::shared_ptr<TopicInfoListController> TopicInfoListController::strongSelf() {
  return std::static_pointer_cast<TopicInfoListController>(shared_from_this());
}

// ---- Life cycle ----

void TopicInfoListController::viewDidLoad() {
  BaseDynamicController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  std::weak_ptr<TopicInfoListController> weak = strongSelf();
  // This observer and the next one are not removed in viewWillDisappear, so the page keeps taking
  // changes while another screen covers it. The destructor removes them.
  base::NotificationCenter::defaultCenter().addObserver(
      this, "reloadCommentLabelToFriendCircle", nullptr, [weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->reloadCommentLabel(notification.userInfo);
      });
  // Likes and comments given on the screens opened from here show on return.
  base::NotificationCenter::defaultCenter().addObserver(
      this, CirclePostChange::kNotification, nullptr, [weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->takePostChange(notification);
      });
  viewTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->viewTapped(recognizer);
  });
  // The tap only closes the keyboard; the touch must still reach the buttons and rows beneath it.
  viewTap_->setCancelsTouchesInView(false);
  viewTap_->setDelegate(this);
  view()->addGestureRecognizer(viewTap_);

  headMenuView_ = std::make_shared<TopicHeadView>(ui::Rect::make(0, 0, screen.width, 40));
  headMenuView_->setBackgroundColor(ui::Color::whiteColor());
  headMenuView_->setTopicHeadViewDeletage(this);

  m_myTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, view()->frame().height() - startX), ui::TableViewStyle::Plain);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setDataSource(this);
  // A touch reaches the buttons of the posts at once.
  m_myTableView_->setDelaysContentTouches(false);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  m_myTableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  addFootView(m_myTableView_);

  // Starts at the height of an empty header; initTopicInfo gives it its real height once a topic
  // is known.
  topVIew_ = std::make_shared<TopicTopView>(ui::Rect::make(0, 0, screen.width, TopicTopView::kEmptyHeight));
  topVIew_->setTopicTopViewDeletage(this);
  m_myTableView_->setTableHeaderView(topVIew_);

  // Stays hidden until initTopicInfo has read the topic's isBlue field. The flexible top margin
  // keeps the bar at the bottom edge when the view changes its height.
  blueTopicView_ = std::make_shared<ui::View>(ui::Rect::make(0, view()->frame().height() - kBlueBarHeight, screen.width,
                                                             kBlueBarHeight));
  blueTopicView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin);
  blueTopicView_->setHidden(true);
  auto tryButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 10, screen.width - 20, 40));
  tryButton->layer()->setCornerRadius(3);
  tryButton->layer()->setMasksToBounds(true);
  tryButton->setTitle(std::string("马上体验"), ui::ControlState::Normal);
  tryButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  tryButton->titleLabel()->setFont(ui::Font::systemFont(14));
  tryButton->setBackgroundImage(GameCommon::imageWithColor(ui::Color::rgb255(0, 188, 251), ui::Size{screen.width - 20, 40}),
                                ui::ControlState::Normal);
  tryButton->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->pushToSecond(); },
                       ui::ControlEvents::TouchUpInside);
  blueTopicView_->addSubview(tryButton);
  view()->addSubview(blueTopicView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);

  setTopViewWithTitle(kTitle, true);
  view()->addSubview(rightButton(ui::Image::named("samerealm_icon"), nullptr, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->publishInfo();
  }));
  m_loginActivity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
  m_loginActivity_->setFrame(ui::Rect::make(100, 32, 20, 20));
  m_loginActivity_->setHidesWhenStopped(true);
  m_loginActivity_->stopAnimating();
  view()->addSubview(m_loginActivity_);
  // Must stay the last step: initdata uses the table, both head views, the blue bar, the overlay
  // and the activity indicator, all of which are created above.
  initdata(1);
}

// The two observers are removed before they are added because this runs on each appearance;
// otherwise one notification would be handled several times after a few visits to other screens.
void TopicInfoListController::viewWillAppear(bool animated) {
  BaseDynamicController::viewWillAppear(animated);
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<TopicInfoListController> weak = strongSelf();
  for (const char* name : {"friendState", "newDynamicSend"}) center.removeObserver(this, name);
  center.addObserver(this, "friendState", nullptr, [weak](const base::Notification& notification) {
    if (auto self = weak.lock()) self->notiReloadData(notification);
  });
  center.addObserver(this, "newDynamicSend", nullptr, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->refreshFirstInfo();
  });
}

void TopicInfoListController::viewDidAppear(bool animated) {
  BaseDynamicController::viewDidAppear(animated);
  // The flag does two jobs: the comment bar is built once, and requestList shows the large overlay
  // until the first appearance and the small indicator in the title bar from then on.
  if (!isFirstInit_) {
    isFirstInit_ = true;
    buildcommentView();
  }
  shareSteps_->screenAppeared();
}

void TopicInfoListController::viewWillDisappear(bool animated) {
  // Only the new-post observer goes when the page is left. The friendState observer stays, so a
  // follow or unfollow on a screen opened from here still updates the rows.
  base::NotificationCenter::defaultCenter().removeObserver(this, "newDynamicSend");
  BaseDynamicController::viewWillDisappear(animated);
}

void TopicInfoListController::backButtonClick(ui::Control* sender) {
  // Both tabs' positions are stored as 0, so the offsets saved while switching tabs do not carry
  // over to the next visit to this topic.
  saveTableLastPosition(kLatest, 0);
  saveTableLastPosition(kHot, 0);
  BaseDynamicController::backButtonClick(sender);
}

// ---- Start, topic and lists ----

std::shared_ptr<TopicInfoListController::Rows> TopicInfoListController::rowsOf(const std::optional<Json>& list) {
  // The result is never null: a missing cache file or a value that is not an array gives an empty
  // list. Each row is copied into an object of its own, which the lists then share by reference.
  auto rows = std::make_shared<Rows>();
  if (list && list->is_array())
    for (const auto& row : *list) rows->push_back(base::makeJsonRef(row));
  return rows;
}

// The reverse of rowsOf: a deep copy the caller can hand to the cache queue while the rows
// themselves go on changing. A null row becomes an empty object, so the positions stay the same.
Json TopicInfoListController::plainRows(const Rows& rows) {
  Json list = Json::array();
  for (const auto& row : rows) list.push_back(row ? *row : Json::object());
  return list;
}

// Type 1 opens the hot tab, and any other value the latest one. The hidden tab's list is set
// directly, because resetTableViewData turns away a list that is not chosen. Both lists are then
// asked for from their first page, but only the chosen one is put into the table.
void TopicInfoListController::initdata(int64_t type) {
  const Json stored = DataStoreManager::getTopicInfoDict(dynamicTopyId_);
  // The stored topic is shown at once, so title and header do not wait for the network;
  // requestTopicInfo replaces it when the answer comes.
  if (stored.is_object() && !stored.empty()) initTopicInfo(stored);
  requestTopicInfo();
  const auto latest = getTempLatsterInfo();
  const auto hot = getTempHotInfo();
  if (type == 1) {
    isChooseHot_ = true;
    isChooseLatster_ = false;
    tempLatsterArray_ = rowsOf(latest);
    resetTableViewData(rowsOf(hot), kHot);
    headMenuView_->moveLineImage(TopicHeadView::kHotTab);
    startRequestLatsterFromeNet(false, false, true);
  } else {
    isChooseLatster_ = true;
    isChooseHot_ = false;
    tempHotArray_ = rowsOf(hot);
    resetTableViewData(rowsOf(latest), kLatest);
    headMenuView_->moveLineImage(TopicHeadView::kLatestTab);
    startRequestHotFromeNet(false, false, true);
  }
  startToRequestFromeNet(false, true);
}

// Passing 0 switches the page to the latest tab, where a post just published should be seen, even
// if the hot tab was open before.
void TopicInfoListController::refreshFirstInfo() { initdata(0); }

// On failure, or when the answer is not an object, the topic already shown stays. A good answer is
// shown and also stored, and initdata reads the stored topic before it asks the network.
void TopicInfoListController::requestTopicInfo() {
  std::weak_ptr<TopicInfoListController> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      Json{{"dynamicTopicId", dynamicTopyId_}},
      [weak] {
        if (auto self = weak.lock()) self->m_loginActivity_->startAnimating();
      },
      RequestCode::kPosts330,
      [weak](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->stopLoding();
        if (!entity.is_object()) return;
        self->initTopicInfo(entity);
        DataStoreManager::saveTopicInfo(entity);
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->stopLoding();
        self->showErrorMsg(error);
      },
      className());
}

void TopicInfoListController::initTopicInfo(const Json& topic) {
  // The member is set first because the header view gets a pointer to it, not to the argument,
  // which may be gone once this call returns.
  tempTopicInfoDict_ = topic;
  const ui::Size screen = ui::Screen::main().size();
  const double h = topVIew_->setTopViewInfo(&tempTopicInfoDict_);
  topVIew_->setFrame(ui::Rect::make(0, 0, screen.width, h));
  // The header is given to the table again after its frame has changed, so that the rows are laid
  // out below the new height.
  m_myTableView_->setTableHeaderView(topVIew_);
  const std::string title = GameCommon::fieldText(topic, "title");
  setTitleText(title);
  changeActivityPositionWithTitle(title);
  const double tableHeight = view()->frame().height() - startX;
  // With isBlue equal to "0" the bar is shown and the table becomes shorter by the bar's height,
  // so the last post is not hidden behind it. Any other value gives the table the full height
  // again, which matters when a refreshed topic changes the field.
  if (GameCommon::fieldText(topic, "isBlue") == "0") {
    blueTopicView_->setHidden(false);
    m_myTableView_->setFrame(ui::Rect::make(0, startX, screen.width, tableHeight - kBlueBarHeight));
  } else {
    blueTopicView_->setHidden(true);
    m_myTableView_->setFrame(ui::Rect::make(0, startX, screen.width, tableHeight));
  }
}

// Puts the 20 point wide indicator just left of a title centred at x = 160. A title 100 wide
// begins at 110: x becomes 100 and the indicator spans 90 to 110. The lower bound of 50 keeps the
// indicator from starting left of 30.
void TopicInfoListController::changeActivityPositionWithTitle(const std::string& title) {
  const double w = NSStringStringFrame::boundingRectWithSize(title, ui::Size{220, 30}, ui::Font::boldSystemFont(20)).width;
  const double x = std::max(160 - w / 2, 50.0) - 10;
  m_loginActivity_->setFrame(ui::Rect::make(x - 10, 32, 20, 20));
}

// Asks for the chosen tab's list only, and its answer will be put into the table. With no tab
// chosen nothing is sent.
void TopicInfoListController::startToRequestFromeNet(bool pulled, bool firstPage) {
  if (isChooseLatster_) startRequestLatsterFromeNet(pulled, true, firstPage);
  else if (isChooseHot_) startRequestHotFromeNet(pulled, true, firstPage);
}

void TopicInfoListController::startRequestLatsterFromeNet(bool pulled, bool reload, bool firstPage) {
  // The cursor is the indexId of the last row held. If the rows end with indexIds 90, 80, 70, the
  // next page is asked for with "70". An empty cursor stands for the first page, so an empty list,
  // or a last row without an indexId, starts from the top again.
  latsterTopicIndexId_ = firstPage || tempLatsterArray_->empty() ? "" : topicRowText(tempLatsterArray_->back(), "indexId");
  requestLatsterFromeNet(pulled, reload);
}

void TopicInfoListController::startRequestHotFromeNet(bool pulled, bool reload, bool firstPage) {
  hotTopicIndexId_ = firstPage || tempHotArray_->empty() ? "" : topicRowText(tempHotArray_->back(), "indexId");
  requestHotFromeNet(pulled, reload);
}

void TopicInfoListController::requestLatsterFromeNet(bool pulled, bool reload) { requestList(kLatest, pulled, reload); }

void TopicInfoListController::requestHotFromeNet(bool pulled, bool reload) { requestList(kHot, pulled, reload); }

// Shared by both tabs. The cursor must have been set before by startRequestLatsterFromeNet or
// startRequestHotFromeNet. "pulled" only silences the indicators, and "reload" decides whether the
// answer may go into the table.
void TopicInfoListController::requestList(int64_t type, bool pulled, bool reload) {
  const std::string& cursor = type == kLatest ? latsterTopicIndexId_ : hotTopicIndexId_;
  Json params{{"maxResult", kPageSize}, {"dynamicTopicId", dynamicTopyId_}};
  // The first page is asked for by leaving the field out, not by sending it empty.
  if (!GameCommon::isEmtity(cursor)) params["topicIndexId"] = cursor;
  std::weak_ptr<TopicInfoListController> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, pulled] {
        auto self = weak.lock();
        // A list pulled by the user already shows its own refresh control, so no second indicator
        // is started.
        if (!self || pulled) return;
        if (self->isFirstInit_) self->m_loginActivity_->startAnimating();
        else if (self->hud) self->hud->show(true);
      },
      type == kLatest ? RequestCode::kPosts321 : RequestCode::kPosts322,
      [weak, type, reload](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->stopLoding();
        // An answer that is not an array leaves the lists as they are; the indicators have been
        // stopped by then either way.
        if (entity.is_array()) self->detailMessageData(type, entity, reload);
        self->m_myTableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->stopLoding();
        self->showErrorMsg(error);
      },
      className());
}

void TopicInfoListController::detailLatsterMessageData(const Json& list, bool reload) {
  detailMessageData(kLatest, list, reload);
}

void TopicInfoListController::detailHotMessageData(const Json& list, bool reload) { detailMessageData(kHot, list, reload); }

void TopicInfoListController::detailMessageData(int64_t type, const Json& list, bool reload) {
  auto& rows = type == kLatest ? tempLatsterArray_ : tempHotArray_;
  // An empty cursor means a first page, which replaces the list and its cache file. Otherwise the
  // rows are added at the end and the file is left alone, so the cache holds first pages only.
  const bool firstPage = (type == kLatest ? latsterTopicIndexId_ : hotTopicIndexId_).empty();
  if (firstPage) {
    // The list object stays the same, so that the table showing it sees the new page.
    rows->clear();
    // The rows are taken by value because contentAnalyzer changes them while the answer itself is
    // const.
    for (Json row : list) {
      contentAnalyzer(row, false);
      rows->push_back(base::makeJsonRef(std::move(row)));
    }
    if (type == kLatest) cacheTempLatsterInfo(plainRows(*rows));
    else cacheTempHotInfo(plainRows(*rows));
  } else {
    for (Json row : list) {
      const std::string id = GameCommon::fieldText(row, "id");
      // Pages can overlap when new posts push older ones down. With 5, 4, 3 shown and a page of 3,
      // 2, only 2 is added. Rows added earlier in this loop are compared too, so a repeat within
      // the page is also dropped.
      const bool repeated = std::any_of(rows->begin(), rows->end(),
                                        [&](const base::JsonRef& shown) { return topicRowText(shown, "id") == id; });
      if (repeated) continue;
      contentAnalyzer(row, false);
      rows->push_back(base::makeJsonRef(std::move(row)));
    }
  }
  // Without reload only the hidden tab's list is filled, ready for the moment the user switches to
  // it.
  if (reload) resetTableViewData(rows, type);
}

void TopicInfoListController::resetTableViewData(const std::shared_ptr<Rows>& list, int64_t type) {
  // The user may have changed tabs while the request was running; a late answer for the other tab
  // must not replace the list on the screen.
  if ((type == kLatest && isChooseHot_) || (type == kHot && isChooseLatster_)) return;
  if (list && !list->empty()) {
    headMenuView_->bottomView->setHidden(true);
    // The table now shows the tab's own list object, so later pages and deletions in that list are
    // seen by the table without copying.
    m_dataArray_ = list;
    // The shown list is the chosen list's own.
    if (type == kLatest) tempLatsterArray_ = list;
    else tempHotArray_ = list;
  } else {
    // A separate empty list is shown and the tab's own list keeps its object. When a later first
    // page brings posts, this method runs again and joins the two.
    m_dataArray_ = std::make_shared<Rows>();
    headMenuView_->bottomView->setHidden(false);
    if (isChooseHot_) headMenuView_->imageViewl->setImage(ui::Image::named("latster_emty_image"));
    else if (isChooseLatster_) headMenuView_->imageViewl->setImage(ui::Image::named("hot_emty_image"));
  }
  m_myTableView_->reloadData();
}

// Called on each answer, good or bad, and on a tab change. It ends the header and footer refresh
// together, so a caller need not know which of them was pulled.
void TopicInfoListController::stopLoding() {
  endHeaderFreshing(*m_myTableView_);
  endFooterFreshing(*m_myTableView_);
  m_loginActivity_->stopAnimating();
}

// Pulling down renews the topic as well as the chosen list; the other tab keeps what it has.
void TopicInfoListController::headerRefreshing() {
  requestTopicInfo();
  startToRequestFromeNet(true, true);
}

void TopicInfoListController::footerRefreshing() { startToRequestFromeNet(true, false); }

// The new post itself is not inserted. Both lists are fetched again from their first page, so the
// server decides its place; the hidden tab's answer is stored without touching the table.
void TopicInfoListController::dynamicListAddOneDynamic(const Json&) {
  startToRequestFromeNet(false, true);
  if (isChooseLatster_) startRequestHotFromeNet(false, false, true);
  else if (isChooseHot_) startRequestLatsterFromeNet(false, false, true);
}

// ---- Caches ----

std::optional<std::filesystem::path> TopicInfoListController::cachePath(int64_t type) const {
  // Gives no path when there is no user or an id is unfit for a file name; reading then finds
  // nothing and writing is skipped. User 7 and topic 12 give "topHot_Temp_Date_7_12" for the hot
  // tab, so users and topics do not share files.
  const std::string me = GameCommon::myUserId();
  // The user id and the topic id name the file: neither may lead out of the folder.
  if (GameCommon::isEmtity(me) || !topicIdIsFileSafe(me) || !topicIdIsFileSafe(dynamicTopyId_)) return std::nullopt;
  const std::string name = std::string(type == kLatest ? "topLatster_Temp_Date_" : "topHot_Temp_Date_") + me + "_" +
                           dynamicTopyId_;
  return base::safeJoin(base::Folders::documents(), name);
}

std::optional<Json> TopicInfoListController::getTempLatsterInfo() const {
  const auto path = cachePath(kLatest);
  if (!path || !std::filesystem::exists(*path)) return std::nullopt;
  return base::plist::readFile(*path);
}

std::optional<Json> TopicInfoListController::getTempHotInfo() const {
  const auto path = cachePath(kHot);
  if (!path || !std::filesystem::exists(*path)) return std::nullopt;
  return base::plist::readFile(*path);
}

void TopicInfoListController::cacheTempLatsterInfo(const Json& list) {
  if (const auto path = cachePath(kLatest)) saveCacheData(list, *path);
}

void TopicInfoListController::cacheTempHotInfo(const Json& list) {
  if (const auto path = cachePath(kHot)) saveCacheData(list, *path);
}

// For a caller that has a list but not its tab: it is stored as the first page of whichever tab is
// chosen now.
void TopicInfoListController::cacheUnknownInfo(const Json& list) {
  if (isChooseLatster_) cacheTempLatsterInfo(list);
  else if (isChooseHot_) cacheTempHotInfo(list);
}

void TopicInfoListController::saveCacheData(const Json& list, const std::filesystem::path& path) {
  // Replaced whole by a rename: a list that cannot be written leaves the old file as it was.
  topicCacheQueue().async([path, list] { base::plist::writeFile(path, list); });
}

// ---- Tabs, positions and the head ----

void TopicInfoListController::onClickLates(TopicHeadView&) {
  stopLoding();
  hideKeyView();
  // The order matters. The flags come first because resetTableViewData refuses an unchosen list,
  // the old tab's offset is saved while its rows are still in the table, and the new tab's offset
  // is set once its rows are there.
  isChooseLatster_ = true;
  isChooseHot_ = false;
  saveTableLastPosition(kHot);
  resetTableViewData(tempLatsterArray_, kLatest);
  resetPisition(kLatest);
}

void TopicInfoListController::onClickHot(TopicHeadView&) {
  stopLoding();
  hideKeyView();
  isChooseLatster_ = false;
  isChooseHot_ = true;
  saveTableLastPosition(kLatest);
  resetTableViewData(tempHotArray_, kHot);
  resetPisition(kHot);
}

// The tag holds the topic id, so each topic keeps its own position for each tab.
std::string TopicInfoListController::positionTag(int64_t type) const {
  return (type == kHot ? "cpyHot_" : "cpyLatster_") + dynamicTopyId_;
}

void TopicInfoListController::saveTableLastPosition(int64_t type) {
  saveTableLastPosition(type, static_cast<float>(m_myTableView_->contentOffset().y));
}

void TopicInfoListController::saveTableLastPosition(int64_t type, float y) {
  if (type != kLatest && type != kHot) return;
  CacheDraftManager::singleton().setTableViewPosition(y, positionTag(type));
}

// An unknown type scrolls to the top. The move is not animated, so a tab change appears to return
// straight to where the user left it.
void TopicInfoListController::resetPisition(int64_t type) {
  double y = 0;
  if (type == kLatest || type == kHot) y = CacheDraftManager::singleton().getTableViewPisition(positionTag(type));
  m_myTableView_->setContentOffset(ui::Point{0, y}, false);
}

// A topic with its own href is opened there, and urlLink is the fallback when href is empty. The
// token, user id and topic id are added for the server's own pages only; any other href is
// returned unchanged.
std::string TopicInfoListController::topicPageAddress(const Json& topic, const std::string& topicId) {
  const std::string href = GameCommon::fieldText(topic, "href");
  if (GameCommon::isEmtity(href)) return GameCommon::fieldText(topic, "urlLink");
  // The user's token goes only to the application server's own pages.
  if (!AppServer::isOwnPage(href)) return href;
  return href + "?token=" + GameCommon::defaultsText("MyToken") + "&userid=" + GameCommon::defaultsText("MyUserId") +
         "&topicId=" + topicId + "&from_client_ios";
}

// The web page has precedence. Without an address, the post named by messageId is opened, and
// without that either the tap does nothing.
void TopicInfoListController::onClickTopView(TopicTopView&) {
  if (!tempTopicInfoDict_.is_object()) return;
  const std::string address = topicPageAddress(tempTopicInfoDict_, dynamicTopyId_);
  if (!GameCommon::isEmtity(address)) {
    auto page = std::make_shared<TopicWebViewController>();
    page->setUrlLink(address);
    openFeedScreen(page);
    return;
  }
  const std::string messageId = GameCommon::fieldText(tempTopicInfoDict_, "messageId");
  if (GameCommon::isEmtity(messageId)) return;
  auto post = std::make_shared<OnceDynamicViewController>();
  post->setMessageid(messageId);
  openFeedScreen(post);
}

void TopicInfoListController::publishInfo() {
  // The composer needs the topic's title, so nothing opens until a topic has been stored or
  // received.
  if (!tempTopicInfoDict_.is_object()) return;
  auto composer = std::make_shared<CreateTopicController>();
  composer->setDelegate(this);
  composer->setIsComeFromMe(true);
  composer->setDynamicTopyId(dynamicTopyId_);
  composer->setDynamicTopyTitle(GameCommon::getNewStringWithId(GameCommon::fieldText(tempTopicInfoDict_, "title")));
  openFeedScreen(composer);
}

void TopicInfoListController::pushToSecond() {
  auto introduction = std::make_shared<GameIntroduceController>();
  introduction->setBinFinish(false);
  introduction->setGameId(gameId_);
  introduction->setIsTopic(true);
  openFeedScreen(introduction);
}

// ---- Rows ----

int64_t TopicInfoListController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray_->size());
}

std::shared_ptr<ui::TableViewCell> TopicInfoListController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<TopicHeadCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<TopicHeadCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setMyCellDelegate(this);
  cell->rowNumber = indexPath.row;
  cell->setAttentionBtn(true);
  cell->setTopicInfo(tempTopicInfoDict_);
  // The row is tested against the list again because the table may still ask for a row of a list
  // that has just become shorter; the cell then gets no post.
  if (indexPath.row < static_cast<int64_t>(m_dataArray_->size()))
    cell->setMessageInfoDict(*(*m_dataArray_)[static_cast<size_t>(indexPath.row)]);
  return cell;
}

double TopicInfoListController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  // A row beyond the end gets height 0, for the same reason as the test in cellForRow.
  if (indexPath.row >= static_cast<int64_t>(m_dataArray_->size())) return 0;
  Json& row = *(*m_dataArray_)[static_cast<size_t>(indexPath.row)];
  // The row is analyzed before its cellHieght field is read, and since the row is taken by
  // reference the result stays in the shared list. 28 points are added for the spacing: a
  // cellHieght of 120 gives a row of 148. The height is also kept under the post's id.
  contentAnalyzer(row, false);
  const double height = GameCommon::fieldNumber(row, "cellHieght") + 8 + 20;
  cellhightarray_[GameCommon::fieldText(row, "id")] = height;
  return height;
}

// The tab bar is the section header, not part of the table header, so it belongs to the posts and
// is there even when the list is empty.
std::shared_ptr<ui::View> TopicInfoListController::viewForHeader(ui::TableView&, int64_t) { return headMenuView_; }

double TopicInfoListController::heightForHeader(ui::TableView&, int64_t) {
  // With posts the header is just the tab bar. Without any it fills the screen below an empty
  // topic header, leaving room for the picture that resetTableViewData shows.
  if (!m_dataArray_->empty()) return 45;
  return ui::Screen::main().size().height - TopicTopView::kEmptyHeight;
}

void TopicInfoListController::scrollViewWillBeginDragging(ui::ScrollView&) { hideKeyView(); }

void TopicInfoListController::changeShiptypeWithCell(CircleHeadCell& cell) {
  DetectNetwork();
  const base::JsonRef row = rowOfCell(cell);
  if (!row) return;
  // A row without a user gives a null value, from which the fields are then read, instead of an
  // access to a key that is not there.
  const Json user = row->is_object() && row->contains("user") ? (*row)["user"] : Json();
  AttentionUserInfo(GameCommon::fieldText(user, "userid"), GameCommon::fieldText(user, "shiptype"));
}

void TopicInfoListController::notiReloadData(const base::Notification& notification) {
  changUserShipType(GameCommon::getNewStringWithId(GameCommon::fieldText(notification.userInfo, "userid")),
                    GameCommon::getNewStringWithId(GameCommon::fieldText(notification.userInfo, "shiptype")));
}

void TopicInfoListController::changUserShipType(const std::string& userId, const std::string& shipType) {
  // The shown list is usually one of the other two, so a row may be visited twice; setting the
  // same value again does no harm. The loop runs over a copy of the row references, but these
  // point to the shared rows, so the change shows in each list. The cache files are not rewritten.
  for (const auto* list : {m_dataArray_.get(), tempLatsterArray_.get(), tempHotArray_.get()}) {
    for (const auto& row : Rows(*list)) {
      if (!row || !row->is_object() || !row->contains("user") || !(*row)["user"].is_object()) continue;
      Json& user = (*row)["user"];
      if (GameCommon::fieldText(user, "userid") == userId) user["shiptype"] = shipType;
    }
  }
  m_myTableView_->reloadData();
}

// ---- Keyboard ----

void TopicInfoListController::viewTapped(ui::GestureRecognizer&) { hideKeyView(); }

bool TopicInfoListController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                                  const ui::Touch& touch) {
  // Only the page's own tap is decided here, by the feed's rule for touches; other recognizers
  // keep the base class's answer.
  if (&recognizer != viewTap_.get()) return BaseDynamicController::gestureRecognizerShouldReceiveTouch(recognizer, touch);
  return feedTapReceives(touch);
}

bool TopicInfoListController::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                                             ui::GestureRecognizer& other) {
  // The keyboard tap may run beside any other gesture, so it does not hold up the table's
  // scrolling.
  if (&recognizer == viewTap_.get() || &other == viewTap_.get()) return true;
  return BaseDynamicController::gestureRecognizerShouldRecognizeSimultaneously(recognizer, other);
}

// ---- What the comment bar, comments, likes and menus work on ----

void TopicInfoListController::shiftFeedTable(double delta) {
  // Once the input bar has been closed the table must not be moved any more, or it would jump
  // without a reason the user can see.
  if (!keyViewIsShow) return;
  const ui::Point offset = m_myTableView_->contentOffset();
  m_myTableView_->setContentOffset(ui::Point{0, offset.y + delta}, true);
}

void TopicInfoListController::openFeedScreen(const std::shared_ptr<ui::ViewController>& screen) {
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

void TopicInfoListController::openPictures(const std::string& pictures, int64_t index, ImgCollCell* from) {
  lookBigImage(pictures, index, from ? from->imageView() : nullptr);
}

void TopicInfoListController::feedToastAt(const std::string& text) {
  const ui::Size screen = ui::Screen::main().size();
  showMessageWithContent(text, ui::Point{screen.width * 0.5, screen.height * 0.5 - 20});
}

void TopicInfoListController::feedOverlay(bool shown, const std::string& text) {
  if (!hud) return;
  if (shown) {
    hud->setLabelText(text);
    hud->show(true);
  } else {
    hud->hide(true);
  }
}

// The result is a weak pointer, so an open alert does not keep the page alive.
std::weak_ptr<ui::AlertViewDelegate> TopicInfoListController::feedAlertDelegate() {
  return std::static_pointer_cast<ui::AlertViewDelegate>(strongSelf());
}

void TopicInfoListController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // The deletion alert is recognised by its object, not by a tag; other alerts go on to
  // BaseViewController.
  if (delCellAlertView && &alert == delCellAlertView.get()) {
    deletionConfirmed(buttonIndex);
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

std::vector<base::JsonRef> TopicInfoListController::feedOtherRows(const std::string& rowId) {
  std::vector<base::JsonRef> found;
  // Finds the same post in the hidden tab, so that a like or comment given in one tab can be
  // carried to the other. With no tab chosen, or when the hidden list is the one on the screen,
  // there is nothing further to update.
  const Rows* other = isChooseHot_ ? tempLatsterArray_.get() : isChooseLatster_ ? tempHotArray_.get() : nullptr;
  if (!other || other == m_dataArray_.get()) return found;
  for (const auto& row : *other)
    if (row && sameRowId(GameCommon::fieldText(*row, "id"), rowId)) found.push_back(row);
  return found;
}

// Removes the post from both tabs and the shown list, and returns its row in the shown list, or -1
// if it was not there. The caller must remove the table row or reload the table, since this method
// does neither.
int64_t TopicInfoListController::deleteMessageFromTempData(const std::string& msgId) {
  const std::string id = GameCommon::getNewStringWithId(msgId);
  int64_t shownAt = -1;
  for (Rows* list : {m_dataArray_.get(), tempLatsterArray_.get(), tempHotArray_.get()}) {
    // Walks backwards so that erasing a row does not shift those still to be tested. With matches
    // at 5 and 2 both go and 2 is returned. When the shown list is also a tab's list, the later
    // pass finds nothing and shownAt keeps its value.
    for (size_t i = list->size(); i-- > 0;) {
      if (!(*list)[i] || GameCommon::getNewStringWithId(GameCommon::fieldText(*(*list)[i], "id")) != id) continue;
      if (list == m_dataArray_.get()) shownAt = static_cast<int64_t>(i);
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return shownAt;
}

// ---- Sharing a post ----

void TopicInfoListController::feedShare() {
  auto sheet = std::make_shared<ui::ActionSheet>(
      "分享到", std::static_pointer_cast<ui::ActionSheetDelegate>(strongSelf()), "取消", std::nullopt,
      std::vector<std::string>{"好友", "新浪微博", "QQ说说", "微信朋友圈"});
  // The tag lets the click handler tell this sheet from others that report to the same controller.
  sheet->setTag(kShareSheetTag);
  sheet->showInView(view().get());
}

void TopicInfoListController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  // Cancelling is tested first, so the cancel index can never be taken for one of the services.
  if (sheet.tag() != kShareSheetTag || buttonIndex == sheet.cancelButtonIndex()) return;
  if (buttonIndex == 0) {
    intentToSelectFriendPage();
    return;
  }
  // The sheet's buttons 1 to 3 are the services' own indices: 1 Weibo, 2 Qzone, 3 WeChat moments.
  if (buttonIndex < 1 || buttonIndex > 3) return;
  shareSteps_->shareOutside(buttonIndex);
}

// This and the methods below only forward: the chosen friend, the panel and the sending of the
// card are kept in shareSteps_, so there is no second copy of that state here.
void TopicInfoListController::intentToSelectFriendPage() { shareSteps_->pickFriend(); }

void TopicInfoListController::setShareView() { shareSteps_->showPanel(); }

void TopicInfoListController::sendDynamicToFriend() { shareSteps_->sendCard(); }

const Json& TopicInfoListController::shareUserDic() const { return shareSteps_->friendInfo(); }

const std::shared_ptr<ShareDynamicView>& TopicInfoListController::shareView() const { return shareSteps_->panel(); }
