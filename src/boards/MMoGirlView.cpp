/*
 * Runs a two-column wall of photos for one game, loading it page by page and drawing it from the
 * JSON items in m_array_. changCharacter sets the game and starts the first load; pulls and
 * scrolling ask for more, and answers go through listArrived or listFailed, which both clear
 * isLoading_. Cells carry their item's index in their tag, so the array must be followed by
 * reloadWall whenever it changes. Likes update the array at once while the request goes out
 * separately, and navigation is left to the delegate.
 */
#include "boards/MMoGirlView.h"

#include <cmath>
#include <cstdlib>

#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "boards/MMoGirlViewH5Controller.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "feed/interactions/CirclePostChange.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "sdk/Analytics.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

double mmoGirlScreenWidth() { return ui::Screen::main().size().width; }

// The text's leading integer, 0 when it has none.
int64_t mmoGirlInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The serial queue that keeps the offline likes in the order they were made.
const std::shared_ptr<base::Queue>& mmoGirlLikeQueue() {
  // One queue for the whole process, shared by all walls, so the order holds across them too.
  static const std::shared_ptr<base::Queue> queue = base::Queue::createSerial("com.lunaro.game.liveLineZan");
  return queue;
}

}  // namespace

// Building is a separate step because weak_from_this() yields nothing until a shared_ptr owns the
// object, which is not yet so inside the constructor.
std::shared_ptr<MMoGirlView> MMoGirlView::initWithFrame(const ui::Rect& frame) {
  std::shared_ptr<MMoGirlView> wall(new MMoGirlView(frame, Style{}));
  wall->buildView();
  return wall;
}

MMoGirlView::MMoGirlView(const ui::Rect& frame, Style style) : BaseView(frame), style_(style) {
  setBackgroundColor(ui::Color::rgb255(247, 247, 247));
}

// The observers captured this and the collection view and header hold it as their delegate. They
// may outlive the wall, so each link is cut here.
MMoGirlView::~MMoGirlView() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (cView_) {
    cView_->setDataSource(nullptr);
    cView_->setDelegate(nullptr);
  }
  if (header_) header_->setDelegate(nullptr);
}

void MMoGirlView::buildView() {
  base::NotificationCenter::defaultCenter().addObserver(
      this, kNewPhotoNotification, nullptr,
      [this](const base::Notification& notification) { sendNEWMogirlPhoto(notification); });
  base::NotificationCenter::defaultCenter().addObserver(
      this, CirclePostChange::kNotification, nullptr,
      [this](const base::Notification& notification) { takePostChange(notification); });
  const ui::Size screen = ui::Screen::main().size();
  flowLayout_ = std::make_shared<WaterFLayout>();
  flowLayout_->setMinimumColumnSpacing(10);
  flowLayout_->setMinimumInteritemSpacing(10);
  flowLayout_->setSectionInset({0, 10, 0, 10});
  // The width is the screen's while the height is the wall's own; item sizes are computed from the
  // screen width as well.
  cView_ = std::make_shared<ui::CollectionView>(ui::Rect::make(0, 0, screen.width, bounds().height()), flowLayout_);
  cView_->setBackgroundColor(ui::Color::rgb255(237, 240, 240));
  cView_->setShowsVerticalScrollIndicator(false);
  cView_->setShowsHorizontalScrollIndicator(false);
  cView_->setAlwaysBounceVertical(true);
  // Cell and header classes are registered before the data source is set, so that a request for a
  // cell finds its identifier known.
  cView_->registerCellClass(kCellIdentifier, [] { return std::make_shared<WaterFCell>(); });
  if (style_.withHeader) {
    cView_->registerSupplementaryViewClass(kWaterFallSectionHeader, kHeaderIdentifier, [] {
      return MMoHeaderView::initWithFrame(ui::Rect::make(0, 0, mmoGirlScreenWidth(), 0));
    });
  }
  cView_->setDelegate(this);
  cView_->setDataSource(this);
  addSubview(cView_);
  addheadView(cView_);
  // The load-more footer sits below the photos, in room kept for it under the content; it loads
  // as soon as it comes into view (a wheel stops at the end and never pulls past it).
  addFootView(cView_);
  // Added to the present inset instead of replacing it, which keeps whatever was already set
  // there.
  ui::EdgeInsets inset = cView_->contentInset();
  inset.bottom += ui::LoadMoreFooterView::kHeight;
  cView_->setContentInset(inset);
  // A wall without a header gets no overlay from here, which is why later uses of hud() test it
  // for null.
  if (style_.withHeader) {
    auto overlay = std::make_shared<ui::ProgressHUD>(*this);
    addSubview(overlay);
    setHud(overlay);
  }
  baseViewAddFriendlyLoadingView(
      ui::Rect::make(style_.loadingX, 0, screen.width, screen.height - 50 - startX()));
}

// ---- Loading ----

void MMoGirlView::changCharacter(const base::Json& characterDic) {
  // The game id drives the photo list; the character id is not sent with it and is kept for the
  // header's group information.
  gameid_ = GameCommon::fieldText(characterDic, "gameid");
  characterId_ = GameCommon::fieldText(characterDic, "id");
  getInfoFromNetWithCount(0, false, kFirstPageSize);
  cView_->setContentOffset({0, 0}, false);
}

void MMoGirlView::getInfoFromNetWithCount(int64_t count, bool isRefer) {
  getInfoFromNetWithCount(count, isRefer, kPageSize);
}

void MMoGirlView::baseViewReloadData() { getInfoFromNetWithCount(0, false); }

void MMoGirlView::headerRefreshing() { getInfoFromNetWithCount(0, true, kFirstPageSize); }

void MMoGirlView::footerRefreshing() {
  // The number of photos held is the offset of the next page: with 20 on the wall, the request
  // starts at firstResult "20".
  getInfoFromNetWithCount(static_cast<int64_t>(m_array_.size()), true);
}

void MMoGirlView::getInfoFromNetWithCount(int64_t count, bool isRefer, int64_t maxSize) {
  // Without a game nothing can be asked, but a pull may already show its spinner, so the
  // indicators are closed before leaving.
  if (GameCommon::isEmtity(gameid_)) {
    if (hud()) hud()->hide(true);
    endRefreshing();
    return;
  }
  // One request at a time. A pull dropped here still has its spinner stopped, because the running
  // request ends refreshing when it answers or fails.
  if (isLoading_) return;
  isLoading_ = true;
  const base::Json params{{"gameid", gameid_},
                          {"firstResult", std::to_string(count)},
                          {"maxSize", std::to_string(maxSize)}};
  // The request can outlast the wall, so the callbacks hold it weakly and do nothing once it is
  // gone.
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto wall = [weak] { return std::static_pointer_cast<MMoGirlView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      params,
      [wall, isRefer] {
        auto self = wall();
        if (!self) return;
        // Shows a single indicator: the full loading view if it is still on the wall, else the
        // overlay, and that one not for a pull or a further page, which bring their own spinner.
        if (self->friendlyLoadingView() && self->friendlyLoadingView()->superview() == self.get()) {
          self->showfriendlyLoadingText();
        } else if (!isRefer && self->hud()) {
          self->hud()->show(true);
        }
      },
      RequestCode::kMoGirlBoard380,
      [wall, count](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = wall()) self->listArrived(count, entity);
      },
      [wall](const io::HttpOperationRef&, const base::Json& error) {
        if (auto self = wall()) self->listFailed(error);
      },
      style_.className,
      // Ended at a change of user: no page is on its way any more, so the next user's wall loads.
      [wall] {
        if (auto self = wall()) self->isLoading_ = false;
      });
}

void MMoGirlView::listArrived(int64_t count, const base::Json& entity) {
  // Four outcomes follow. Photos for offset 0 replace the list, photos for a later offset are
  // appended; an empty answer at 0 clears the wall and shows the empty prompt, while an empty
  // later page leaves the photos as they are. So 20 held plus 20 received at offset 20 make 40.
  isLoading_ = false;
  const bool some = entity.is_array() && !entity.empty();
  if (some) {
    // No reload is needed at this point, as setDataArray reloads after adding the new photos.
    if (count == 0) m_array_ = base::Json::array();
    setDataArray(entity);
  } else if (count == 0) {
    m_array_ = base::Json::array();
    reloadWall();
  }
  if (hud()) hud()->hide(true);
  endRefreshing();
  if (some || count != 0) {
    hidefriendlyLoadingText();
  } else {
    showPromptViewWithTextBtnEnable(kEmptyText);
  }
}

void MMoGirlView::listFailed(const base::Json& error) {
  // The photos already held stay in m_array_, and clearing the flag lets the user try again.
  isLoading_ = false;
  if (hud()) hud()->hide(true);
  showErrorMsg(error);
  errorfriendlyLoadingText();
  endRefreshing();
}

ui::LoadMoreFooterView* MMoGirlView::footer() const {
  // The footer is looked up among the subviews instead of being kept in a field; callers must
  // expect null.
  for (const auto& subview : cView_->subviews())
    if (auto* more = dynamic_cast<ui::LoadMoreFooterView*>(subview.get())) return more;
  return nullptr;
}

void MMoGirlView::reloadWall() {
  cView_->reloadData();
  // The footer follows the photos' end as the wall grows or shrinks.
  auto* more = footer();
  if (!more) return;
  // Layout is forced first, since contentSize would otherwise still describe the wall before the
  // reload and the footer would land at the old end.
  cView_->layoutIfNeeded();
  const ui::Rect frame = more->frame();
  more->setFrame(ui::Rect::make(frame.x(), cView_->contentSize().height, frame.width(), frame.height()));
}

void MMoGirlView::endRefreshing() {
  endHeaderFreshing(*cView_);
  endFooterFreshing(*cView_);
}

void MMoGirlView::setDataArray(const base::Json& items) {
  if (items.is_array()) {
    // Items are appended as they come, with no check for duplicates; a value that is no array adds
    // nothing but still reloads.
    for (const auto& item : items) m_array_.push_back(item);
  }
  reloadWall();
}

void MMoGirlView::sendNEWMogirlPhoto(const base::Notification& notification) {
  if (!notification.object) return;
  // The cast is unchecked: whoever posts this notification must pass a pointer to a base::Json
  // that lives through the call. The photo is copied into the array.
  const base::Json& photo = *static_cast<const base::Json*>(notification.object);
  if (!photo.is_object() || photo.empty()) return;
  // Inserting in front moves every other photo up by one index, so the cells' tags are stale until
  // reloadWall below has run.
  m_array_.insert(m_array_.begin(), photo);
  cView_->setContentOffset({0, 0}, true);
  hidefriendlyLoadingText();
  reloadWall();
}

void MMoGirlView::takePostChange(const base::Notification& notification) {
  const base::Json& change = notification.userInfo;
  const std::string postId = GameCommon::fieldText(change, "id");
  if (GameCommon::isEmtity(postId)) return;
  const std::string isZan = GameCommon::fieldText(change, "isZan");
  // A change may carry a like state, a new comment or the id of a deleted comment; each part is
  // handled by itself.
  const bool withComment = change.is_object() && change.contains("comment") && change["comment"].is_object();
  const bool commentDeleted = !GameCommon::isEmtity(GameCommon::fieldText(change, "commentId"));
  bool changed = false;
  // The loop does not stop at the first match, so a post that appears twice on the wall is updated
  // in both places.
  for (auto& item : m_array_) {
    if (!item.is_object() || GameCommon::fieldText(item, "messageId") != postId) continue;
    if (!GameCommon::isEmtity(isZan)) {
      const bool liked = mmoGirlInteger(isZan) != 0;
      // Acting only on a difference makes the notice harmless when repeated. With isZan "0" and
      // zanNum "4", a change to "1" gives "5", and the same notice again alters nothing. This also
      // covers likes made on this wall, which are already in the item.
      if (liked != (GameCommon::fieldText(item, "isZan") != "0")) {
        const int64_t likes = mmoGirlInteger(GameCommon::fieldText(item, "zanNum")) + (liked ? 1 : -1);
        item["zanNum"] = std::to_string(likes > 0 ? likes : 0);
        item["isZan"] = liked ? "1" : "0";
        changed = true;
      }
    }
    if (withComment || commentDeleted) {
      // Comments have no stored state to compare with, so each notice moves the count by one. If
      // both a comment and a deleted id are present, the new comment wins; the result does not go
      // below 0.
      const int64_t comments = mmoGirlInteger(GameCommon::fieldText(item, "commentNum")) + (withComment ? 1 : -1);
      item["commentNum"] = std::to_string(comments > 0 ? comments : 0);
      changed = true;
    }
  }
  if (changed) reloadWall();
}

// ---- Sizes ----

ui::Size MMoGirlView::getImageHeight(const base::Json& item, double screenWidth) {
  // Half the screen less 15 gives two columns with the layout's spacing: for 375 it is 172.5, and
  // 10 + 172.5 + 10 + 172.5 + 10 = 375.
  const double w = screenWidth / 2 - 15;
  const float width = static_cast<float>(GameCommon::fieldNumber(item, "width"));
  const float height = static_cast<float>(GameCommon::fieldNumber(item, "height"));
  // Without a usable size the picture shows as a square.
  if (!(width > 0) || !(height > 0) || !std::isfinite(height / width)) return {w, w};
  // Scales the height to the column width: a 640 by 960 picture in a column of 172.5 becomes
  // 258.75 high.
  return {w, w * static_cast<double>(height / width)};
}

ui::Size MMoGirlView::itemSize(const base::Json& item, double screenWidth) {
  const ui::Size picture = getImageHeight(item, screenWidth);
  // Below the picture comes a text area of 60, or 67 for very tall or very wide pictures. The
  // 172.5 by 258.75 case has ratio 0.67 and totals 318.75; a picture three times as high as wide
  // has 0.33 and gets 67.
  const float ratio = static_cast<float>(picture.width / picture.height);
  const bool ordinary = ratio > 0.4f && ratio < 2.5f;
  return {picture.width, picture.height + (ordinary ? 60 : 67)};
}

double MMoGirlView::headerHeight() {
  // Starts at 205, becomes 245 for game "2", and loses 50 when the support value reads as 0, so
  // the results are 205, 245, 155 or 195. An empty support value leaves the height alone.
  double height = 205;
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  if (character && character->is_object() && GameCommon::fieldText(*character, "gameid") == "2") height = 245;
  const std::string support =
      GameListManager::singleton().getIsTeamSuppert(TempData::sharedInstance().getGameid());
  if (!GameCommon::isEmtity(support) && mmoGirlInteger(support) == 0) height -= 50;
  return height;
}

// ---- Collection view ----

int64_t MMoGirlView::numberOfItems(ui::CollectionView&, int64_t) { return static_cast<int64_t>(m_array_.size()); }

ui::Size MMoGirlView::sizeForItemAtIndexPath(ui::CollectionView&, WaterFLayout&, const ui::IndexPath& indexPath) {
  // An index outside the array gets a tiny size instead of reading past its end.
  if (indexPath.item() < 0 || indexPath.item() >= static_cast<int64_t>(m_array_.size())) return {1, 1};
  return itemSize(m_array_[indexPath.item()], mmoGirlScreenWidth());
}

std::optional<double> MMoGirlView::heightForHeaderInSection(ui::CollectionView&, WaterFLayout&, int64_t) {
  // Without a header the section still keeps a gap of 10 above the photos.
  return style_.withHeader ? headerHeight() : 10;
}

std::shared_ptr<ui::CollectionReusableView> MMoGirlView::viewForSupplementaryElement(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  if (!style_.withHeader || kind != kWaterFallSectionHeader) return nullptr;
  auto view = std::dynamic_pointer_cast<MMoHeaderView>(
      collectionView.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, indexPath));
  if (!view) return nullptr;
  // The latest header is remembered so that the destructor can detach it. The delegate is set
  // before the updates, and the two loads start each time the collection view asks for the header,
  // reloads included.
  header_ = view;
  header_->setDelegate(this);
  header_->updateUI();
  header_->loadNewGoupInfo(characterId_, gameid_);
  header_->loadNewNearByInfo();
  return view;
}

std::shared_ptr<ui::CollectionViewCell> MMoGirlView::cellForItem(ui::CollectionView& collectionView,
                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WaterFCell>(collectionView.dequeueReusableCell(kCellIdentifier, indexPath));
  if (!cell) return std::make_shared<WaterFCell>();
  cell->setDelegate(this);
  if (indexPath.item() < 0 || indexPath.item() >= static_cast<int64_t>(m_array_.size())) return cell;
  // Taken by reference on purpose: the game icons found below are written back into the array.
  base::Json& item = m_array_[indexPath.item()];
  // Taps arrive with just the cell, and itemOfCell turns this tag back into the index. A reused
  // cell therefore needs it set anew each time.
  cell->setTag(indexPath.item() + kTagBase);
  const ui::Size picture = getImageHeight(item, mmoGirlScreenWidth());
  const double w = picture.width;
  const double h = picture.height;
  cell->imageView->setFrame(ui::Rect::make(0, 0, w, h));
  // Asks for twice the size in points, with fractions dropped: 172.5 by 258.75 requests 345 by
  // 517.
  UIImageViewNetImage::setImageWithURL(
      *cell->imageView,
      ImageService::getImageUrl(GameCommon::fieldText(item, "img"), static_cast<int64_t>(2 * w),
                                static_cast<int64_t>(2 * h)));
  // The strip and its text lie over the lowest 20 points of the picture.
  cell->backView->setFrame(ui::Rect::make(0, h - 20, w, 20));
  cell->introduceLB->setFrame(ui::Rect::make(5, h - 20, w - 5, 20));
  cell->introduceLB->setText(GameCommon::fieldText(item, "msg"));

  const base::Json user = item.contains("user") ? item["user"] : base::Json();
  cell->nameLB->setFrame(ui::Rect::make(5, h, w / 2 - 5, 25));
  cell->nameLB->setText(GameCommon::fieldText(user, "nickname"));

  cell->gameView->setFrame(ui::Rect::make(w / 2, h + 5, 60, 15));
  // The icon list is worked out once per photo and kept in the item, so drawing the same photo
  // again after scrolling or a reload skips the lookup by game ids.
  if (item.contains("gameIconsArray") && item["gameIconsArray"].is_array()) {
    cell->setGameIconUIViewWithImage(item["gameIconsArray"].get<std::vector<std::string>>());
  } else {
    const auto gameIds = GameCommon::getGameids(GameCommon::fieldText(item, "gameids"));
    item["gameIconsArray"] = cell->setGameIconUIView(gameIds.value_or(std::vector<std::string>{}));
  }

  cell->headImg->setFrame(ui::Rect::make(7, h + 33.5, 20, 20));
  UIImageViewNetImage::setImageWithURL(*cell->headImg,
                                       ImageService::getImageStr(GameCommon::fieldText(user, "img"), 40),
                                       ui::Image::named("people_woman.png"));
  cell->lineLB->setFrame(ui::Rect::make(0, h + 25, w, 0.5));

  const std::string comments = GameCommon::fieldText(item, "commentNum");
  const std::string likes = GameCommon::fieldText(item, "zanNum");
  const double cW = ui::TextLayout::measure(comments, cell->commentLB->font()).width;
  const double zW = ui::TextLayout::measure(likes, cell->zanLB->font()).width;
  // Both counters are placed from the right edge by the measured widths of their numbers. With w =
  // 172.5 and both numbers 7 wide, the like box spans 135.5 to 157.5 and the comment box 96 to
  // 118. A longer like count thus pushes the comment box left and the gap of 17.5 stays.
  cell->commentImage->setFrame(ui::Rect::make(w - 62.5 - zW - cW, h + 25.5, cW + 15, 30));
  cell->commentLB->setFrame(ui::Rect::make(15, 10, cW, 15));
  cell->commentLB->setText(comments);
  cell->zanImage->setFrame(ui::Rect::make(w - 30 - zW, h + 25.5, zW + 15, 30));
  cell->zanLB->setFrame(ui::Rect::make(15, 10, zW, 15));
  cell->zanLB->setText(likes);
  // Anything but "0" shows as liked, the same reading that zanOrCancelZanWithCell and
  // takePostChange use.
  cell->zanBtn->setImage(ui::Image::named(GameCommon::fieldText(item, "isZan") == "0" ? "zanIconA" : "zanIconB"),
                         ui::ControlState::Normal);
  return cell;
}

void MMoGirlView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  // Title changes begin beyond two screen heights. The direction comes from comparing with the
  // previous offset, so contentOffsetY_ may be updated only after this test.
  if (style_.withHeader && y > 2 * ui::Screen::main().size().height && delegate_) {
    if (y >= contentOffsetY_) {
      delegate_->changeTitle();
    } else {
      delegate_->toptitle();
    }
  }
  contentOffsetY_ = y;
  // The lower inset is taken off because it is room for the footer, not visible content. With a
  // view 600 high, an inset of 50 and content of 2000, the next page is asked for once y passes
  // 1460.
  const float seen = static_cast<float>(y + scrollView.bounds().height() - scrollView.contentInset().bottom);
  const float end = static_cast<float>(scrollView.contentSize().height + 10);
  // Scrolling reports many positions past the end; isLoading_ keeps them from asking again while a
  // page is on its way. An empty wall does not ask for a further page.
  if (seen > end && !isLoading_ && !m_array_.empty()) {
    // The footer's loading shows its spinner and asks for the next page.
    if (auto* more = footer(); more && !more->isLoading()) {
      more->beginLoading();
    } else {
      footerRefreshing();
    }
  }
}

// ---- Cells ----

base::Json* MMoGirlView::itemOfCell(const WaterFCell& cell) {
  // Reverses the tag set in cellForItem. The pointer returned is good only until m_array_ changes,
  // and null means the cell no longer matches a photo.
  const int64_t index = cell.tag() - kTagBase;
  if (index < 0 || index >= static_cast<int64_t>(m_array_.size())) return nullptr;
  return &m_array_[index];
}

void MMoGirlView::didImageAction(WaterFCell& cell) {
  const base::Json* item = itemOfCell(cell);
  if (!item) return;
  if (delegate_) delegate_->lookBigImage(GameCommon::fieldText(*item, "messageId"));
}

void MMoGirlView::didUserHeadImgAndNameLB(WaterFCell& cell) {
  const base::Json* item = itemOfCell(cell);
  if (!item) return;
  // Counted before the page is made, so the event is recorded even if no page opens.
  sdk::Analytics::shared().event("request_MoGirlDidOnePersonInfo");
  auto page = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"userId", GameCommon::fieldText(item->contains("user") ? (*item)["user"] : base::Json(), "userid")},
                 {"className", style_.className}});
  if (page && delegate_) delegate_->didEnterNextPageWithController(page);
}

void MMoGirlView::didZanBtnWithCell(WaterFCell& cell) {
  // Stored for zanOrCancelZanWithCell, which reads the index from this field and not from the
  // cell; the two must run in this order.
  didNumber_ = cell.tag() - kTagBase;
  const base::Json* item = itemOfCell(cell);
  if (!item) return;
  const std::string photoId = GameCommon::fieldText(*item, "magicGirlId");
  const std::string poster = GameCommon::fieldText(item->contains("user") ? (*item)["user"] : base::Json(), "userid");
  // Own photos are refused before anything is sent or changed, so neither the count nor the icon
  // moves.
  if (poster == GameCommon::myUserId()) {
    showAlertViewWithTitle("提示", "不能赞自己呦~", "好吧");
    return;
  }
  // Sending and showing are separate steps: the wall changes at once, online or offline, without
  // waiting for an answer.
  zanAction(photoId);
  zanOrCancelZanWithCell(cell);
}

// ---- Likes ----

void MMoGirlView::zanAction(const std::string& photoId) {
  sdk::Analytics::shared().event("request_MoGirlDidZan");
  if (isEnableNetwork()) {
    didZanActionWithGirlId(photoId);
    return;
  }
  // Kept for the offline sender; a like and its undo made offline cancel out.
  const base::Json record{{"msgId", gameid_}, {"uuid", photoId}, {"type", "mGirl"}};
  // The record is copied into the task, which runs later on the queue. Its msgId field holds the
  // game id and uuid the photo id.
  mmoGirlLikeQueue()->async([record] { DataStoreManager::toggleOfflineZanWithDic(record); });
}

void MMoGirlView::didZanActionWithGirlId(const std::string& photoId) {
  // The request carries just game and photo, the same for a like and for its undo, so both ids
  // have to be present.
  if (GameCommon::isEmtity(gameid_) || GameCommon::isEmtity(photoId)) return;
  // The screen has changed already: the answer and a failure are not shown.
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameid_}, {"magicGirlId", photoId}}, nullptr, RequestCode::kComments381,
      [](const io::HttpOperationRef&, const base::Json&) {}, [](const io::HttpOperationRef&, const base::Json&) {},
      style_.className);
}

void MMoGirlView::zanOrCancelZanWithCell(WaterFCell& cell) {
  // didNumber_ was stored without a check, so the range is tested here before the array is
  // touched.
  if (didNumber_ < 0 || didNumber_ >= static_cast<int64_t>(m_array_.size())) return;
  base::Json& item = m_array_[didNumber_];
  int64_t count = mmoGirlInteger(GameCommon::fieldText(item, "zanNum"));
  if (GameCommon::fieldText(item, "isZan") == "0") {
    // Started before the reload, because the animation takes its starting point from the cell's
    // present position.
    flyAnnimitation(cell);
    count += 1;
    item["isZan"] = "1";
  } else {
    count -= 1;
    item["isZan"] = "0";
  }
  // The count goes back as text, the form in which the other methods read it: a like turns "4"
  // into "5", and the next tap returns it to "4".
  item["zanNum"] = std::to_string(count);
  reloadWall();
}

void MMoGirlView::flyAnnimitation(WaterFCell& cell) {
  const ui::Rect from = cell.zanImage->convertRectToView(cell.zanBtn->frame(), nullptr);
  const double x = from.origin.x;
  const double y = from.origin.y;
  // At most one heart flies at a time; a quick second like removes the one still in the air.
  if (flyAnimatation_) flyAnimatation_->removeFromSuperview();
  auto heart = std::make_shared<ui::ImageView>(ui::Rect::make(x, y - 65, 15, 15));
  heart->setImage(ui::Image::named("zanIconB"));
  addSubview(heart);
  flyAnimatation_ = heart;
  std::weak_ptr<ui::ImageView> weakHeart = heart;
  ui::View::animate(
      kFlyDuration,
      [heart, x, y] {
        // The heart climbs 55 points, from y - 65 to y - 120, while it grows from 15 to 25 and
        // fades out.
        heart->setFrame(ui::Rect::make(x, y - 120, 25, 25));
        heart->setAlpha(0);
      },
      [weakHeart](bool) {
        // Removes the heart of this animation and not flyAnimatation_, which may point to a newer
        // one by then.
        if (auto flown = weakHeart.lock()) flown->removeFromSuperview();
      });
}

// ---- Header ----

void MMoGirlView::cellIsClicked(const base::Json& entry) {
  // The entry's tag picks the screen. An unknown tag leaves the pointer null, and then nothing
  // opens.
  const std::string tag = GameCommon::fieldText(entry, "tagName");
  std::shared_ptr<ui::ViewController> screen;
  if (tag == "team") {
    screen = ScreenRegistry::make("SearchTeamViewController");
  } else if (tag == "nearBy") {
    screen = ScreenRegistry::make("NearPersonViewController", base::Json{{"type", 4}, {"channelId", "-1"}});
  } else if (tag == "sameRealm") {
    screen = ScreenRegistry::make("ZVSameRealmController");
  } else if (tag == "gagWall") {
    auto wall = std::make_shared<ZVGagWallController>();
    wall->channelId = "-3";
    wall->type = 6;
    screen = wall;
  } else if (tag == "friendCircle") {
    // The friends' new posts are seen once the circle opens.
    const std::string me = GameCommon::myUserId();
    // The stored count is cleared before the screen is made, whether or not the registry then
    // returns one.
    DataStoreManager::clearFriendCircleCountWithUserid(me);
    screen = ScreenRegistry::make("CircleHeadViewController", base::Json{{"userId", me}});
  }
  if (screen && delegate_) delegate_->didEnterNextPageWithController(screen);
}

void MMoGirlView::mmoHeaderTakePhotos() {
  const base::Json user = UserManager::singleton().getUser(GameCommon::myUserId());
  // Gender "1" goes to the delegate's own action; any other value, an empty one included, opens
  // the board page instead.
  if (GameCommon::fieldText(user, "gender") == "1") {
    if (delegate_) delegate_->rightBtnOnClick2222();
    return;
  }
  if (delegate_) delegate_->didEnterNextPageWithController(std::make_shared<MMoGirlViewH5Controller>());
}
