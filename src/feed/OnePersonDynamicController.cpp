/*
 * Shows one person's posts as a paged table under a header with cover, name and head picture, plus
 * a bar at the bottom for following or befriending that person. viewDidLoad builds the views and
 * then asks for the first page; refreshing, loading more and a newly added post all go through
 * getInfoFromNet, whose answer detailData merges into m_dataArray_. The cursor aboutFriendIds_
 * links these steps: empty means start over, otherwise it names the place to continue from.
 * Comment, like and delete handling comes from FeedInteractions, which this page serves through
 * small hooks near the end, and sharing is passed on to shareSteps_. The opener has to set userId
 * and shipType before the view loads, because both are read there.
 */
#include "feed/OnePersonDynamicController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NotificationCenter.h"
#include "feed/CircleHeadViewController.h"
#include "feed/cells/UserPersonCircleCell.h"
#include "feed/interactions/FeedShareCard.h"
#include "feed/interactions/PostShareSteps.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "net/UserShipTypeChangManager.h"
#include "store/CacheDraftManager.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "web/ShareDynamicMsgService.h"
#include "widgets/ImgCollCell.h"

namespace {

using Json = base::Json;

// Gives the nickname inside the sub-object that `who` names, "commentUser" or "destUser" here. A
// comment that is no object, lacks that key or holds something other than an object under it gives
// an empty string, so callers need no checks of their own.
std::string onePersonNickname(const Json& comment, const char* who) {
  if (!comment.is_object() || !comment.contains(who) || !comment[who].is_object()) return "";
  return GameCommon::fieldText(comment[who], "nickname");
}

// Built in a function because the base class needs the finished settings in the constructor's
// initializer list.
FeedInteractions::FeedKind onePersonFeedKind() {
  FeedInteractions::FeedKind kind;
  kind.offlineCommentStaysDraft = false;
  return kind;
}

}  // namespace

// The lambda reads copyDic and sharethumbImage when it is called, not here, so a share uses the
// post picked at that time.
OnePersonDynamicController::OnePersonDynamicController() : FeedInteractions(onePersonFeedKind()) {
  // The post whose text was long-pressed; the card goes out as the post holds it.
  shareSteps_ = std::make_unique<PostShareSteps>(
      *this, [this] { return PostShareSteps::listPost(copyDic, sharethumbImage, false); });
}

// The table is held by shared pointer and may outlive the page, so its plain pointers back to the
// page are cleared. The null check covers a page whose view was never loaded.
OnePersonDynamicController::~OnePersonDynamicController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

// Works only while a shared_ptr owns the page, so it must not be called from the constructor or
// the destructor.
std::shared_ptr<OnePersonDynamicController> OnePersonDynamicController::strongSelf() {
  return std::static_pointer_cast<OnePersonDynamicController>(shared_from_this());
}

// ---- Life cycle ----

void OnePersonDynamicController::viewDidLoad() {
  BaseDynamicController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const double H = view()->frame().height();
  view()->setBackgroundColor(ui::Color::rgb255(38, 41, 48));
  // Callbacks below capture this weak pointer. The page owns the views and the views own their
  // callbacks, so a strong capture would form a cycle and the destructor, which removes the
  // observer, would never run.
  std::weak_ptr<OnePersonDynamicController> weak = strongSelf();
  base::NotificationCenter::defaultCenter().addObserver(
      this, "reloadCommentLabelToFriendCircle", nullptr, [weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->reloadCommentLabel(notification.userInfo);
      });
  viewTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->viewTapped(recognizer);
  });
  // Touches still reach the cells and buttons under the tap; with cancelling on, a recognized tap
  // would swallow them.
  viewTap_->setCancelsTouchesInView(false);
  viewTap_->setDelegate(this);
  view()->addGestureRecognizer(viewTap_);

  // The name and head picture come from the locally held user, not from the network answer.
  // Without such a user both texts stay empty and the header is still built.
  const Json user = UserManager::singleton().getUser(userId);
  const std::string nickname = user.is_object() ? GameCommon::fieldText(user, "nickname") : "";
  imageIds_ = user.is_object() ? GameCommon::fieldText(user, "img") : "";

  // Leaves kBarHeight free at the bottom for the relation bar; removeBar later gives that strip
  // back to the table.
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, screen.width, H - kBarHeight),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setDataSource(this);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  addFootView(m_myTableView_);

  topVIew_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, screen.width, 370));
  topVIew_->setBackgroundColor(ui::Color::whiteColor());
  topImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, screen.width, 320));
  topImageView_->setBackgroundColor(ui::Color::black());
  topVIew_->addSubview(topImageView_);
  // The measured width sets the label's left edge so that the name ends 100 points from the right
  // side. On a 320 wide screen a 60 point name runs from 160 to 220, ten points short of the head
  // picture at 230.
  const double nameWidth = NSStringStringFrame::boundingRectWithSize(nickname, ui::Size{screen.width, 30},
                                                                     ui::Font::systemFont(17)).width;
  // A half-transparent black copy, one point further left and one lower. It comes first in the
  // loop below, so the white label is added over it.
  auto shadow = std::make_shared<ui::Label>(ui::Rect::make(screen.width - nameWidth - 101, 291, nameWidth, 30));
  shadow->setTextColor(ui::Color::rgb(0, 0, 0, 0.45));
  nickNameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(screen.width - nameWidth - 100, 290, nameWidth, 30));
  nickNameLabel_->setTextColor(ui::Color::whiteColor());
  for (const auto& label : {shadow, nickNameLabel_}) {
    label->setFont(ui::Font::systemFont(17));
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(nickname);
    topVIew_->addSubview(label);
  }
  // Spans 280 to 360 vertically, so it straddles the cover's lower edge at 320 and stays inside
  // the 370 high header.
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(screen.width - 90, 280, 80, 80));
  headImageView_->layer()->setCornerRadius(5);
  // Without clipping to the layer's bounds the picture would be drawn over the rounded corners.
  headImageView_->layer()->setMasksToBounds(true);
  headImageView_->setUserInteractionEnabled(true);
  headImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->enterPersonViewController();
  }));
  UIImageViewNetImage::setImageWithURL(*headImageView_, ImageService::getImageStr(Json(imageIds_), 160),
                                       ui::Image::named("placeholder"));
  topVIew_->addSubview(headImageView_);
  m_myTableView_->setTableHeaderView(topVIew_);

  setTopViewWithTitle(kTitle, false);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
  // Added after the table and the title, so it lies above them and receives the taps.
  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, marginTop, 40, 44));
  back->setBackgroundImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  back->setBackgroundImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  back->setBackgroundColor(ui::Color::clear());
  back->addTarget([weak](ui::Control& sender) { if (auto self = weak.lock()) self->backButtonClick(&sender); },
                  ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);

  // The relation bar.
  footView_ = std::make_shared<ui::View>(ui::Rect::make(0, H - kBarHeight, view()->frame().width(), kBarHeight));
  footView_->setBackgroundColor(ui::Color::clear());
  footView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin);
  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, 0, screen.width, kBarHeight));
  bar->setBackgroundColor(ui::Color::rgb255(36, 39, 46));
  footView_->addSubview(bar);
  // The button keeps a fixed width of 320 and is centred: on a 375 wide screen it starts at 27.5.
  shipTypeBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make((screen.width - 320) / 2, 0, 320, kBarHeight));
  bar->addSubview(shipTypeBtn_);
  view()->addSubview(footView_);
  // "1" and "2" need no button, so the bar goes and the table grows; this needs both the table and
  // footView_ to exist already. "3" offers adding a friend and "unkown", compared in exactly this
  // spelling, offers following. Any other value leaves the bar with a button that has no picture
  // and no action.
  if (shipType == "1" || shipType == "2") {
    removeBar();
  } else if (shipType == "3") {
    shipTypeBtn_->setBackgroundImage(ui::Image::named("addFriend01"), ui::ControlState::Normal);
    shipTypeBtn_->setBackgroundImage(ui::Image::named("addFriend02"), ui::ControlState::Highlighted);
    shipTypeBtn_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->addFriendClick(); },
                            ui::ControlEvents::TouchUpInside);
  } else if (shipType == "unkown") {
    shipTypeBtn_->setBackgroundImage(ui::Image::named("addAttention01"), ui::ControlState::Normal);
    shipTypeBtn_->setBackgroundImage(ui::Image::named("addAttention02"), ui::ControlState::Highlighted);
    shipTypeBtn_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->attentionClick(); },
                            ui::ControlEvents::TouchUpInside);
  }

  m_loginActivity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
  m_loginActivity_->setFrame(ui::Rect::make(90, 32, 20, 20));
  m_loginActivity_->setHidesWhenStopped(true);
  m_loginActivity_->stopAnimating();
  view()->addSubview(m_loginActivity_);
  // Comes last because the request's callbacks use the spinner, the cover and the table without
  // null checks.
  getInfoFromNet();
}

// The comment view is built here and not in viewDidLoad, and the call is repeated each time the
// page appears, for example on return from a pushed screen.
void OnePersonDynamicController::viewDidAppear(bool animated) {
  BaseDynamicController::viewDidAppear(animated);
  buildcommentView();
  shareSteps_->screenAppeared();
}

// ---- The list ----

void OnePersonDynamicController::getInfoFromNet() {
  // The cursor is sent only when there is one; a request without aboutOthersId asks for the first
  // page. The same method therefore serves the first load, a refresh and loading more.
  Json params{{"userid", userId}, {"maxSize", kPageSize}};
  if (!aboutFriendIds_.empty()) params["aboutOthersId"] = aboutFriendIds_;
  std::weak_ptr<OnePersonDynamicController> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto self = weak.lock()) self->m_loginActivity_->startAnimating();
      },
      RequestCode::kPosts331,
      [weak](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // A non-dictionary answer still ends the controls.
        if (entity.is_object()) {
          const double W = ui::Screen::main().size().width;
          // The cover is set again with each page's answer, asked for at the screen's width with
          // any fraction dropped.
          UIImageViewNetImage::setImageWithURL(
              *self->topImageView_, ImageService::getImageStr(Json(GameCommon::fieldText(entity, "coverImg")),
                                                              static_cast<int64_t>(W)));
          const auto list = entity.find("dynamicMsgList");
          // A missing or null list becomes a text value, which detailData ignores, so the rows
          // shown stay. That differs from an empty array, which clears the list on a first page.
          self->detailData(list == entity.end() || list->is_null() ? Json("") : *list);
        }
        // The controls end before the reload and also in the failure branch; otherwise a refresh
        // header or footer would keep spinning.
        self->stopLoding();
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

// Merges one page into m_dataArray_. A first page replaces all rows, while a later one appends
// those not yet listed: with ids 9, 8, 7 shown, a page of 7, 6 adds just 6, and the cursor is then
// taken from row 6.
void OnePersonDynamicController::detailData(const Json& list) {
  if (!list.is_array()) return;
  // Judged by the cursor at the time of the answer, which is why it must be read before the last
  // line of this method changes it.
  const bool firstPage = aboutFriendIds_.empty();
  // An empty first page empties the list.
  if (list.empty()) {
    if (firstPage) m_dataArray_.clear();
    // Returning here leaves the cursor untouched, so an empty later page keeps both the rows and
    // the place to continue from.
    return;
  }
  if (firstPage) {
    m_dataArray_.clear();
    // Each row is a copy, since the answer is const; it goes through contentAnalyzer before being
    // moved into the list.
    for (Json row : list) {
      contentAnalyzer(row, false);
      m_dataArray_.push_back(base::makeJsonRef(std::move(row)));
    }
  } else {
    // Ids are collected once, before anything is appended, so the new rows are compared with those
    // of the earlier pages.
    std::vector<std::string> listed;
    for (const auto& row : m_dataArray_) listed.push_back(row ? GameCommon::fieldText(*row, "id") : "");
    for (Json row : list) {
      if (std::find(listed.begin(), listed.end(), GameCommon::fieldText(row, "id")) != listed.end()) continue;
      contentAnalyzer(row, false);
      m_dataArray_.push_back(base::makeJsonRef(std::move(row)));
    }
  }
  // Taken from the last row kept, not the last one received. If a page brought nothing but
  // duplicates, the cursor stays with the old last row.
  aboutFriendIds_ = m_dataArray_.empty() ? "" : GameCommon::fieldText(*m_dataArray_.back(), "aboutOthersId");
}

// Ends header, footer and spinner together, because the answer does not tell which of them started
// the request.
void OnePersonDynamicController::stopLoding() {
  endHeaderFreshing(*m_myTableView_);
  endFooterFreshing(*m_myTableView_);
  m_loginActivity_->stopAnimating();
}

// Clearing the cursor is what turns the next request into a first page. The old rows stay visible
// until the answer replaces them.
void OnePersonDynamicController::headerRefreshing() {
  aboutFriendIds_.clear();
  getInfoFromNet();
}

// The cursor is kept, so loading continues after the last row; while it is still empty this loads
// the first page.
void OnePersonDynamicController::footerRefreshing() { getInfoFromNet(); }

// The post passed in is not inserted; the list is loaded again from the start and shows what the
// server returns.
void OnePersonDynamicController::dynamicListAddOneDynamic(const Json&) {
  aboutFriendIds_.clear();
  getInfoFromNet();
}

int64_t OnePersonDynamicController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray_.size());
}

std::shared_ptr<ui::TableViewCell> OnePersonDynamicController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  // The cast gives null both when no cell is waiting for reuse and when the cell is of another
  // type; a new one is made in either case.
  auto cell = std::dynamic_pointer_cast<UserPersonCircleCell>(tableView.dequeueReusableCell("cell2"));
  if (!cell) cell = std::make_shared<UserPersonCircleCell>(ui::TableViewCellStyle::Default, "cell2");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Set on each call, because a reused cell still carries the row number and contents of the row
  // it showed before.
  cell->setMyCellDelegate(this);
  cell->rowNumber = indexPath.row;
  cell->setAttentionBtn(false);
  // A row past the end, possible if the list shrank since the table last counted, gets a cell
  // without new post data instead of an out-of-range read.
  if (indexPath.row < static_cast<int64_t>(m_dataArray_.size()))
    cell->setMessageInfoDict(*m_dataArray_[static_cast<size_t>(indexPath.row)]);
  return cell;
}

// Negative rows are caught before the cast, since -1 as size_t would become a huge index.
double OnePersonDynamicController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.row < 0 ? 0 : feedRowHeight(static_cast<size_t>(indexPath.row));
}

void OnePersonDynamicController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
}

void OnePersonDynamicController::scrollViewWillBeginDragging(ui::ScrollView&) { hideKeyView(); }

std::string OnePersonDynamicController::getCommentUserNickName(const Json& comment) {
  return onePersonNickname(comment, "commentUser");
}

std::string OnePersonDynamicController::getDestUserNickName(const Json& comment) {
  return onePersonNickname(comment, "destUser");
}

// ---- The relation bar and the header ----

void OnePersonDynamicController::addFriendClick() { addFriend("2"); }

void OnePersonDynamicController::attentionClick() { addFriend("1"); }

// Type "1" follows and "2" adds as a friend. The bar is removed only once the server has agreed;
// after a failure it stays, so the button can be tapped again.
void OnePersonDynamicController::addFriend(const std::string& type) {
  DetectNetwork();
  if (hud) hud->show(true);
  std::weak_ptr<OnePersonDynamicController> weak = strongSelf();
  UserShipTypeChangManager::sharedUserShipTypeChangManager().addFriend(
      userId, type,
      [weak, type](const io::HttpOperationRef&, const Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->removeBar();
        self->showMessageWindowWithContent(type == "1" ? "关注成功" : "添加成功", 0);
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

// Takes the bar off the screen and stretches the table over the full view height. footView_ keeps
// its pointer, so a repeated call merely sets the same frame again.
void OnePersonDynamicController::removeBar() {
  if (footView_) footView_->removeFromSuperview();
  const ui::Size screen = ui::Screen::main().size();
  m_myTableView_->setFrame(ui::Rect::make(0, 0, screen.width, view()->frame().height()));
}

// Without picture ids there is nothing to enlarge, so the tap on the head picture is ignored.
void OnePersonDynamicController::enterPersonViewController() {
  if (!GameCommon::isEmtity(imageIds_)) lookBigImage(imageIds_, 0);
}

// ---- Leaving ----

void OnePersonDynamicController::backButtonClick(ui::Control* sender) {
  // The position is saved first, while the page and its table are still in place; the base class
  // then handles leaving.
  saveTableLastPosition();
  BaseDynamicController::backButtonClick(sender);
}

void OnePersonDynamicController::saveTableLastPosition() {
  CacheDraftManager::singleton().setTableViewPosition(static_cast<float>(m_myTableView_->contentOffset().y),
                                                      kPositionTag);
}

// ---- Keyboard ----

void OnePersonDynamicController::viewTapped(ui::GestureRecognizer&) { hideKeyView(); }

// Only the page's own tap follows the feed's rule for which touches count; other recognizers keep
// the base class's answer.
bool OnePersonDynamicController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                                     const ui::Touch& touch) {
  if (&recognizer != viewTap_.get()) return BaseDynamicController::gestureRecognizerShouldReceiveTouch(recognizer, touch);
  return feedTapReceives(touch);
}

void OnePersonDynamicController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts are told apart by address, not by tag, so the deletion prompt must still be held in
  // delCellAlertView when its button is pressed.
  if (delCellAlertView && &alert == delCellAlertView.get()) {
    deletionConfirmed(buttonIndex);
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// ---- What the comment bar, comments, likes and menus work on ----

double OnePersonDynamicController::feedHeaderHeight() { return topVIew_ ? topVIew_->frame().height() : 0; }

// Moves the table by delta while the comment bar is open: from offset 200 a delta of 80 scrolls to
// 280, and -80 brings it back. Calls made when keyViewIsShow is false do nothing, so a closing
// shift has to come before that flag is cleared.
void OnePersonDynamicController::shiftFeedTable(double delta) {
  if (!keyViewIsShow) return;
  const ui::Point offset = m_myTableView_->contentOffset();
  m_myTableView_->setContentOffset(ui::Point{0, offset.y + delta}, true);
}

// Does nothing when the page is not inside a navigation controller.
void OnePersonDynamicController::openFeedScreen(const std::shared_ptr<ui::ViewController>& screen) {
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

// `from` may be null; the viewer then gets no source image view.
void OnePersonDynamicController::openPictures(const std::string& pictures, int64_t index, ImgCollCell* from) {
  lookBigImage(pictures, index, from ? from->imageView() : nullptr);
}

// Shares the hud with the follow and friend requests. Hiding leaves the text in place, so a later
// show without a text of its own displays the last one.
void OnePersonDynamicController::feedOverlay(bool shown, const std::string& text) {
  if (!hud) return;
  if (shown) {
    hud->setLabelText(text);
    hud->show(true);
  } else {
    hud->hide(true);
  }
}

// Returned weak, so an open alert does not keep the page alive.
std::weak_ptr<ui::AlertViewDelegate> OnePersonDynamicController::feedAlertDelegate() {
  return std::static_pointer_cast<ui::AlertViewDelegate>(strongSelf());
}

// ---- Sharing a post ----

void OnePersonDynamicController::ShowShareControl() { shareSteps_->showMenu(); }

// Only the entry's number matters here; the menu sheet and the tapped button are not used.
void OnePersonDynamicController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  shareSteps_->tapEntry(shareType);
}

void OnePersonDynamicController::intentToSelectFriendPage() { shareSteps_->pickFriend(); }

void OnePersonDynamicController::setShareView() { shareSteps_->showPanel(); }

void OnePersonDynamicController::sendDynamicToFriend() { shareSteps_->sendCard(); }

// A reference into the sharing state, not a copy, so it must not be kept beyond the page's life.
const Json& OnePersonDynamicController::shareUserDic() const { return shareSteps_->friendInfo(); }

const Json& OnePersonDynamicController::shareMenu() const { return shareSteps_->menu(); }

const std::shared_ptr<ShareDynamicView>& OnePersonDynamicController::shareView() const { return shareSteps_->panel(); }
