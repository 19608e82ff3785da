/*
 * Runs the friend-circle feed: a table of posts under a header with the cover and the about-me
 * bar. After viewDidLoad has built the views, scale_2 shows the first page stored on disk and asks
 * the server for a fresh one. An answer goes through handlePage to detailData, which prepares the
 * rows on a background queue, and then to mergePage on the main queue. These steps share
 * aboutFriendIds_, the paging cursor: empty asks for the first page, which replaces the rows, and
 * otherwise the next page is appended. A new cover goes from the picker to a file, an upload, a
 * server request and the user defaults.
 */
#include "feed/CircleHeadViewController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "feed/AboutMeView.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/MyCircleViewController.h"
#include "feed/compose/SendNewsViewController.h"
#include "feed/interactions/CirclePostChange.h"
#include "feed/cells/FriendsCircleCell.h"
#include "feed/interactions/FeedShareCard.h"
#include "feed/interactions/PostShareSteps.h"
#include "media/HandleImage.h"
#include "net/PullMsgManager.h"
#include "net/RequestForResultManager.h"
#include "net/RequestTaskService.h"
#include "net/UpLoadFileService.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "widgets/ImgCollCell.h"
#include "app/Custom_tabbar.h"

namespace {

using Json = base::Json;

// The first-page file is written on one queue, in the order the writes were asked for.
base::Queue& circleCacheQueue() {
  // Created on the first call and kept until the program ends. As the queue is serial, two saves
  // close together leave the later page in the file.
  static std::shared_ptr<base::Queue> queue = base::Queue::createSerial("com.zorvi.circle.cache");
  return *queue;
}

// The text of a row's field by the field-read rule ("" for a row that is no dictionary).
std::string circleRowText(const base::JsonRef& row, const char* key) {
  return row ? GameCommon::fieldText(*row, key) : std::string();
}

}  // namespace

// The closure can hold the plain this because shareSteps_ belongs to the controller and is
// destroyed with it. strongSelf() is no choice here: no shared pointer owns the object during
// construction.
CircleHeadViewController::CircleHeadViewController() : FeedInteractions(FeedKind{}) {
  // The post whose text was long-pressed; the card goes out as the post holds it.
  shareSteps_ = std::make_unique<PostShareSteps>(
      *this, [this] { return PostShareSteps::listPost(copyDic, sharethumbImage, false); });
}

// The header, its about-me bar and the table were given a plain this, and something else may still
// hold them after the screen is gone, so their pointers back are cleared here. The null checks
// cover a screen destroyed before viewDidLoad built its views.
CircleHeadViewController::~CircleHeadViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (friendCircleTopView_) {
    friendCircleTopView_->setDelegate(nullptr);
    friendCircleTopView_->aboutMeView->setDelegate(nullptr);
  }
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

// Needs a shared pointer that already owns the screen, so it can't be called from the constructor
// or the destructor.
std::shared_ptr<CircleHeadViewController> CircleHeadViewController::strongSelf() {
  return std::static_pointer_cast<CircleHeadViewController>(shared_from_this());
}

// The file name ends in the user's id, so each account has its own stored page. Without an id
// there is no file, and the callers go on without the cache.
std::optional<std::filesystem::path> CircleHeadViewController::cacheFile() {
  const std::string me = GameCommon::myUserId();
  if (GameCommon::isEmtity(me)) return std::nullopt;
  return base::safeJoin(base::Folders::documents(), kCacheFilePrefix + me);
}

// ---- Life cycle ----

void CircleHeadViewController::viewDidLoad() {
  BaseDynamicController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const ui::Rect bounds = view()->bounds();
  // The observer closures hold the screen weakly because they stay registered until the destructor
  // runs: a strong hold would keep that destructor from running at all.
  std::weak_ptr<CircleHeadViewController> weakSelf = strongSelf();
  // Deletions on the comments page are followed for as long as the screen lives.
  base::NotificationCenter::defaultCenter().addObserver(
      this, "reloadCommentLabelToFriendCircle", nullptr, [weakSelf](const base::Notification& notification) {
        if (auto self = weakSelf.lock()) self->reloadCommentLabel(notification.userInfo);
      });
  // So are likes and comments made on its posts on the screens opened from here.
  base::NotificationCenter::defaultCenter().addObserver(
      this, CirclePostChange::kNotification, nullptr, [weakSelf](const base::Notification& notification) {
        if (auto self = weakSelf.lock()) self->takePostChange(notification);
      });
  // A tap anywhere closes the comment bar; the views under it still get their touches.
  viewTap_ = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer& recognizer) {
    if (auto self = weakSelf.lock()) self->viewTapped(recognizer);
  });
  viewTap_->setCancelsTouchesInView(false);
  viewTap_->setDelegate(this);
  view()->addGestureRecognizer(viewTap_);

  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, screen.width, bounds.size.height),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelaysContentTouches(false);
  m_myTableView_->setBackgroundColor(ui::Color::rgb(0.9529411764705882, 0.9529411764705882, 0.9529411764705882));
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  addFootView(m_myTableView_);

  friendCircleTopView_ = std::make_shared<FriendCircleTopView>(ui::Rect::make(0, 0, screen.width, kHeaderHeight));
  friendCircleTopView_->setBackgroundColor(ui::Color::whiteColor());
  friendCircleTopView_->setDelegate(this);
  friendCircleTopView_->aboutMeView->setDelegate(this);
  m_myTableView_->setTableHeaderView(friendCircleTopView_);
  friendCircleTopView_->initFriendZan();
  friendCircleTopView_->initTopImage();
  friendCircleTopView_->setAboutMe();
  friendCircleTopView_->setUserInfo();
  // The header is set a second time because the calls above may have changed its height, and a
  // table takes over a new header height when the header is assigned. Resizes elsewhere in this
  // class are followed by the same assignment.
  m_myTableView_->setTableHeaderView(friendCircleTopView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);

  setTopViewWithTitle("朋友圈", false);
  // Later subviews lie over earlier ones: the back and publish buttons are added after the overlay
  // and the title bar so that neither covers them.
  backButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 20, 40, 44));
  backButton_->setBackgroundImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  backButton_->setBackgroundImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  backButton_->setBackgroundColor(ui::Color::clear());
  std::weak_ptr<CircleHeadViewController> weak = strongSelf();
  backButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(backButton_);
  publishButton_ = rightButton(ui::Image::named("samerealm_icon"), nullptr, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->publishInfo();
  });
  view()->addSubview(publishButton_);

  m_loginActivity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
  m_loginActivity_->setFrame(ui::Rect::make(100, 32, 20, 20));
  m_loginActivity_->setHidesWhenStopped(true);
  m_loginActivity_->stopAnimating();
  view()->addSubview(m_loginActivity_);

  // The first load reads the cache file on the main queue, so it is put off until viewDidLoad has
  // returned. A screen dropped in the meantime is skipped.
  base::Queue::main().after(0.01, [weak] {
    if (auto self = weak.lock()) self->scale_2();
  });
}

void CircleHeadViewController::viewWillAppear(bool animated) {
  BaseDynamicController::viewWillAppear(animated);
  onScreen_ = true;
  // Back on a screen whose new cover is still being sent: the overlay stands for it again.
  if (coverUploading_ && hud) {
    hud->setLabelText("加载中...");
    hud->show(true);
  }
  // The rows' "x分钟前" are worked out as they are drawn: drawn again, they tell the time now.
  if (m_myTableView_) m_myTableView_->reloadData();
  buildcommentView();
  // The two observers added here last while the screen shows. viewWillDisappear removes them by
  // name, so they are not registered twice on the next appearance, and the two from viewDidLoad
  // stay in place.
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<CircleHeadViewController> weak = strongSelf();
  center.addObserver(this, "refreshCircleCount", nullptr, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->refreshCircle();
  });
  center.addObserver(this, "newDynamicSend", nullptr, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->refreshFirstInfo();
  });
  // The about-me counter may have changed while another screen covered this one (its news is
  // heard only while the circle shows): the bar catches up with the stored counter.
  if (!aboutMeBarShowsStoredCounter()) refreshCircle();
}

// Compares what the bar displays with the stored counter, so that viewWillAppear refreshes the
// header only on a difference. With a stored count of 5, a bar reading "3条新消息" gives false and is
// refreshed. A count below 1, or no stored counters, agrees with a hidden bar. Before the header
// exists the answer is true, as there is nothing to refresh.
bool CircleHeadViewController::aboutMeBarShowsStoredCounter() const {
  if (!friendCircleTopView_ || !friendCircleTopView_->aboutMeView) return true;
  const auto& bar = *friendCircleTopView_->aboutMeView;
  const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
  const int64_t count = counters ? counters->mineCount : 0;
  const bool shown = !bar.isHidden() && bar.abobtMeImageView && !bar.abobtMeImageView->isHidden();
  if (count < 1) return !shown;
  return shown && bar.aboutMeLabel && bar.aboutMeLabel->text() == fmt::format("{}条新消息", count);
}

void CircleHeadViewController::viewDidAppear(bool animated) {
  BaseDynamicController::viewDidAppear(animated);
  shareSteps_->screenAppeared();
}

void CircleHeadViewController::viewWillDisappear(bool animated) {
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name : {"refreshCircleCount", "newDynamicSend"}) center.removeObserver(this, name);
  Custom_tabbar::showTabBar().removeNotificatonOfIndex(2);
  // The overlay belongs to this screen: it goes with it, even while the work it stands for runs on.
  onScreen_ = false;
  if (hud) hud->hide(false);
  BaseDynamicController::viewWillDisappear(animated);
}

// ---- Loading and paging ----

void CircleHeadViewController::scale_2() {
  // Comments and likes that came while the program ran reach the about-me bar (and the counters
  // of the other screens) when the circle loads, as they do when it is pulled.
  PullMsgManager::singleton().requestAboutMeCount();
  // Each of the three ways through ends in a first-page request: no user id goes straight to the
  // network, a readable file is shown first, and a missing or unreadable file puts up the
  // placeholder.
  const auto file = cacheFile();
  if (!file) {
    getInfoFromNet(false);
    return;
  }
  std::optional<Json> cached = std::filesystem::exists(*file) ? base::plist::readFile(*file) : std::nullopt;
  if (cached && cached->is_array()) {
    m_dataArray_.clear();
    // Stored rows were analysed before they were written, so they go into the table as they are.
    // The paging cursor is left empty on purpose: the request below then asks for the first page
    // and its answer replaces these rows.
    for (const auto& row : *cached) m_dataArray_.push_back(base::makeJsonRef(row));
    m_myTableView_->reloadData();
    if (m_dataArray_.empty()) {
      // The flag says that the placeholder stands in for the posts. initDataArray reads it to
      // decide whether a non-empty answer has to take the placeholder down.
      ishavehuancun_ = true;
      buildBottomView();
    }
    getInfoFromNet(false);
    return;
  }
  ishavehuancun_ = true;
  m_myTableView_->setContentOffset(ui::Point{0, 150}, false);
  buildBottomView();
  getInfoFromNet(false);
}

// The page asked for depends on aboutFriendIds_, not on the parameter: loadingMore just keeps the
// spinner in the top bar still. That is why callers which clear the cursor can pass true and still
// get the first page.
void CircleHeadViewController::getInfoFromNet(bool loadingMore) {
  Json params{{"maxSize", kPageSize}, {"aboutFriendSwitch", methodStr_.empty() ? "1" : methodStr_}};
  // Sent only when paging on. For example, if the last row shown has the aboutFriendId "120", that
  // value goes out and the answer is appended after that row.
  if (!aboutFriendIds_.empty()) params["aboutFriendId"] = aboutFriendIds_;
  // The request holds the screen weakly: a screen left before the answer is not kept for it.
  std::weak_ptr<CircleHeadViewController> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, loadingMore] {
        auto self = weak.lock();
        if (self && !loadingMore) self->m_loginActivity_->startAnimating();
      },
      "324",
      [weak](const io::HttpOperationRef&, const Json& entity) {
        if (auto self = weak.lock()) self->handlePage(entity);
      },
      [weak](const io::HttpOperationRef&, const Json& failure) {
        auto self = weak.lock();
        if (!self) return;
        // A failure leaves the rows and the cursor as they were, so the next pull at the foot of
        // the table asks for the same page again.
        if (self->hud) self->hud->hide(true);
        self->stopLoding();
        self->showErrorMsg(failure);
      },
      className());
}

// Spreads one answer over the screen. An answer that is no object ends the loading signs and
// changes nothing else. The rows arrive later than the rest: saveMessageInfo only starts their
// background work, so the refresh signs may stop before the table is reloaded.
void CircleHeadViewController::handlePage(const Json& entity) {
  if (hud) hud->hide(true);
  if (!entity.is_object()) {
    stopLoding();
    return;
  }
  // A missing or null field becomes an empty string, which initDataArray then turns away because
  // it is not an array.
  auto valueOf = [&](const char* key) -> Json {
    auto it = entity.find(key);
    return it == entity.end() || it->is_null() ? Json("") : *it;
  };
  initTopImage(GameCommon::fieldText(entity, "coverImg"));
  initDataArray(valueOf("dynamicMsgList"));
  initAboutFriendZan(GameCommon::fieldText(entity, "aboutFriendSwitch"));
  saveMessageInfo(entity);
  stopLoding();
}

// Despite its name this leaves the rows alone: it takes the placeholder down once there are posts
// to show. An empty list keeps the placeholder up.
void CircleHeadViewController::initDataArray(const Json& list) {
  if (!list.is_array() || list.empty() || !ishavehuancun_) return;
  const double width = ui::Screen::main().size().width;
  auto self = strongSelf();
  // Done in two steps: the table scrolls to the top while the header shrinks to its plain height,
  // and only then is the placeholder removed. The completion sets the final height, which may
  // include room for the about-me bar, and assigns the header again so that the rows move up to
  // it.
  ui::View::animate(
      0.4,
      [self, width] {
        self->m_myTableView_->setContentOffset(ui::Point{0, 0}, false);
        self->friendCircleTopView_->setFrame(ui::Rect::make(0, 0, width, kHeaderHeight));
      },
      [self, width](bool) {
        if (self->bottomView_) {
          self->bottomView_->removeFromSuperview();
          self->bottomView_.reset();
        }
        self->friendCircleTopView_->setFrame(ui::Rect::make(0, 0, width, self->headerHeight()));
        self->m_myTableView_->setTableHeaderView(self->friendCircleTopView_);
        self->ishavehuancun_ = false;
      });
}

double CircleHeadViewController::headerHeight() const {
  // The header keeps the about-me bar's room while the bar shows.
  const auto& bar = friendCircleTopView_->aboutMeView;
  // The bar is visible only if neither the outer view nor its inner picture is hidden, so both are
  // tested. ishaveAboutMe_ alone also reserves the room.
  const bool showing = ishaveAboutMe_ || (!bar->isHidden() && !bar->abobtMeImageView->isHidden());
  return showing ? kHeaderHeightWithAboutMe : kHeaderHeight;
}

void CircleHeadViewController::initAboutFriendZan(const std::string& value) {
  friendCircleTopView_->setAboutFriendZan(value);
}

void CircleHeadViewController::saveMessageInfo(const Json& entity) {
  // friendZanMethods reads this stored value to work out which setting to switch to.
  base::UserDefaults::standard().setString(FriendCircleTopView::switchKey(),
                                           GameCommon::fieldText(entity, "aboutFriendSwitch"));
  auto it = entity.find("dynamicMsgList");
  detailData(it == entity.end() || it->is_null() ? Json("") : *it);
}

// Prepares a page off the main queue and hands it to mergePage. An empty or missing list returns
// at once, leaving the rows, the cursor and the cache file unchanged.
void CircleHeadViewController::detailData(const Json& list) {
  if (!list.is_array() || list.empty()) return;
  // The ids shown now, copied here: the background work never reads the rows themselves.
  std::vector<std::string> shownIds;
  for (const auto& row : m_dataArray_) shownIds.push_back(circleRowText(row, "id"));
  const bool firstPage = aboutFriendIds_.empty();
  // The work holds the screen weakly: a screen left meanwhile is not kept for it. While it
  // measures, the work holds it; that hold ends on the main queue, and the page goes only to a
  // screen someone else still holds.
  std::weak_ptr<CircleHeadViewController> weak = strongSelf();
  base::Queue::global().async([weak, page = list, shownIds = std::move(shownIds), firstPage]() mutable {
    auto self = weak.lock();
    if (!self) return;
    std::vector<base::JsonRef> rows;
    for (auto& row : page) {
      // Posts can shift between pages while the user scrolls, so a later page drops rows already
      // in the table: with 7, 8 and 9 shown, a page of 9 and 10 adds just 10. A first page is not
      // filtered because it replaces the rows, and filtering would remove the very posts being
      // refreshed.
      if (!firstPage) {
        const std::string id = GameCommon::fieldText(row, "id");
        bool repeated = false;
        for (const auto& shown : shownIds)
          if (shown == id) repeated = true;
        if (repeated) continue;
      }
      // The analysis changes the row in place, so it must come before the row is moved into its
      // shared reference and before the page is saved.
      self->contentAnalyzer(row, false);
      rows.push_back(base::makeJsonRef(std::move(row)));
    }
    if (firstPage) {
      Json analysed = Json::array();
      for (const auto& row : rows) analysed.push_back(*row);
      self->saveinfoToUserDefaults(analysed);
    }
    base::Queue::main().async([weak, self = std::move(self), rows = std::move(rows)]() mutable {
      // The destructor works on views, so if this is the last hold it must end here, on the main
      // queue. The lock below then fails and the rows are dropped.
      self.reset();
      if (auto screen = weak.lock()) screen->mergePage(std::move(rows));
    });
  });
}

// Must run on the main queue, since it changes the rows the table reads. An empty cursor replaces
// them, any other appends.
void CircleHeadViewController::mergePage(std::vector<base::JsonRef> rows) {
  if (aboutFriendIds_.empty()) {
    m_dataArray_ = std::move(rows);
  } else {
    for (auto& row : rows) m_dataArray_.push_back(std::move(row));
  }
  // The cursor comes from the last row now in the table. When a later page held nothing but
  // repeats, that row is the same as before and so is the cursor.
  aboutFriendIds_ = m_dataArray_.empty() ? std::string() : circleRowText(m_dataArray_.back(), "aboutFriendId");
  m_myTableView_->reloadData();
}

// Writes to the file that scale_2 reads, not to the user defaults. The closure takes its own
// copies of the path and the rows, so the write does not depend on the screen or on a later change
// of user.
void CircleHeadViewController::saveinfoToUserDefaults(const Json& rows) {
  const auto file = cacheFile();
  if (!file) return;
  // The file is replaced whole (a temporary file renamed over it), never emptied first.
  circleCacheQueue().async([path = *file, rows] { base::plist::writeFile(path, rows); });
}

// Header pull, footer pull and spinner are ended together, because an answer doesn't tell which of
// them started the request.
void CircleHeadViewController::stopLoding() {
  endHeaderFreshing(*m_myTableView_);
  endFooterFreshing(*m_myTableView_);
  m_loginActivity_->stopAnimating();
}

// The placeholder lives inside the table header, so the header is stretched to make room for it:
// on a screen 568 high it becomes 688. The picture then starts at y 36 within the placeholder and
// ends at 178.5, and the text follows at 195.5. initDataArray undoes both the stretching and the
// placeholder.
void CircleHeadViewController::buildBottomView() {
  const ui::Size screen = ui::Screen::main().size();
  ui::Rect frame = friendCircleTopView_->frame();
  frame.size.height = screen.height + 120;
  friendCircleTopView_->setFrame(frame);
  m_myTableView_->setTableHeaderView(friendCircleTopView_);

  bottomView_ = std::make_shared<ui::View>(ui::Rect::make(0, kHeaderHeight, screen.width, screen.height));
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  friendCircleTopView_->addSubview(bottomView_);
  auto eggs = std::make_shared<ui::ImageView>(
      ui::Rect::make((screen.width - 142.5) / 2, screen.height - 532, 142.5, 142.5));
  eggs->setImage(ui::Image::named("eggs"));
  bottomView_->addSubview(eggs);
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, screen.height - 372.5, screen.width - 20, 20));
  label->setFont(ui::Font::boldSystemFont(14));
  label->setTextColor(ui::Color::gray());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  label->setText("好像没有动态,快去找些朋友吧");
  bottomView_->addSubview(label);
}

// Clearing the cursor makes this a first-page request, so the answer replaces the rows instead of
// adding to them.
void CircleHeadViewController::headerRefreshing() {
  PullMsgManager::singleton().requestAboutMeCount();
  aboutFriendIds_.clear();
  getInfoFromNet(false);
}

// The cursor is kept, so the answer continues after the last row; true keeps the spinner still, as
// the footer shows its own progress.
void CircleHeadViewController::footerRefreshing() { getInfoFromNet(true); }

void CircleHeadViewController::refreshFirstInfo() {
  ishavehuancun_ = false;
  aboutFriendIds_.clear();
  getInfoFromNet(false);
}

// setAboutMe may change the header's height, so the header is assigned again for the table to
// follow.
void CircleHeadViewController::refreshCircle() {
  friendCircleTopView_->setAboutMe();
  m_myTableView_->setTableHeaderView(friendCircleTopView_);
}

// The post handed in is not inserted by hand. The first page is asked for again, so the new post
// arrives in the server's order and goes through the same analysis as the others.
void CircleHeadViewController::dynamicListAddOneDynamic(const Json&) {
  aboutFriendIds_.clear();
  getInfoFromNet(true);
}

// ---- Header and top bar ----

void CircleHeadViewController::userHeadImageOnCLick(FriendCircleTopView&) {
  const std::string me = GameCommon::myUserId();
  auto mine = std::make_shared<MyCircleViewController>();
  mine->setUserId(me);
  const Json record = UserManager::singleton().getUser(me);
  mine->setNickNmaeStr(GameCommon::fieldText(record, "nickname"));
  mine->setImageStr(GameCommon::fieldText(record, "img"));
  if (auto* navigation = navigationController()) navigation->pushViewController(mine, true);
}

void CircleHeadViewController::friendZanOnCLick(FriendCircleTopView&) {
  // Requests from this screen are filed under className(), so page loads asked for under the old
  // setting are cleared before the setting changes.
  RequestTaskService::singleton().clearRequest(className());
  friendZanMethods();
}

void CircleHeadViewController::friendZanMethods() {
  aboutFriendIds_.clear();
  hud->setLabelText("加载中...");
  hud->show(true);
  const std::string stored = GameCommon::defaultsText(FriendCircleTopView::switchKey());
  // Flips the stored setting: "1" becomes "2", and anything else, including a missing value that
  // reads as 0, becomes "1". getInfoFromNet sends the same member with later page requests.
  methodStr_ = std::atoll(stored.c_str()) == 1 ? "2" : "1";
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      Json{{"aboutFriendSwitch", methodStr_}}, [self] { self->hud->show(true); }, "199",
      [self](const io::HttpOperationRef&, const Json&) {
        // Cleared once more because a page that came in during the request may have set the cursor
        // again through mergePage. The overlay stays up until the page request made next is
        // answered.
        self->aboutFriendIds_.clear();
        self->getInfoFromNet(true);
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        self->hud->hide(true);
        self->showErrorMsg(failure);
      },
      className());
}

void CircleHeadViewController::enterAboutMe(AboutMeView&) {
  offer -= 20;
  // headerHeight counts the bar as showing if either this flag or the views say so, so both are
  // reset before the header shrinks.
  ishaveAboutMe_ = false;
  friendCircleTopView_->aboutMeView->setHidden(true);
  friendCircleTopView_->setFrame(ui::Rect::make(0, 0, ui::Screen::main().size().width, kHeaderHeight));
  m_myTableView_->setTableHeaderView(friendCircleTopView_);
  const std::string me = GameCommon::myUserId();
  auto notices = std::make_shared<CircleWithMeViewController>();
  notices->setUserId(me);
  base::UserDefaults::standard().setString("haveMyNews", "0");
  // Cleared before the push: on the way back viewWillAppear compares the bar with the stored
  // counter, and a hidden bar agrees with a count below 1.
  DataStoreManager::clearMeCircleCountWithUserid(me);
  if (auto* navigation = navigationController()) navigation->pushViewController(notices, true);
}

void CircleHeadViewController::publishInfo() {
  auto composer = std::make_shared<SendNewsViewController>();
  composer->setDelegate(this);
  composer->setIsComeFromMe(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(composer, true);
}

// ---- Cover picture ----

void CircleHeadViewController::initTopImage(const std::string& coverImg) {
  const std::string key = FriendCircleTopView::kCoverKeyPrefix + GameCommon::myUserId();
  auto& defaults = base::UserDefaults::standard();
  // A cover already recorded for this user wins over the one in the answer. Page loads therefore
  // set the cover once, and a picture the user chose later is not replaced by them.
  if (defaults.hasKey(key)) return;
  // No cover yet: a later answer may still bring one.
  if (GameCommon::isEmtity(coverImg)) return;
  friendCircleTopView_->setTopImage(coverImg);
  defaults.setString(key, coverImg);
}

void CircleHeadViewController::backgrountImageOnCLick(FriendCircleTopView&) {
  auto sheet = std::make_shared<ui::ActionSheet>("", strongSelf(), "取消", "相册", std::vector<std::string>{"相机"});
  sheet->setTag(kCoverSheetTag);
  sheet->showInView(view().get());
}

void CircleHeadViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (sheet.tag() != kCoverSheetTag || buttonIndex == sheet.cancelButtonIndex()) return;
  // Button 0 is the photo library and button 1 the camera; any other index is ignored.
  if (buttonIndex != 0 && buttonIndex != 1) return;
  const bool camera = buttonIndex == 1;
  const auto type = camera ? device::ImagePickerSourceType::Camera : device::ImagePickerSourceType::PhotoLibrary;
  if (!device::ImagePicker::isSourceTypeAvailable(type)) {
    auto alert = std::make_shared<ui::AlertView>("温馨提示", camera ? "您的设备不支持相机" : "您的设备不支持相册",
                                                 std::static_pointer_cast<ui::AlertViewDelegate>(strongSelf()),
                                                 camera ? "好的" : "了解");
    alert->show();
    return;
  }
  // The member keeps the picker alive while it is open. Both picker callbacks release it.
  picker_ = std::make_shared<device::ImagePicker>();
  picker_->setSourceType(type);
  picker_->setAllowsEditing(true);
  picker_->setDelegate(strongSelf());
  picker_->present();
}

void CircleHeadViewController::imagePickerDidFinishPicking(device::ImagePicker& picker, const Json& info) {
  auto edited = ui::Image::fromFile(GameCommon::fieldText(info, device::ImagePicker::kEditedImage));
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(GameCommon::fieldText(info, device::ImagePicker::kOriginalImage),
                                                nullptr);
  const double width = ui::Screen::main().size().width;
  // The scaled canvas is for the header only, 640 by 640 on a screen 320 wide. The file that is
  // uploaded is made from the edited picture itself.
  auto canvas = HandleImage::image(edited, ui::Size{width * 2, 640});
  const auto path = writeImageToFile(edited, "topImage.jpg");
  // The picker argument must not be used below this line, as picker_ may have been its last
  // holder.
  picker_.reset();
  if (path) uploadbgImg(*path);
  friendCircleTopView_->setTopImageWithImage(canvas);
}

void CircleHeadViewController::imagePickerDidCancel(device::ImagePicker&) { picker_.reset(); }

// Returns the path only if the folder, the encoding and the write all succeeded, and nothing
// otherwise. The caller passes a fixed name, so a new cover overwrites the file of the previous
// one.
std::optional<std::string> CircleHeadViewController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                                      const std::string& imageName) {
  const std::filesystem::path folder = base::Folders::documents() / "tempImage";
  const auto path = base::safeJoin(folder, imageName);
  if (!path || !image || !base::Folders::ensure(folder)) return std::nullopt;
  const std::string data = image->jpegData(0.7);
  if (data.empty() || !base::writeFileAtomically(*path, data)) return std::nullopt;
  return path->string();
}

void CircleHeadViewController::uploadbgImg(const std::string& path) {
  // The picture may come in after the screen was left (the picker answers later): the upload goes
  // on, and the overlay waits for the screen to show again.
  coverUploading_ = true;
  if (onScreen_) {
    hud->setLabelText("加载中...");
    hud->show(true);
  }
  UpLoadFileService().simpleUpload(path, std::static_pointer_cast<CloudUploadDelegate>(strongSelf()));
}

void CircleHeadViewController::uploadSucceeded(const std::string& filePath, const Json& ret) {
  // Reset before anything else, so that a later viewWillAppear does not bring the overlay back for
  // an upload that has ended.
  coverUploading_ = false;
  hud->hide(true);
  const std::string key = GameCommon::fieldText(ret, "key");
  // An answer without the stored picture's key is a failed upload.
  if (GameCommon::isEmtity(key)) {
    uploadFailed(filePath, ret);
    return;
  }
  // The upload has only stored the picture. The server still has to be told that its key is now
  // this user's cover.
  uploadsuccessImg(key);
}

void CircleHeadViewController::uploadFailed(const std::string&, const Json&) {
  coverUploading_ = false;
  hud->hide(true);
  auto alert = std::make_shared<ui::AlertView>("提示", "发送图片失败请重新发送", std::weak_ptr<ui::AlertViewDelegate>{},
                                               "知道啦");
  alert->show();
}

void CircleHeadViewController::uploadsuccessImg(const std::string& key) {
  // The user id is taken when the request is sent, so the cover is recorded under the right
  // account even if the user changes before the answer. Nothing is recorded on failure.
  const std::string me = GameCommon::myUserId();
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      Json{{"coverImg", key}}, [] {}, "198",
      [me, key](const io::HttpOperationRef&, const Json&) {
        base::UserDefaults::standard().setString(FriendCircleTopView::kCoverKeyPrefix + me, key);
      },
      [self](const io::HttpOperationRef&, const Json& failure) { self->showErrorMsg(failure); }, className());
}

// ---- Table ----

int64_t CircleHeadViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray_.size());
}

// A reused cell still carries its former row's content, so the delegate, row number and post are
// set on each call.
std::shared_ptr<ui::TableViewCell> CircleHeadViewController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<FriendsCircleCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<FriendsCircleCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setMyCellDelegate(this);
  cell->setAttentionBtn(false);
  cell->rowNumber = indexPath.row;
  // A row past the end of the data leaves the cell's content as it is, rather than reading outside
  // the array.
  if (indexPath.row < static_cast<int64_t>(m_dataArray_.size())) cell->setMessageInfoDict(*m_dataArray_[indexPath.row]);
  return cell;
}

double CircleHeadViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  // The sign is tested before the cast, because -1 as a size_t would become a huge index.
  return indexPath.row < 0 ? 0 : feedRowHeight(static_cast<size_t>(indexPath.row));
}

void CircleHeadViewController::scrollViewWillBeginDragging(ui::ScrollView&) { hideKeyView(); }

// Moves the table by delta while the keyboard shows: from an offset of 200, a delta of 50 scrolls
// to 250 and -50 to 150. Without the keyboard it does nothing.
void CircleHeadViewController::resetTableOffer(double delta) {
  if (!keyViewIsShow) return;
  const ui::Point offset = m_myTableView_->contentOffset();
  m_myTableView_->setContentOffset(ui::Point{0, offset.y + delta}, true);
}

// ---- Keyboard and comment bar ----

void CircleHeadViewController::viewTapped(ui::GestureRecognizer&) { hideKeyView(); }

bool CircleHeadViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                                   const ui::Touch& touch) {
  // Only the screen-wide tap is decided here; other recognizers keep the base class's rule.
  if (&recognizer != viewTap_.get()) return BaseDynamicController::gestureRecognizerShouldReceiveTouch(recognizer, touch);
  return feedTapReceives(touch);
}

bool CircleHeadViewController::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                                              ui::GestureRecognizer& other) {
  // The screen-wide tap may be on either side of the question, so both are compared. Without this
  // it could compete with the table's own gestures, and one would block the other.
  if (&recognizer == viewTap_.get() || &other == viewTap_.get()) return true;
  return BaseDynamicController::gestureRecognizerShouldRecognizeSimultaneously(recognizer, other);
}

// ---- What the comment bar, comments, likes and menus work on ----

double CircleHeadViewController::feedHeaderHeight() {
  // Gives the header's height at the moment of the call, including the about-me bar's room or the
  // placeholder when they are there, and 0 before the header is built.
  return friendCircleTopView_ ? friendCircleTopView_->frame().height() : 0;
}

void CircleHeadViewController::openFeedScreen(const std::shared_ptr<ui::ViewController>& screen) {
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

void CircleHeadViewController::openPictures(const std::string& pictures, int64_t index, ImgCollCell* from) {
  // Without a source cell the big picture opens with no view to start from.
  lookBigImage(pictures, index, from ? from->imageView() : nullptr);
}

void CircleHeadViewController::feedToastAt(const std::string& text) {
  const ui::Size screen = ui::Screen::main().size();
  // Centred across the screen and 20 above its middle: at y 264 on a screen 568 high.
  showMessageWithContent(text, ui::Point{screen.width * 0.5, screen.height * 0.5 - 20});
}

void CircleHeadViewController::feedError(const Json& failure, const std::string&) { showErrorMsg(failure); }

void CircleHeadViewController::feedOverlay(bool shown, const std::string& text) {
  // The overlay is created in viewDidLoad, so a call before that has nothing to show or hide.
  if (!hud) return;
  if (shown) {
    hud->setLabelText(text);
    hud->show(true);
  } else {
    hud->hide(true);
  }
}

std::weak_ptr<ui::AlertViewDelegate> CircleHeadViewController::feedAlertDelegate() {
  // Handed out weakly, so an open alert does not keep a closed screen alive.
  return std::static_pointer_cast<ui::AlertViewDelegate>(strongSelf());
}

void CircleHeadViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts are told apart by address: the stored deletion alert goes to deletionConfirmed, while
  // others, such as the one for an unavailable camera, go to the base class.
  if (delCellAlertView && &alert == delCellAlertView.get()) {
    deletionConfirmed(buttonIndex);
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}
