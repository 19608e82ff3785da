/*
 * Runs a paged list of nearby players over one request at a time. Pulling down, the reload overlay
 * and the first load go through the locator and then anayze, while the footer and a chosen city
 * call anayze directly. anayze builds its parameters from the page number, city code and stored
 * position, and its answer replaces or extends m_DataArray_, from which the table callbacks draw.
 * isRequested_ and requestWaiting_ keep requests from overlapping. Asynchronous callbacks hold the
 * screen weakly, so a late answer finds either a live screen or nothing to do.
 */
#include "discover/nearby/YYNewNeabyController.h"

#include <fmt/format.h>

#include "app/Custom_tabbar.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "discover/location/LocationManager.h"
#include "discover/nearby/YYNearbyCell.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

struct NearbyMoodPictures {
  const char* picture;
  const char* highlighted;
};
// Indexed by the check-in mood, so the order must follow the mood numbers 0 to 3.
constexpr NearbyMoodPictures kNearbyRowMoods[] = {
    {"fansT", "fansCT-16_05"}, {"boredT", "boredTC"}, {"comfortT", "comfortTC"}, {"UnthinkSleepT", "UnthinkSleepTC"}};

// Gives an empty object when the row or its userMap is not an object, so callers can read fields
// from the result without checking first.
base::Json nearbyUserMap(const base::Json& row) {
  if (!row.is_object()) return base::Json::object();
  const auto found = row.find("userMap");
  return found != row.end() && found->is_object() ? *found : base::Json::object();
}

}  // namespace

// The table view is shared and may outlive the screen, yet it was given this as data source and
// delegate, so both are cleared. The table is null if the view never loaded.
YYNewNeabyController::~YYNewNeabyController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (nearByTableView_) {
    nearByTableView_->setDataSource(nullptr);
    nearByTableView_->setDelegate(nullptr);
  }
}

// The screen must already be owned by a shared_ptr, so this cannot be used in the constructor. The
// weak result keeps a pending callback from holding a closed screen alive.
std::weak_ptr<YYNewNeabyController> YYNewNeabyController::weakNearby() {
  return std::static_pointer_cast<YYNewNeabyController>(shared_from_this());
}

void YYNewNeabyController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  cityCode_.clear();
  m_DataArray_ = base::Json::array();
  // The first page goes at once, with whatever position is known.
  anayze();
  const ui::Size screen = ui::Screen::main().size();
  nearByTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX), ui::TableViewStyle::Plain);
  nearByTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  nearByTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  nearByTableView_->setDataSource(this);
  nearByTableView_->setDelegate(this);
  view()->addSubview(nearByTableView_);
  addheadView(nearByTableView_);
  addFootView(nearByTableView_);

  setTopViewWithTitle(kTitle, true);
  screeningButton_ = rightButton(ui::Image::named("wander"), nullptr,
                                 [this](ui::Control& sender) { screeningBtn(sender); });
  screeningButton_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(screeningButton_);

  // Takes the table's frame and is added after it, so its loading, empty and reload messages cover
  // the list but not the top bar.
  auto overlay = std::make_shared<FriendlyLoadingView>(nearByTableView_->frame());
  overlay->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  auto weak = weakNearby();
  overlay->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->getNearByInfoAtLocation(true);
  }));
  friendlyLoadingView = overlay;
  view()->addSubview(overlay);
  // A player put on the black list from his page leaves the list the page goes back to.
  base::NotificationCenter::defaultCenter().addObserver(
      this, "addBlackList", nullptr, [weak](const base::Notification& note) {
        auto self = weak.lock();
        const std::string userId = GameCommon::fieldText(note.userInfo, "userid");
        // Goes on only if the store confirms that the player is on the black list now; the
        // notification alone removes nobody.
        if (!self || GameCommon::isEmtity(userId) || !DataStoreManager::isBlack(userId)) return;
        base::Json kept = base::Json::array();
        for (const auto& row : self->m_DataArray_)
          if (GameCommon::fieldText(nearbyUserMap(row), "userid") != userId) kept.push_back(row);
        // Same size means that the player was not in the list, so the table needs no reload.
        if (kept.size() == self->m_DataArray_.size()) return;
        self->m_DataArray_ = std::move(kept);
        self->nearByTableView_->reloadData();
      });
  // If the request sent at the top is still running when the position arrives, anayze queues one
  // more first page, and that one carries the newer position.
  getNearByInfoAtLocation(false);
}

void YYNewNeabyController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
}

// Does nothing unless the overlay still sits directly in this screen's view.
void YYNewNeabyController::showfriendlyLoadingText() {
  if (!friendlyLoadingView || friendlyLoadingView->superview() != view().get()) return;
  friendlyLoadingView->showFriendlyLoadingViewWithText("加载中...", true);
}

// Decides by the last answer and the page number. An empty answer for page 0 shows the "no data"
// prompt, while an empty answer for page 3 only means the list has ended, so the overlay goes and
// the earlier rows stay visible.
void YYNewNeabyController::hidefriendlyLoadingText(const base::Json& entity) {
  if (!friendlyLoadingView) return;
  if (entity.is_array() && !entity.empty()) {
    friendlyLoadingView->hideLoadingView();
  } else if (m_currentPageNearBy_ == 0) {
    friendlyLoadingView->showPromptViewWithTextBtnEnable("暂无数据!");
  } else {
    friendlyLoadingView->hideLoadingView();
  }
}

void YYNewNeabyController::errorfriendlyLoadingText() {
  if (friendlyLoadingView) friendlyLoadingView->showReloadViewWithText(kReloadText);
}

void YYNewNeabyController::stopLoading() {
  if (!nearByTableView_) return;
  endHeaderFreshing(*nearByTableView_);
  endFooterFreshing(*nearByTableView_);
}

// The callback's coordinates are ignored, because anayze reads the position from TempData. On
// failure no request is sent: the refresh indicators stop, the overlay offers a reload and an
// alert names the location setting.
void YYNewNeabyController::getNearByInfoAtLocation(bool) {
  showfriendlyLoadingText();
  auto weak = weakNearby();
  LocationManager::sharedInstance().startLocation(
      [weak](double, double) {
        if (auto self = weak.lock()) self->anayze();
      },
      [weak](const device::LocationError&) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        self->errorfriendlyLoadingText();
        self->showAlertViewWithTitle(kLocationFailedTitle, kLocationFailedText, "确定");
      });
}

void YYNewNeabyController::anayze() {
  // Several calls during one request leave a single flag, so they lead to one follow-up request,
  // not one each.
  if (isRequested_) {
    requestWaiting_ = true;
    return;
  }
  isRequested_ = true;
  const TempData& data = TempData::sharedInstance();
  // All values go as text; {:f} writes six decimals, so 31.5 is sent as "31.500000".
  base::Json params{{"pageIndex", std::to_string(m_currentPageNearBy_)},
                    {"myLat", fmt::format("{:f}", data.returnLat())},
                    {"myLng", fmt::format("{:f}", data.returnLon())},
                    {"filterGender", "2"}};
  // Without a chosen city the key is left out altogether, not sent empty.
  if (!cityCode_.empty()) params["cityCode"] = cityCode_;
  auto weak = weakNearby();
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kDiscover794,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->isRequested_ = false;
        const bool rows = entity.is_array() && !entity.empty();
        // A first page replaces the list if it brings rows. If it is empty the old rows stay,
        // except after a city choice, where they would belong to another place. With 20 rows held,
        // an empty page 0 leaves 20, or none for a new city, and a page 1 of 20 rows makes 40.
        const bool replace = self->m_currentPageNearBy_ == 0 && (rows || self->cityJustChosen_);
        if (self->m_currentPageNearBy_ == 0) self->cityJustChosen_ = false;
        if (replace) self->m_DataArray_ = base::Json::array();
        if (rows) {
          for (const auto& row : entity) self->m_DataArray_.push_back(row);
        }
        // An emptied list needs the reload too, or the table would go on showing rows the array no
        // longer has.
        if (rows || replace) self->nearByTableView_->reloadData();
        self->stopLoading();
        self->hidefriendlyLoadingText(entity);
        // Comes last and after isRequested_ is cleared: it may call anayze at once, which would
        // only queue itself again if the flag were still set.
        self->finishRequest();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        // A failure must release the flag as well, or each later request would wait forever.
        // cityJustChosen_ is left set, so the next first page still replaces the old city's rows.
        self->isRequested_ = false;
        self->showErrorMsg(error);
        self->finishRequest();
      });
}

void YYNewNeabyController::finishRequest() {
  if (!requestWaiting_) return;
  // Cleared before the call, so that a request made during the new one can be queued again. anayze
  // reads page and city afresh, so the follow-up uses their values at this moment.
  requestWaiting_ = false;
  anayze();
}

// Only the page number is reset; the rows stay on screen until the answer replaces them.
void YYNewNeabyController::headerRefreshing() {
  m_currentPageNearBy_ = 0;
  getNearByInfoAtLocation(true);
}

void YYNewNeabyController::footerRefreshing() {
  // The page goes up only when its request can go now.
  if (isRequested_) {
    // Ends the pull and leaves the number alone: a second pull while page 2 loads keeps it at 2,
    // so no page is skipped.
    stopLoading();
    return;
  }
  ++m_currentPageNearBy_;
  anayze();
}

void YYNewNeabyController::screeningBtn(ui::Control&) {
  auto picker = std::make_shared<CityViewController>();
  picker->mydelegate = this;
  if (auto* navigation = navigationController()) navigation->pushViewController(picker, true);
}

// Asks without locating first. An empty cityCode makes anayze drop the city filter again.
void YYNewNeabyController::pushCityNumTonextPageWithDictionary(const base::Json& city) {
  cityCode_ = GameCommon::fieldText(city, "cityCode");
  Cityname_ = GameCommon::fieldText(city, "city");
  setTitleText(Cityname_);
  m_currentPageNearBy_ = 0;
  cityJustChosen_ = true;
  anayze();
}

// A check-in time wins over a post. For a formatted distance D, a row with a time gives "time |
// D", a row with only the post "hi" gives "[D]hi", and a row with neither gives "[D]".
std::string YYNewNeabyController::distanceLine(const base::Json& row) {
  const std::string distance = GameCommon::getInstance(GameCommon::fieldText(row, "distance"));
  const std::string checkTime = GameCommon::fieldText(row, "checkTime");
  if (!checkTime.empty()) {
    return DateTimeManager::singleton().compareLastLoadingActiveTime(checkTime) + " | " + distance;
  }
  const std::string post = GameCommon::fieldText(row, "lastDynamicMsg");
  if (!post.empty()) return "[" + distance + "]" + post;
  return "[" + distance + "]";
}

int64_t YYNewNeabyController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_DataArray_.size());
}

double YYNewNeabyController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

double YYNewNeabyController::heightForFooter(ui::TableView&, int64_t) { return kFooterHeight; }

std::shared_ptr<ui::TableViewCell> YYNewNeabyController::cellForRow(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<YYNearbyCell>(tableView.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = std::make_shared<YYNearbyCell>(kCellIdentifier);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_DataArray_.size())) return cell;
  // A reference, not a copy, because the icon keys are written back into the list below.
  base::Json& row = m_DataArray_[indexPath.row];
  const base::Json userMap = nearbyUserMap(row);
  cell->nameLabel->setText(GameCommon::fieldText(userMap, "nickname"));
  const std::string gender = GameCommon::fieldText(userMap, "gender");
  cell->sexImg->setImage(ui::Image::named(gender == "0" ? "boyboy" : "girlgirl"));
  cell->sexImg->setFrame(ui::Rect::make(80, 12, 14, 14));
  cell->nameLabel->setFrame(ui::Rect::make(104, 9, 125, 20));
  UIImageViewNetImage::setImageWithURL(*cell->headImageV,
                                       ImageService::getImageStr(GameCommon::fieldText(userMap, "img"), 160),
                                       ui::Image::named(gender == "0" ? "people_man.png" : "people_woman.png"));
  cell->distLabel->setText(distanceLine(row));
  // The first drawing looks the keys up from the game ids and stores them in the row; later ones
  // reuse them. A player without games gets an empty array, which hides the strip again.
  if (row.is_object() && row.contains("gameIconsArray")) {
    cell->setGameIconUIViewWithImage(row["gameIconsArray"]);
  } else {
    const std::vector<std::string> keys =
        cell->setGameIconUIView(GameCommon::getGameids(GameCommon::fieldText(userMap, "gameids")));
    if (row.is_object()) row["gameIconsArray"] = keys;
  }
  const std::string mood = GameCommon::fieldText(row, "checkType");
  // Accepts exactly one character from 0 to 3: "2" gives index 2, while "", "4" and "12" give -1,
  // which keeps the table lookup in bounds.
  const int moodIndex = mood.size() == 1 && mood[0] >= '0' && mood[0] <= '3' ? mood[0] - '0' : -1;
  if (moodIndex >= 0) {
    cell->distanceImage->setImage(ui::Image::named(kNearbyRowMoods[moodIndex].picture));
    cell->distanceImage->setHighlightedImage(ui::Image::named(kNearbyRowMoods[moodIndex].highlighted));
  } else {
    // No check-in, or a mood this version does not know: no picture.
    cell->distanceImage->setImage(nullptr);
    // Must be cleared, since a reused cell would otherwise keep the mood of the row it showed
    // before.
    cell->distanceImage->setHighlightedImage(nullptr);
  }
  return cell;
}

void YYNewNeabyController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_DataArray_.size())) return;
  const base::Json userMap = nearbyUserMap(m_DataArray_[indexPath.row]);
  Custom_tabbar::showTabBar().hideTabBar(true);
  // The player's map goes along with his id. Nothing is pushed if the registry gives no page or
  // there is no navigation controller.
  auto page = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"userId", GameCommon::fieldText(userMap, "userid")}, {"tempUserInfo", userMap}, {"className", "YYNewNeabyController"}});
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}
