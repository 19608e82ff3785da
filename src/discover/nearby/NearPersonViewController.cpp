/*
 * Shows check-ins as a paged list and sends the user's own check-in from a mood panel. page_
 * steers the list: a reply that arrives while it is 0 replaces the rows, and otherwise its rows
 * are appended, so callers set page_ before they ask. The panel is built at its first opening,
 * reports its buttons and taps back through NearDelegate, and is hidden rather than destroyed when
 * closed. A successful check-in starts the list again from the first page. Network callbacks hold
 * the screen weakly and do nothing once it is gone.
 */
#include "discover/nearby/NearPersonViewController.h"

#include "app/Custom_tabbar.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NumberText.h"
#include "discover/nearby/NearPersonCell.h"
#include "discover/nearby/YYNewNeabyController.h"
#include "media/UIButtonNetImage.h"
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
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

// The row picture and its highlighted picture of a mood (0 to 3).
struct NearPersonMoodPictures {
  const char* picture;
  const char* highlighted;
};
// Indexed by a row's "checkType". The order must match kNearTypeMoods in NearTypeView.cpp, whose
// index is the tag sent as "checkType" at check-in: entry 2 is the comfort picture in both.
constexpr NearPersonMoodPictures kNearPersonRowMoods[] = {
    {"fansT", "fansCT-16_05"}, {"boredT", "boredTC"}, {"comfortT", "comfortTC"}, {"UnthinkSleepT", "UnthinkSleepTC"}};

}  // namespace

// The table and the panel hold raw pointers to this controller. The panel can outlive it, since a
// running animation keeps its own shared pointer to the panel.
NearPersonViewController::~NearPersonViewController() {
  if (NearTableView_) {
    NearTableView_->setDataSource(nullptr);
    NearTableView_->setDelegate(nullptr);
  }
  if (typeview_) typeview_->setNeardelegate(nullptr);
}

// Needs a shared_ptr that already owns the controller, so it must not be called from the
// constructor or the destructor.
std::weak_ptr<NearPersonViewController> NearPersonViewController::weakNear() {
  return std::static_pointer_cast<NearPersonViewController>(shared_from_this());
}

std::vector<std::string> NearPersonViewController::interception(const std::string& text) {
  std::vector<std::string> items = GameCommon::getGameids(text).value_or(std::vector<std::string>{});
  // Checked first because resize would also lengthen a short list, with empty ids: four ids become
  // three, while two stay two.
  if (items.size() > 3) items.resize(3);
  return items;
}

void NearPersonViewController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  // Men cannot check in.
  const base::Json me = DataStoreManager::getUserInfoFromDbByUserid(GameCommon::myUserId());
  // Must come before referBottomView below, which reads isAllowPublish to size the table.
  if (GameCommon::fieldText(me, "gender") == "0") isAllowPublish = false;
  page_ = 0;
  const ui::Size screen = ui::Screen::main().size();
  NearTableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - ChannelContentBottomView::kHeight),
      ui::TableViewStyle::Plain);
  NearTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  NearTableView_->setDataSource(this);
  NearTableView_->setDelegate(this);
  NearTableView_->setSeparatorInset(ui::EdgeInsets{});
  setExtraCellLineHidden(*NearTableView_);
  view()->addSubview(NearTableView_);
  addheadView(NearTableView_);
  addFootView(NearTableView_);
  baseViewAddFriendlyLoadingView(NearTableView_->frame());
  createTopBarView();
  // Called after the table is made, since without a table it returns before setting the height.
  referBottomView();
  // On a screen 320 wide the button spans x = 210 to 275, which leaves 45 points free at its
  // right.
  nearbyButton_ = rightButton(ui::Image::named("team_create_icon_normal2"), nullptr,
                              ui::Rect::make(screen.width - 45 - 65, marginTop, 65, 44),
                              [this](ui::Control& sender) { rButtonAction(sender); });
  view()->addSubview(nearbyButton_);
  if (bottomView()) {
    bottomView()->setLeftBtnText("打卡");
    bottomView()->setLeftBtnImage("daka.png");
  }
  channelInfoViewLoadData(true);
  // page_ is 0 here, so the reply fills the list rather than adding to it.
  Datarequest(0);
}

void NearPersonViewController::referBottomView() {
  BaseChannelContentController::referBottomView();
  if (!NearTableView_) return;
  const ui::Size screen = ui::Screen::main().size();
  // The table takes over the bar's space when both hold: the user may not publish and isGuanZhu is
  // 1. In the other cases the bar's height is left free.
  const bool noBar = !isAllowPublish && base::integerValue(isGuanZhu) == 1;
  const double height = screen.height - startX - (noBar ? 0 : ChannelContentBottomView::kHeight);
  NearTableView_->setFrame(ui::Rect::make(0, startX, screen.width, height));
}

// The reply does not know which end of the list started the request, so both are ended.
void NearPersonViewController::endRefreshing() {
  endHeaderFreshing(*NearTableView_);
  endFooterFreshing(*NearTableView_);
}

// The index goes to the server, but the reply is handled by the value of page_ at its arrival. The
// two must agree, so set page_ first and pass the same number.
void NearPersonViewController::Datarequest(int64_t pageIndex) {
  const base::Json params{{"pageIndex", pageIndex}};
  showfriendlyLoadingText();
  auto weak = weakNear();
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kDiscover793,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hidefriendlyLoadingText();
        screen->endRefreshing();
        // An empty or unexpected reply keeps the rows on screen and shows kNoMoreText, on the
        // first page too.
        if (entity.is_array() && !entity.empty()) {
          // With 20 rows shown, a reply of 20 leaves 20 when page_ is 0 and 40 when it is 1.
          if (screen->page_ == 0) {
            screen->dataDic_ = entity;
          } else {
            for (const auto& row : entity) screen->dataDic_.push_back(row);
          }
        } else {
          screen->showMessageWithContent(kNoMoreText);
        }
        screen->NearTableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // Ended on failure as well, or the refresh indicators would keep running. The rows are
        // left as they were.
        screen->endRefreshing();
        screen->errorfriendlyLoadingText();
        screen->showErrorMsg(error);
      });
}

void NearPersonViewController::headerRefreshing() {
  // The rows stay until the first page answers, so that a failure leaves them.
  page_ = 0;
  Datarequest(page_);
  // Others check in meanwhile: the title's count of players is asked again with the list.
  channelInfoViewLoadData(true);
}

// Raised before the request, so that the reply is appended: from page 0 this asks for page 1.
void NearPersonViewController::footerRefreshing() {
  ++page_;
  Datarequest(page_);
}

// Restarts the list like headerRefreshing, but without asking for the channel's count again.
void NearPersonViewController::baseViewReloadData() {
  page_ = 0;
  Datarequest(page_);
}

void NearPersonViewController::rButtonAction(ui::Control&) {
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<YYNewNeabyController>(), true);
}

void NearPersonViewController::channelDetailCreateContent(ChannelContentBottomView&) {
  const ui::Size screen = ui::Screen::main().size();
  // Built once and kept, so later openings reuse the same panel and its buttons.
  if (!typeview_) {
    typeview_ = std::make_shared<NearTypeView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
    typeview_->setBackgroundColor(ui::Color::clear());
    typeview_->setNeardelegate(this);
    view()->addSubview(typeview_);
    ui::Rect sheet = typeview_->Typeview()->frame();
    // NearTypeView places its sheet in view; it is moved below the bottom edge first, so that the
    // animation has somewhere to slide it up from. Later openings start from where animation()
    // left it.
    sheet.origin.y = typeview_->bounds().height();
    typeview_->Typeview()->setFrame(sheet);
  }
  // animation() hides the panel after closing, so it must be shown again before it can slide in.
  typeview_->setHidden(false);
  view()->bringSubviewToFront(typeview_.get());
  // The closures hold the panel itself and not this controller, so they stay valid if the screen
  // goes away meanwhile.
  auto panel = typeview_;
  ui::View::animate(kPanelDuration, [panel] {
    panel->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.4));
    ui::Rect sheet = panel->Typeview()->frame();
    sheet.origin.y = panel->bounds().height() - NearTypeView::kSheetHeight;
    panel->Typeview()->setFrame(sheet);
  });
}

// The reverse of channelDetailCreateContent: the shade fades and the sheet slides back below the
// edge, ready for the next opening. Does nothing if the panel was never opened.
void NearPersonViewController::animation() {
  if (!typeview_) return;
  auto panel = typeview_;
  ui::View::animate(
      kPanelDuration,
      [panel] {
        panel->setBackgroundColor(ui::Color::clear());
        ui::Rect sheet = panel->Typeview()->frame();
        sheet.origin.y = panel->bounds().height();
        panel->Typeview()->setFrame(sheet);
      },
      [panel](bool) { panel->setHidden(true); });
}

void NearPersonViewController::handleSingleTapFromSuccess(ui::GestureRecognizer&) { animation(); }

// Receives both the cancel button and the four moods, told apart by tag. The comfort button has
// tag 2, so "checkType" 2 is sent and the row later shows "comfortT".
void NearPersonViewController::okButtonClickSuccess(ui::Button& button) {
  if (button.tag() == NearTypeView::kCancelTag) {
    animation();
    return;
  }
  const base::Json params{{"checkType", button.tag()}};
  if (hud) hud->show(true);
  auto weak = weakNear();
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kDiscover792,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        // Hidden before the reply is looked at, so that an empty reply does not leave the
        // indicator on screen.
        if (screen->hud) screen->hud->hide(true);
        // An empty reply counts as no check-in: the panel stays open and the list is not asked
        // again.
        if ((entity.is_object() || entity.is_array()) && !entity.empty()) {
          // Reset before the request, or after scrolling to later pages the first page would be
          // appended to the old rows.
          screen->page_ = 0;
          screen->Datarequest(0);
          screen->animation();
          // A user who checks in counts among the channel's players: the title's count is asked again.
          screen->channelInfoViewLoadData(true);
        }
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // The panel stays open after a failure, so the user can pick a mood again.
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      });
}

int64_t NearPersonViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(dataDic_.size());
}

double NearPersonViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return NearPersonCell::kRowHeight; }

// Cells are reused, so each picture and text is set again here, or the former row's content would
// show.
std::shared_ptr<ui::TableViewCell> NearPersonViewController::cellForRow(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  // The cast gives null both when no cell is waiting and when it is of another type; a new one is
  // made then.
  auto cell = std::dynamic_pointer_cast<NearPersonCell>(tableView.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = std::make_shared<NearPersonCell>(kCellIdentifier);
  cellLIne(*cell, tableView);
  // A named object lets row be a reference in both cases, so the row's data is not copied.
  const base::Json empty = base::Json::object();
  const base::Json& row =
      indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(dataDic_.size()) ? dataDic_[indexPath.row] : empty;
  const base::Json userMap = row.is_object() && row.contains("userMap") ? row["userMap"] : base::Json();

  // Goes through a copy of the list, because removing an icon changes the subviews being walked.
  // Without the removal, icons would pile up in a reused cell.
  for (const auto& icon : std::vector<std::shared_ptr<ui::View>>(cell->gameIconView->subviews())) icon->removeFromSuperview();
  const std::vector<std::string> games = interception(GameCommon::fieldText(userMap, "gameids"));
  for (size_t i = 0; i < games.size(); ++i) {
    // Up to three icons at x = 0, 20 and 40, each 14 wide, so they end at 54.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(static_cast<double>(i) * 20, 0, 14, 14));
    UIImageViewNetImage::setImageWithURL(
        *icon, ImageService::getImageStr(GameCommon::putoutgameIconWithGameId(games[i]), 28), ui::Image::named("clazz_0"));
    cell->gameIconView->addSubview(icon);
  }
  cell->titleLabel->setText(GameCommon::fieldText(userMap, "nickname"));
  const std::string gender = GameCommon::fieldText(userMap, "gender");
  // A gender text other than "0" gets "girlgirl".
  cell->genderImage->setImage(ui::Image::named(gender == "0" ? "boyboy" : "girlgirl"));
  UIButtonNetImage::setImageWithURL(*cell->headBtn, ImageService::getImageStr(GameCommon::fieldText(userMap, "img"), 120),
                                    ui::ControlState::Normal, GameCommon::headPlaceholderImage(gender));
  const std::string time =
      DateTimeManager::singleton().compareLastLoadingActiveTime(GameCommon::fieldText(row, "checkTime")) + " |";
  // The time already ends in " |", so the line reads as time, bar, distance.
  cell->contentLabel->setText(time + " " + GameCommon::getInstance(GameCommon::fieldText(row, "distance")));
  const int64_t mood = base::integerValue(GameCommon::fieldText(row, "checkType"));
  // The range check guards the index into the four-entry table. Other values clear both pictures,
  // as the cell may still hold a mood from its former row.
  if (mood >= 0 && mood <= 3) {
    cell->TypeImage->setImage(ui::Image::named(kNearPersonRowMoods[mood].picture));
    cell->TypeImage->setHighlightedImage(ui::Image::named(kNearPersonRowMoods[mood].highlighted));
  } else {
    cell->TypeImage->setImage(nullptr);
    cell->TypeImage->setHighlightedImage(nullptr);
  }
  return cell;
}

void NearPersonViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Done before the range check, so the row does not stay marked even when there is no data behind
  // it.
  tableView.deselectRow(indexPath, false);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataDic_.size())) return;
  const base::Json& row = dataDic_[indexPath.row];
  const base::Json userMap = row.is_object() && row.contains("userMap") ? row["userMap"] : base::Json();
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto page = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"userId", GameCommon::fieldText(userMap, "userid")}, {"tempUserInfo", userMap}, {"className", "NearPersonViewController"}});
  // Both the navigation controller and the page made by name can be null, and then nothing is
  // pushed.
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}
