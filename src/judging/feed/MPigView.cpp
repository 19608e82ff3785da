/*
 * Shows the judgements of one character as a paged feed under the profile page and lends its rows,
 * table and overlay to the shared feed interactions. A load runs from loadPage through
 * getPigDynamicFromeNet to takePage, which prepares the rows on a background queue and puts them
 * into m_dataArray_ on the main queue, where the table reads them. judgeId holds the paging key,
 * and firstPageLoads_ tells whether an answer still belongs to the rows on show. First pages are
 * also written to a file named after the signed-in user.
 */
#include "judging/feed/MPigView.h"

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "base/Queue.h"
#include "feed/cells/FriendsCircleCell.h"
#include "judging/profile/PigView.h"
#include "app/MImageCache.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/Window.h"
#include "widgets/ImgCollCell.h"

namespace {

using Json = base::Json;

// The first-page file is written on one queue, in the order the writes were asked for.
base::Queue& pigCacheQueue() {
  static std::shared_ptr<base::Queue> queue = base::Queue::createSerial("com.zorvi.pig.cache");
  return *queue;
}

// Tells the shared FeedInteractions code which request codes, field names and offline record types
// a judgement uses. The constructor hands these settings over once, so they stay fixed for the
// view's life.
FeedInteractions::FeedKind judgementFeedKind() {
  FeedInteractions::FeedKind kind;
  kind.addCommentCode = RequestCode::kJudging408;
  kind.rowKey = "judgeId";
  kind.commentKey = "content";
  kind.replyNamesUser = false;
  kind.sendsUserId = true;
  kind.likeCode = RequestCode::kJudging406;
  kind.offlineType = "pigComment";
  kind.offlineLikeType = "pigZan";
  kind.networkErrorText = MPigView::kNetworkErrorText;
  kind.blankCommentText = "";
  kind.newLikeText = "";
  kind.menuButtonOpensMenu = false;
  // Nothing shares a judgement from here: its words are offered for copying only.
  kind.textMenuForwards = false;
  kind.answerNeedsAuthor = true;
  kind.pigPage = true;
  return kind;
}

// A signed-in user's id as it may enter a file name: no separator, no "..", no NUL.
bool pigSafeUserId(const std::string& id) {
  if (GameCommon::isEmtity(id)) return false;
  // Refused anywhere in the id, so "a..b" fails as well as a bare "..".
  if (id.find("..") != std::string::npos) return false;
  return base::isSafeFileName(id);
}

}  // namespace

MPigView::MPigView(const ui::Rect& frame, bool isMe) : BasePigView(frame, isMe), FeedInteractions(judgementFeedKind()) {}

MPigView::~MPigView() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  // A view that was never built has no table. An existing table may be held elsewhere too, so its
  // plain pointers to this view are cleared before the view goes.
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  // The flying weight hangs in the window, not in this view, and would stay on screen if it were
  // not taken out here.
  if (flyAnimatation_) flyAnimatation_->removeFromSuperview();
}

// Needs a shared_ptr that already owns the view: shared_from_this throws otherwise. That is why
// build, which starts with this call, cannot run from the constructor.
std::shared_ptr<MPigView> MPigView::strongSelf() { return std::static_pointer_cast<MPigView>(shared_from_this()); }

void MPigView::build() {
  std::weak_ptr<MPigView> weak = strongSelf();
  // A tap anywhere closes the comment bar; the views under it still get their touches.
  viewTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->viewTapped(recognizer);
  });
  viewTap_->setCancelsTouchesInView(false);
  viewTap_->setDelegate(this);
  addGestureRecognizer(viewTap_);

  // The height at build time, from which feedBarBottom places the comment bar: 480 gives 482. A
  // later change of the view's size does not alter it.
  selfheight_ = bounds().height();
  auto& center = base::NotificationCenter::defaultCenter();
  using Handler = void (MPigView::*)(const base::Notification&);
  const std::pair<const char*, Handler> keyboard[] = {
      {ui::Keyboard::kDidShowNotification, &MPigView::keyboardDidShow},
      {ui::Keyboard::kWillHideNotification, &MPigView::keyboardWillHide},
  };
  for (const auto& [name, handler] : keyboard) {
    // Only while the view is in a window: the keyboard of a screen covering it is not its own.
    center.addObserver(this, name, nullptr, [weak, handler](const base::Notification& notification) {
      if (auto self = weak.lock(); self && self->window()) ((*self).*handler)(notification);
    });
  }
  // Unlike the keyboard notices, this one is taken without a window check, so a list covered by
  // another screen still shows the right relation when it comes back.
  center.addObserver(this, "friendState", nullptr, [weak](const base::Notification& notification) {
    if (auto self = weak.lock()) self->notiReloadData(notification.userInfo);
  });
  center.addObserver(this, "reloadCommentLabelToFriendCircle", nullptr,
                     [weak](const base::Notification& notification) {
                       if (auto self = weak.lock()) self->reloadCommentLabel(notification.userInfo);
                     });

  const ui::Rect own = frame();
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, own.width(), own.height()),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelaysContentTouches(false);
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setBackgroundColor(ui::Color::rgb(0.9529411764705882, 0.9529411764705882, 0.9529411764705882));
  addSubview(m_myTableView_);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  // As the table's header, the profile page scrolls together with the rows.
  m_myTableView_->setTableHeaderView(pigMainView());
  addheadView(m_myTableView_);
  addFootView(m_myTableView_);

  buildcommentView();
  // A null answer while judgeId is empty counts as a first page without rows, so the no-judgements
  // panel shows until rows arrive.
  initEmtyView(Json());
  // The base view's progress overlay stays above the list.
  if (hud()) bringSubviewToFront(hud().get());
}

// ---- Loading and paging ----

Json MPigView::pageParams(const std::string& ptmId, const std::string& key) {
  if (GameCommon::isEmtity(ptmId)) return Json();
  Json params{{"maxSize", kPageSize}, {"ptmId", ptmId}, {"userId", GameCommon::myUserId()}};
  // The key goes in for a following page only; getPigDynamicFromeNet later tells the two kinds of
  // page apart by whether it is there.
  if (!GameCommon::isEmtity(key)) params["judgeId"] = key;
  return params;
}

void MPigView::loadPage(const std::string& ptmId, const std::string& key) {
  const Json params = pageParams(ptmId, key);
  if (params.is_null()) {
    // No request will go out, so no answer could end the refreshing; it has to be ended here.
    if (hud()) hud()->hide(true);
    stopLoding();
    return;
  }
  getPigDynamicFromeNet(params);
}

void MPigView::headerRefreshing() {
  // Cleared before the load so that the key passed on, and any later look at judgeId, means a
  // first page.
  judgeId.clear();
  pullToReferPigDunamic(judgeId);
}

void MPigView::footerRefreshing() {
  // The last row's "id" is the key from which the next page continues. With no rows the key is
  // empty, and pulling past the end asks for a first page.
  judgeId = m_dataArray_.empty() ? std::string() : GameCommon::fieldText(*m_dataArray_.back(), "id");
  footToReferPigDynamic(judgeId);
}

void MPigView::getPigDynamicFromeNet(const Json& params) {
  // The answer is a first or a following page by the key this request carries.
  const bool firstPage = GameCommon::isEmtity(GameCommon::fieldText(params, "judgeId"));
  if (firstPage) ++firstPageLoads_;
  // The request remembers the count at its start. Say a following page leaves with 1 and a pull
  // down raises the count to 2: the late answer finds 1 against 2 and is dropped. First pages are
  // not compared, so each one that answers is taken.
  const uint64_t loads = firstPageLoads_;
  std::weak_ptr<MPigView> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, RequestCode::kJudging403,
      [weak, firstPage, loads](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        // The overlay and the pull controls are ended before the check below, so a dropped answer
        // cannot leave them spinning.
        if (self->hud()) self->hud()->hide(true);
        self->stopLoding();
        // A following page of rows that a newer first page has replaced belongs to none.
        if (!firstPage && loads != self->firstPageLoads_) return;
        self->takePage(entity, firstPage);
        self->showEmptyPanel(entity, firstPage);
      },
      [weak](const io::HttpOperationRef&, const Json& failure) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud()) self->hud()->hide(true);
        self->stopLoding();
        self->showPigError(failure);
      },
      className());
}

void MPigView::detailData(const Json& entity) { takePage(entity, GameCommon::isEmtity(judgeId)); }

void MPigView::takePage(const Json& entity, bool firstPage) {
  // An empty or malformed answer clears the list on a first page but leaves the rows alone on a
  // following one. The stored first page is not rewritten in either case.
  if (!entity.is_array() || entity.empty()) {
    if (firstPage) {
      m_dataArray_.clear();
      m_myTableView_->reloadData();
    }
    return;
  }
  // Held weakly, as the friend circle's pages are: a view gone meanwhile is not kept for the work,
  // and the work's own hold ends on the main queue.
  std::weak_ptr<MPigView> weak = strongSelf();
  // The worker gets its own copy of the page, since contentAnalyzer works on the rows in place.
  base::Queue::global().async([weak, page = entity, firstPage]() mutable {
    auto self = weak.lock();
    if (!self) return;
    std::vector<base::JsonRef> rows;
    Json analysed = Json::array();
    for (auto& row : page) {
      self->contentAnalyzer(row, false);
      // The copy for the file must be taken before the next line moves the row away.
      if (firstPage) analysed.push_back(row);
      rows.push_back(base::makeJsonRef(std::move(row)));
    }
    if (firstPage) self->saveinfoToUserDefaults(analysed);
    // m_dataArray_ is touched only on the main queue, where the table reads it. The old rows go in
    // the same step that brings the new ones, so the table never meets a half-filled first page.
    base::Queue::main().async([self = std::move(self), rows = std::move(rows), firstPage]() mutable {
      if (firstPage) {
        self->m_dataArray_.clear();
        self->scrollerTableViewToTop();
      }
      // Rows are appended in the order of the answer, which keeps the last row the right one for
      // footerRefreshing to take its key from.
      for (auto& row : rows) self->m_dataArray_.push_back(std::move(row));
      self->m_myTableView_->reloadData();
    });
  });
}

void MPigView::initEmtyView(const Json& entity) { showEmptyPanel(entity, GameCommon::isEmtity(judgeId)); }

void MPigView::showEmptyPanel(const Json& entity, bool firstPage) {
  if (!pigMainView() || !pigMainView()->emtyView()) return;
  auto& panel = *pigMainView()->emtyView();
  ui::Rect page = pigMainView()->frame();
  const bool rows = entity.is_array() && !entity.empty();
  if (!rows && firstPage) {
    // The height changes only when the panel's visibility does. A page of 600 grows to 700 at the
    // first empty answer, stays at 700 at a second one and returns to 600 once rows arrive.
    if (panel.isHidden()) {
      page.size.height += kEmptyPanelHeight;
      panel.setHidden(false);
    }
  } else if (!panel.isHidden()) {
    page.size.height -= kEmptyPanelHeight;
    panel.setHidden(true);
  }
  pigMainView()->setFrame(page);
  // The header is set again after its frame has changed, so that the rows start below the new
  // height.
  m_myTableView_->setTableHeaderView(pigMainView());
}

void MPigView::showPigError(const Json& failure) {
  showErrorMsgNotNetWorkMsg(failure, kNetworkErrorText);
}

void MPigView::stopLoding() {
  if (!m_myTableView_) return;
  // Both controls are ended, because the callers do not say which of them began the load.
  endHeaderFreshing(*m_myTableView_);
  endFooterFreshing(*m_myTableView_);
}

// ---- First-page file ----

std::optional<std::filesystem::path> MPigView::cacheFile() {
  const std::string me = GameCommon::myUserId();
  // Without a usable id there is no path, and both saving and reading then do nothing.
  if (!pigSafeUserId(me)) return std::nullopt;
  return base::safeJoin(base::Folders::documents(), kCacheFilePrefix + me);
}

void MPigView::saveinfoToUserDefaults(const Json& rows) {
  const auto file = cacheFile();
  if (!file || !rows.is_array()) return;
  // The file is replaced whole (a temporary file renamed over it), never emptied first.
  pigCacheQueue().async([path = *file, rows] { base::plist::writeFile(path, rows); });
}

// Reads on the calling thread, not on the file's queue, so a write still waiting there is not seen
// yet. The caller gets null for a missing file, for one that cannot be read and for content that
// is not an array.
Json MPigView::getChaceData() {
  const auto file = cacheFile();
  if (!file || !std::filesystem::exists(*file)) return Json();
  auto rows = base::plist::readFile(*file);
  return rows && rows->is_array() ? *rows : Json();
}

// ---- Table ----

int64_t MPigView::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(m_dataArray_.size()); }

std::shared_ptr<ui::TableViewCell> MPigView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<FriendsCircleCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<FriendsCircleCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setMyCellDelegate(this);
  cell->setAttentionBtn(true);
  cell->rowNumber = indexPath.row;
  // An index beyond the rows yields a cell without new content instead of reading outside the
  // array.
  if (indexPath.row < static_cast<int64_t>(m_dataArray_.size())) cell->setMessageInfoDict(*m_dataArray_[indexPath.row]);
  if (cell->openBtn) {
    // The comment icon matches judgementFeedKind, where this button is set not to open a menu.
    cell->openBtn->setImage(MImageCache::sharedImageCache().imageFromKey("menu_comment_icon.png"),
                            ui::ControlState::Normal);
    const ui::Rect at = cell->openBtn->frame();
    cell->openBtn->setFrame(ui::Rect::make(at.x() + 4, at.y() + 10, 33, 33));
  }
  // Hidden for every row, so the list offers no deleting, not even of the user's own judgements.
  if (cell->delBtn) cell->delBtn->setHidden(true);
  return cell;
}

double MPigView::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  // A negative row must be caught before the cast, which would turn -1 into a huge index.
  return indexPath.row < 0 ? 0 : feedRowHeight(static_cast<size_t>(indexPath.row));
}

// Dragging the list closes the comment bar, as a tap does.
void MPigView::scrollViewWillBeginDragging(ui::ScrollView&) { hideKeyView(); }

// ---- Follow state, weight, scrolling ----

void MPigView::changeShiptypeWithCell(CircleHeadCell& cell) {
  const base::JsonRef row = rowOfCell(cell);
  if (!row) return;
  // A row without "user" yields a null value here, so the lookups below work on that and not on a
  // missing key.
  const Json user = row->is_object() && row->contains("user") ? (*row)["user"] : Json();
  AttentionUserInfo(GameCommon::fieldText(user, "userid"), GameCommon::fieldText(user, "shiptype"));
}

void MPigView::notiReloadData(const Json& userInfo) {
  const std::string userId = GameCommon::fieldText(userInfo, "userid");
  if (GameCommon::isEmtity(userId)) return;
  changUserShipType(userId, GameCommon::fieldText(userInfo, "shiptype"));
}

void MPigView::changUserShipType(const std::string& userId, const std::string& shipType) {
  // The loop runs to the end because one author may have written several of the rows. The shared
  // row objects are changed in place, and a single reload then shows them all.
  for (const auto& row : m_dataArray_) {
    if (!row || !row->is_object() || !row->contains("user")) continue;
    Json& user = (*row)["user"];
    if (GameCommon::fieldText(user, "userid") == userId) user["shiptype"] = shipType;
  }
  m_myTableView_->reloadData();
}

void MPigView::flyAnnimitation() {
  const ui::Size screen = ui::Screen::main().size();
  ui::Window* window = AppDelegate::shared() && AppDelegate::shared()->window ? AppDelegate::shared()->window.get()
                                                                              : ui::Window::keyWindow();
  if (!window) return;
  // A second like during the flight replaces the first weight, so at most one is on screen.
  if (flyAnimatation_) flyAnimatation_->removeFromSuperview();
  auto weight = std::make_shared<ui::ImageView>(ui::Rect::make(screen.width / 2, screen.height / 2, 50, 50));
  weight->setImage(ui::Image::named("1kg"));
  window->addSubview(weight);
  flyAnimatation_ = weight;
  std::weak_ptr<MPigView> weak = strongSelf();
  ui::View::animate(
      kFlyDuration,
      [weight, screen] {
        // The square doubles in size while it rises and fades. On a 320 by 480 screen it goes from
        // (160, 240) at 50 wide to (85, 90) at 100 wide.
        weight->setFrame(ui::Rect::make(screen.width / 2 - 75, screen.height / 2 - 150, 100, 100));
        weight->setAlpha(0);
      },
      [weak, weight](bool) {
        auto self = weak.lock();
        // Only the weight still on record may clear flyAnimatation_. If a newer one has taken its
        // place, or the view is gone, the finished image removes just itself.
        if (self && self->flyAnimatation_ == weight) {
          self->animationDidStop();
        } else {
          weight->removeFromSuperview();
        }
      });
}

void MPigView::animationDidStop() {
  if (!flyAnimatation_) return;
  flyAnimatation_->removeFromSuperview();
  flyAnimatation_.reset();
}

void MPigView::feedLikeWeight(int64_t delta, bool fly) {
  // fly decides on the animation alone; the weight is passed on either way, as text.
  if (fly) flyAnnimitation();
  setNewWeight(std::to_string(delta));
}

void MPigView::resetTableOffer(double delta) {
  // The list moves only while the comment bar is up. An offset of 120 with a delta of 50 becomes
  // 170, and the horizontal offset is set to 0.
  if (!keyViewIsShow) return;
  const ui::Point offset = m_myTableView_->contentOffset();
  m_myTableView_->setContentOffset(ui::Point{0, offset.y + delta}, true);
}

void MPigView::scrollerTableViewToTop() {
  // A rectangle of the view's own size at the origin fits the list's window only when the list
  // stands at its very top.
  m_myTableView_->scrollRectToVisible(ui::Rect::make(0, 0, frame().width(), frame().height()), true);
}

void MPigView::toNextController(const std::shared_ptr<ui::ViewController>& controller) {
  // Without a host the screen is not shown at all.
  if (delegatezzz_) delegatezzz_->shareToFriendCircleWithController(controller);
}

// ---- Keyboard and comment bar ----

void MPigView::keyboardDidShow(const base::Notification& notification) {
  feedKeyboardDidShow(notification);
  // A keyboard without keys on the screen (the desktop's own) covers nothing: the bar stays on
  // the bottom edge, where the first move put it.
  if (keyboardHeightOf(notification) <= 0) return;
  // The part of the screen above the view does not cover the list.
  const double above = ui::Screen::main().size().height - frame().height() - 64;
  // With a screen of 568, a view of 400 and a keyboard height of 253, above is 104 and the bar is
  // moved for 149.
  autoMovekeyBoard(static_cast<double>(height) - above);
}

void MPigView::keyboardWillHide(const base::Notification& notification) { feedKeyboardWillHide(notification); }

void MPigView::viewTapped(ui::GestureRecognizer&) { hideKeyView(); }

bool MPigView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) {
  // Only the view's own tap is filtered by feedTapReceives; other recognizers that ask this
  // delegate get every touch.
  if (&recognizer != viewTap_.get()) return true;
  return feedTapReceives(touch);
}

double MPigView::feedHeaderHeight() { return pigMainView() ? pigMainView()->frame().height() : 0; }

void MPigView::openPictures(const std::string& pictures, int64_t index, ImgCollCell* from) {
  // The cell the picture was tapped in is not needed here: the viewer gets the picture list and
  // the index.
  lookBigImage(pictures, index);
}

void MPigView::feedOverlay(bool shown, const std::string& text) {
  if (!hud()) return;
  if (shown) {
    // The text counts only when showing; hiding leaves the label as it was.
    hud()->setLabelText(text);
    hud()->show(true);
  } else {
    hud()->hide(true);
  }
}
