/*
 * Runs a list of friend-circle posts: it shows one row per layout and handles comments, likes,
 * deletions, menus and shares on it. Cells report by tag, which layoutAt turns back into a record;
 * selectedIndexPath and selectCommentIndexPath then carry the choice to the comment bar, the
 * drafts and the share steps. Likes and comments change the row first and ask the server
 * afterwards, and a refusal undoes them. CirclePostChange tells other screens, while
 * takePostChange brings their changes in. A draft must be stored before the selection moves, since
 * its key is built from it.
 */
#include "feed/base/BaseCircleofFriendsViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "feed/base/FeedTableView.h"
#include "feed/FriendsForZanMeController.h"
#include "feed/MyCircleViewController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ZVCircleReplyViewController.h"
#include "feed/base/AlbumOperationView.h"
#include "feed/cells/FeedControl.h"
#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/interactions/CirclePostChange.h"
#include "feed/interactions/FeedShareCard.h"
#include "feed/interactions/PostShareSteps.h"
#include "feed/records/WBComment.h"
#include "feed/records/WBPicture.h"
#include "feed/records/WBStatus.h"
#include "feed/records/WBUser.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "media/PhotoGroupView.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

using Json = base::Json;

// A comment as the post lists of the server give it.
// The signed-in user's like given (or taken back) on a post as shown here.
void toggleLike(WBStatus& post, bool liked) {
  // The liked argument is the state before the change: true takes the like back, false gives it.
  // Only the record changes here, so callers must lay the row out again afterwards.
  const std::string me = GameCommon::myUserId();
  if (liked) {
    // The own entry leaves wherever it stands.
    auto& list = post.zanList;
    // The count drops by one whether or not the own entry was in the list, because a list may hold
    // fewer likers than the count says. A count of 3 becomes 2, and 0 stays 0.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& u) { return u && u->userid == me; }), list.end());
    post.zanNum = std::max(0, post.zanNum - 1);
  } else {
    auto liker = std::make_shared<WBZanUser>();
    // Copies the WBUser part alone; what WBZanUser adds keeps its defaults. The new liker stands
    // first in the list.
    static_cast<WBUser&>(*liker) = *BaseCircleofFriendsViewController::createCommentUser();
    post.zanList.insert(post.zanList.begin(), liker);
    post.zanNum += 1;
  }
  post.isZan = !liked;
}

// Builds the JSON that takePostChange on another screen maps back to a WBComment. A missing user
// leaves its key out altogether, so the reader sees no empty user.
Json commentDictionary(const WBComment& comment) {
  Json dict{{"id", comment.commentId}, {"comment", comment.comment}, {"createDate", comment.createDate}};
  if (comment.commentUser) dict["commentUser"] = comment.commentUser->dictionary();
  if (comment.destUser) dict["destUser"] = comment.destUser->dictionary();
  return dict;
}

}  // namespace

BaseCircleofFriendsViewController::BaseCircleofFriendsViewController() {
  // Registered by plain pointer, so the destructor has to take it off again.
  ui::KeyboardObserver::defaultManager().addObserver(this);
  // The post of the selected row, read at every step of a share.
  shareSteps_ = std::make_unique<PostShareSteps>(*this, [this] {
    // The lambda captures a plain this because shared_from_this cannot be used inside a
    // constructor. An empty source is the answer when no row is selected or the row has gone.
    PostShareSteps::Source source;
    auto layout = layoutAt(selectedIndexPath);
    if (!layout || !layout->status) return source;
    const WBStatus& status = *layout->status;
    source.post = Json{{"id", status.uid}, {"title", status.title}, {"msg", status.msg}, {"img", status.img}};
    source.nickname = status.user ? status.user->nickname : "";
    // A post without pictures gives an empty thumb; otherwise the first picture stands for the
    // post.
    source.thumb = status.images.empty() || !status.images.front() ? "" : status.images.front()->picId;
    source.panelPicture = source.thumb;
    // Built from the post and the nickname, so both must be filled in before this line.
    source.cardTitle = FeedShareCard::panelTitle(source.post, source.nickname);
    return source;
  });
}

// The table and the bar are shared objects that can outlive the screen in other hands, so their
// pointers back to it are cleared here.
BaseCircleofFriendsViewController::~BaseCircleofFriendsViewController() {
  ui::KeyboardObserver::defaultManager().removeObserver(this);
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
  if (bottomView_) bottomView_->delegate = nullptr;
  base::NotificationCenter::defaultCenter().removeObserver(this, ui::MenuController::kWillHideNotification);
}

// Works only once a shared_ptr owns the screen, so neither the constructor nor the destructor may
// call it.
std::shared_ptr<BaseCircleofFriendsViewController> BaseCircleofFriendsViewController::strongSelf() {
  return std::static_pointer_cast<BaseCircleofFriendsViewController>(shared_from_this());
}

void BaseCircleofFriendsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // A hidden edit menu forgets its items, so that no other screen shows this screen's commands.
  base::NotificationCenter::defaultCenter().addObserver(this, ui::MenuController::kWillHideNotification, nullptr,
                                                        [](const base::Notification&) {
                                                          ui::MenuController::shared().setMenuItems({});
                                                        });
  // Likes and comments given on the screens opened from here show on return.
  std::weak_ptr<BaseCircleofFriendsViewController> weakSelf = strongSelf();
  // The centre keeps this callback, so it holds the screen weakly; a shared pointer in it would
  // keep the screen alive.
  base::NotificationCenter::defaultCenter().addObserver(
      this, CirclePostChange::kNotification, nullptr, [weakSelf](const base::Notification& notification) {
        if (auto self = weakSelf.lock()) self->takePostChange(notification);
      });
  const ui::Size screen = ui::Screen::main().size();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  tableView_ = std::make_shared<FeedTableView>(ui::Rect::make(0, 0, screen.width, screen.height), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  view()->addSubview(tableView_);
  addheadView(tableView_);
  addFootView(tableView_);

  operationView_ = std::make_shared<AlbumOperationView>();
  std::weak_ptr<BaseCircleofFriendsViewController> weak = strongSelf();
  viewTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->viewTapped(recognizer);
  });
  // The tap only watches: with this off, the touch still reaches the row or control under the
  // finger.
  viewTap_->setCancelsTouchesInView(false);
  viewTap_->setDelegate(this);
  view()->addGestureRecognizer(viewTap_);
  operationView_->didSelectedOperationCompletion = [weak](int64_t index) {
    if (auto self = weak.lock()) self->operationSelected(index);
  };
  // As a child of the table the pop-up scrolls with the rows, and its target rectangles are in the
  // table's content coordinates. cellDidClickEditMenu computes them that way.
  tableView_->addSubview(operationView_);
  createBottomView();
}

void BaseCircleofFriendsViewController::createBottomView() {
  // The bar waits hidden with its top on the screen's lower edge until openCommentBar lifts it. It
  // is added after the table so that it is drawn above the rows.
  const ui::Size screen = ui::Screen::main().size();
  bottomView_ = std::make_shared<CommentBottomView>(ui::Rect::make(0, screen.height, screen.width, CommentBottomView::kBarHeight));
  bottomView_->delegate = this;
  bottomView_->setPlaceholder("回复楼主");
  bottomView_->setHidden(true);
  view()->addSubview(bottomView_);
}

void BaseCircleofFriendsViewController::stopLoding() {
  // Ends both the header's and the footer's refreshing, whichever of the two was running; before
  // the view is loaded there is nothing to end.
  if (!tableView_) return;
  endHeaderFreshing(*tableView_);
  endFooterFreshing(*tableView_);
}

// ---- Rows ----

std::shared_ptr<ZVCircleofFriendsLayout> BaseCircleofFriendsViewController::layoutAt(std::optional<int64_t> row) const {
  // The guard for every row number kept across time: no row, a negative one or one past the end
  // gives null. With 3 posts, row 2 is the last valid one and row 3 gives null.
  if (!row || *row < 0 || static_cast<size_t>(*row) >= layouts_.size()) return nullptr;
  return layouts_[static_cast<size_t>(*row)];
}

std::optional<int64_t> BaseCircleofFriendsViewController::rowOfLayout(const ZVCircleofFriendsLayout& layout) const {
  // Compares addresses, not ids. Replies and alerts use it to find where a post stands now, since
  // rows may have moved or gone while they were pending.
  for (size_t i = 0; i < layouts_.size(); ++i)
    if (layouts_[i].get() == &layout) return static_cast<int64_t>(i);
  return std::nullopt;
}

void BaseCircleofFriendsViewController::reloadLayout(const std::shared_ptr<ZVCircleofFriendsLayout>& layout) {
  // Measured first, because heightForRow answers from the layout's stored height when the table
  // reloads the row. A post no longer in the list is measured but not drawn.
  layout->layout();
  if (auto row = rowOfLayout(*layout); row && tableView_)
    tableView_->reloadRows({ui::IndexPath{0, *row}}, ui::TableViewRowAnimation::Fade);
}

int64_t BaseCircleofFriendsViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(layouts_.size());
}

double BaseCircleofFriendsViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  auto layout = layoutAt(indexPath.row);
  return layout ? layout->height : 0;
}

std::shared_ptr<ui::TableViewCell> BaseCircleofFriendsViewController::cellForRow(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZVCircleofFriendsTableViewCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<ZVCircleofFriendsTableViewCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setDelegate(this);
  // The tag is how the cell's callbacks name their post, so it must be set again for each reuse.
  // Changes that shift rows need a reload of the whole table to renew the tags.
  cell->setTag(indexPath.row);
  cell->setLayout(layoutAt(indexPath.row));
  return cell;
}

void BaseCircleofFriendsViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  // The order matters: endFirstResponderWanEdited clears the selection and the open flag, and
  // setCache needs both to store the draft.
  setCache();
  endFirstResponderWanEdited();
  operationView_->dismiss();
}

void BaseCircleofFriendsViewController::viewTapped(ui::GestureRecognizer&) {
  if (operationView_) operationView_->dismiss();
}

bool BaseCircleofFriendsViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                                            const ui::Touch& touch) {
  // Only the screen's own tap is filtered here; other recognizers get the base class's answer.
  if (&recognizer != viewTap_.get()) return BaseViewController::gestureRecognizerShouldReceiveTouch(recognizer, touch);
  // The pop-up's own buttons and the post buttons answer for themselves (the menu button of a post
  // opens the pop-up, or closes it when it shows).
  for (ui::View* touched = touch.view(); touched != nullptr; touched = touched->superview())
    if (touched == operationView_.get()) return false;
  // A touch without a view passes as well, since a dynamic_cast of null gives null.
  return dynamic_cast<ui::Button*>(touch.view()) == nullptr;
}

bool BaseCircleofFriendsViewController::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                                                      ui::GestureRecognizer& other) {
  // Lets the tap run beside the table's own recognizers, so neither has to wait for the other to
  // fail.
  if (&recognizer == viewTap_.get() || &other == viewTap_.get()) return true;
  return BaseViewController::gestureRecognizerShouldRecognizeSimultaneously(recognizer, other);
}

void BaseCircleofFriendsViewController::cellDidClickImageAtIndex(ZVCircleofFriendsTableViewCell& cell, uint64_t index) {
  endFirstResponderWanEdited();
  auto layout = layoutAt(cell.tag());
  if (!layout) return;
  std::vector<std::string> pictures;
  std::vector<std::shared_ptr<ui::View>> views;
  const auto& images = layout->status->images;
  // Pictures and views are filled in step, so one index names the same picture in both. Pictures
  // past kPictureCount have no view in the row and are left out.
  for (size_t i = 0; i < images.size() && i < WBStatusView::kPictureCount; ++i) {
    pictures.push_back(images[i]->picId);
    views.push_back(cell.statusView()->picViews[i]);
  }
  // An index beyond the gathered pictures opens nothing.
  if (index < pictures.size()) PhotoGroupView::showImages(pictures, views, static_cast<int64_t>(index));
}

void BaseCircleofFriendsViewController::cellDidClickCommentUser(ZVCircleofFriendsTableViewCell&, const Json& user) {
  // The user arrives as JSON, and one without an id ends quietly in actionToUserInfoPage.
  actionToUserInfoPage(GameCommon::fieldText(user, "userid"));
}

void BaseCircleofFriendsViewController::cellDidClickDestUser(ZVCircleofFriendsTableViewCell&, const Json& user) {
  actionToUserInfoPage(GameCommon::fieldText(user, "userid"));
}

void BaseCircleofFriendsViewController::cellDidClickZanUser(ZVCircleofFriendsTableViewCell&, const Json& user) {
  actionToUserInfoPage(GameCommon::fieldText(user, "userid"));
}

void BaseCircleofFriendsViewController::cellDidClickUserHead(ZVCircleofFriendsTableViewCell& cell) {
  // The post is read from the layout by the cell's tag, so a tap on a row that has gone does
  // nothing.
  auto layout = layoutAt(cell.tag());
  if (layout && layout->status->user) actionToUserInfoPage(layout->status->user->userid);
}

void BaseCircleofFriendsViewController::cellDidMoreZanStatu(ZVCircleofFriendsTableViewCell& cell) {
  auto layout = layoutAt(cell.tag());
  if (!layout) return;
  auto likers = std::make_shared<FriendsForZanMeController>();
  likers->setMessageid(layout->status->uid);
  likers->setZanNum(std::to_string(layout->status->zanNum));
  pushScreen(likers);
}

void BaseCircleofFriendsViewController::cellDidClickMoreComment(ZVCircleofFriendsTableViewCell&,
                                                                const std::shared_ptr<WBStatus>& status) {
  if (!status) return;
  // The post's comments page.
  auto page = std::make_shared<ZVCircleReplyViewController>();
  page->messageid = status->uid;
  // A post without a user passes an empty author id.
  page->dynamicUserId = status->user ? status->user->userid : "";
  pushScreen(page);
}

std::string BaseCircleofFriendsViewController::articleIdOfLink(const std::string& link) {
  // Takes the value of infoId up to the next ampersand or the end: "page?infoId=42&from=1" gives
  // "42". A link without the marker, or with it twice, gives an empty id.
  const std::string marker = "infoId=";
  const size_t first = link.find(marker);
  if (first == std::string::npos || link.find(marker, first + marker.size()) != std::string::npos) return "";
  const std::string rest = link.substr(first + marker.size());
  return rest.substr(0, rest.find('&'));
}

void BaseCircleofFriendsViewController::cellDidClickLineCar(ZVCircleofFriendsTableViewCell&,
                                                            const std::shared_ptr<ZVCircleofFriendsLayout>& layout) {
  if (!layout) return;
  const WBStatus& status = *layout->status;
  // Type 3 opens the linked article, types 1 and 2 open the post on its own page, and other types
  // do nothing. ScreenRegistry can return null, hence the check before the push.
  if (layout->retweetCardType == 3) {
    auto article = ScreenRegistry::make("RSSChannelDetailsViewController",
                                        base::Json{{"detailMsgId", articleIdOfLink(status.urlLink)}});
    if (article) pushScreen(article);
  } else if (layout->retweetCardType == 1 || layout->retweetCardType == 2) {
    auto post = std::make_shared<OnceDynamicViewController>();
    post->setMessageid(status.uid);
    const std::string img = status.user ? status.user->img : "";
    post->setImgStr(ImageService::getImgUrl(Json(img)));
    // The own post is titled 我 instead of the nickname; a post without a user gets an empty name.
    const bool mine = status.user && status.user->userid == GameCommon::myUserId();
    post->setNickNameStr(mine ? "我" : status.user ? status.user->shownName() : "");
    post->setTimeStr(status.createDate);
    pushScreen(post);
  }
}

void BaseCircleofFriendsViewController::cellDidClickEditMenu(ZVCircleofFriendsTableViewCell& cell, ui::Button& button) {
  // A second press on a menu button closes the pop-up, even when it belongs to another row. It has
  // to be pressed again to open there.
  if (operationView_->shouldShowed()) {
    operationView_->dismiss();
    return;
  }
  auto layout = layoutAt(cell.tag());
  if (!layout) return;
  // The words in the open bar stay the draft of what they were written for.
  setCache();
  selectedIndexPath = cell.tag();
  // The button's frame is taken relative to its row, so the row's top is added. A row at y 600
  // with the button at y 40 gives a target at y 640 in the table; x stays as it is.
  const ui::Rect rowRect = tableView_->rectForRow(ui::IndexPath{0, cell.tag()});
  const ui::Rect buttonFrame = button.frame();
  operationView_->showAtView(
      ui::Rect::make(buttonFrame.x(), rowRect.y() + buttonFrame.y(), buttonFrame.width(), buttonFrame.height()),
      layout->status->isZan);
}

void BaseCircleofFriendsViewController::operationSelected(int64_t index) {
  if (index == 0) {
    // Index 0 comments on the post itself, so no comment index goes along. The selection was made
    // when the pop-up opened, but a drag may have cleared it since.
    if (selectedIndexPath) openCommentBar(*selectedIndexPath, std::nullopt);
  } else if (index == 1) {
    likeSelectedPost();
  }
}

void BaseCircleofFriendsViewController::cellDidClickComment(ZVCircleofFriendsTableViewCell& cell, int64_t commentIndex) {
  auto layout = layoutAt(cell.tag());
  if (!layout || commentIndex < 0 || static_cast<size_t>(commentIndex) >= layout->status->commentList.size()) return;
  // Stores the open bar's words under the old selection before the next two lines replace it.
  setCache();
  selectedIndexPath = cell.tag();
  selectCommentIndexPath = commentIndex;
  const auto& comment = layout->status->commentList[static_cast<size_t>(commentIndex)];
  // Tapping one's own comment offers to delete it; tapping somebody else's starts an answer.
  if (comment->commentUser && comment->commentUser->userid == GameCommon::myUserId()) {
    deleteLayout_ = layout;
    // Kept as an id, because the comment's position may change while the alert is open.
    deleteCommentId_ = comment->commentId;
    showAlert("您确认删除这条评论吗？", kDeleteCommentTag);
    return;
  }
  openCommentBar(cell.tag(), commentIndex);
}

void BaseCircleofFriendsViewController::openCommentBar(int64_t row, std::optional<int64_t> commentIndex) {
  auto layout = layoutAt(row);
  if (!layout) return;
  // The next three assignments must come before getCache, which builds its key from them. Moved
  // below it, the bar would show the draft of the previous target.
  selectedIndexPath = row;
  replyOther = commentIndex.has_value();
  selectCommentIndexPath = commentIndex.value_or(-1);
  std::string placeholder = "回复楼主";
  if (commentIndex) {
    // The index is used without a check here, so callers must pass one that is inside the list, as
    // cellDidClickComment does.
    const auto& comment = layout->status->commentList[static_cast<size_t>(*commentIndex)];
    placeholder = "回复 " + (comment->commentUser ? comment->commentUser->shownName() : std::string()) + ":";
  }
  bottomView_->setPlaceholder(placeholder);
  bottomView_->setEditTextString(getCache());
  // Raised before the field takes focus, because the keyboard callback reads it to decide whether
  // the bar rises or goes down.
  keyBorIsShow = true;
  bottomView_->setHidden(false);
  const ui::Size screen = ui::Screen::main().size();
  // Placed by the keyboard height known so far; the keyboard callback corrects it once the real
  // frame arrives.
  bottomView_->setFrame(ui::Rect::make(0, screen.height - keyborHeight - CommentBottomView::kBarHeight, screen.width,
                                       CommentBottomView::kBarHeight));
  bottomView_->startFirstResponderWanEdited();
  const ui::Rect rowRect = tableView_->rectForRow(ui::IndexPath{0, row});
  // Scrolls until the row's lower edge stands 50 points above the keyboard. A row at y 1000, 300
  // high, on a screen of 667 with a keyboard of 258 gives 1300 - 409 + 50 = 941. Rows near the top
  // give a negative number, which becomes 0.
  const double y = layout->height + rowRect.y() - (screen.height - keyborHeight) + 50;
  tableView_->setContentOffset(ui::Point{0, std::max(0.0, y)}, true);
}

void BaseCircleofFriendsViewController::endFirstResponderWanEdited() {
  // Lowered before the field gives up focus, so the keyboard callback takes the branch that hides
  // the bar. The draft is not stored here: a caller that wants the words kept calls setCache
  // first.
  keyBorIsShow = false;
  selectedIndexPath.reset();
  selectCommentIndexPath = -1;
  if (!bottomView_) return;
  bottomView_->endFirstResponderWanEdited();
  bottomView_->setPlaceholder("回复楼主");
  const ui::Size screen = ui::Screen::main().size();
  bottomView_->setFrame(ui::Rect::make(0, screen.height, screen.width, CommentBottomView::kBarHeight));
  bottomView_->setHidden(true);
}

void BaseCircleofFriendsViewController::keyboardChangedWithTransition(const ui::KeyboardTransition& transition) {
  // Only while the screen is on screen: the keyboard of a screen covering it is not its own.
  if (!isViewLoaded() || !bottomView_ || !isOnScreen()) return;
  // The keyboard's frame is converted into this view's coordinates, because the bar is laid out in
  // them.
  keyboardChangedWithTransition(ui::KeyboardObserver::convertRect(transition.toFrame, view().get()),
                                transition.animationDuration, transition.animationCurve);
}

void BaseCircleofFriendsViewController::keyboardChangedWithTransition(const ui::Rect& toFrame, double duration, int curve) {
  bottomView_->setToFrame(toFrame);
  // Remembered for the next openCommentBar. A frame without height falls back to
  // kFirstKeyboardHeight, so the stored height never becomes zero.
  keyborHeight = toFrame.height() > 0 ? toFrame.height() : kFirstKeyboardHeight;
  const ui::Size screen = ui::Screen::main().size();
  // The curve number goes into the bits from 16 up, where UIKit's animation options hold it: curve
  // 7 becomes 458752. The bar then moves in step with the keyboard, from wherever it currently
  // stands.
  const auto options = ui::ViewAnimationOptions::BeginFromCurrentState |
                       static_cast<ui::ViewAnimationOptions>(static_cast<unsigned>(curve) << 16);
  auto bar = bottomView_;
  if (keyBorIsShow) {
    bar->setHidden(false);
    // Uses the bar's present height, so a bar that has grown still rests on the keyboard. With the
    // keyboard's top at 409 and a bar 50 high, y becomes 359.
    ui::View::animate(duration, 0, options, [bar, toFrame] {
      ui::Rect frame = bar->frame();
      frame.origin.y = toFrame.y() - frame.height();
      bar->setFrame(frame);
    });
  } else {
    ui::View::animate(
        duration, 0, options,
        [bar, screen] { bar->setFrame(ui::Rect::make(0, screen.height, screen.width, CommentBottomView::kBarHeight)); },
        [weak = std::weak_ptr<BaseCircleofFriendsViewController>(strongSelf())](bool) {
          // Hidden once down, unless the bar was opened again meanwhile.
          if (auto self = weak.lock(); self && !self->keyBorIsShow) self->bottomView_->setHidden(true);
        });
  }
}

// ---- Drafts ----

std::string BaseCircleofFriendsViewController::cacheKey() const {
  // For post 12 and user 7 the key is "12_7"; an answer to comment 34 has "12_34_7". Each target
  // thus has its own draft, and each account too. An empty key means there is no valid target, and
  // callers then leave the store alone.
  auto layout = layoutAt(selectedIndexPath);
  if (!layout) return "";
  const std::string me = GameCommon::myUserId();
  if (!replyOther) return layout->status->uid + "_" + me;
  const auto& comments = layout->status->commentList;
  // The list may have become shorter since the comment was chosen.
  if (selectCommentIndexPath < 0 || static_cast<size_t>(selectCommentIndexPath) >= comments.size()) return "";
  return layout->status->uid + "_" + comments[static_cast<size_t>(selectCommentIndexPath)]->commentId + "_" + me;
}

void BaseCircleofFriendsViewController::setCache() {
  // Only an open bar holds words worth keeping. An emptied field is stored as well and so replaces
  // an older draft.
  if (!keyBorIsShow || !bottomView_) return;
  if (const std::string key = cacheKey(); !key.empty()) setCache(key, bottomView_->editTextString());
}

// No valid target and no stored draft both give an empty string, which leaves the field blank.
std::string BaseCircleofFriendsViewController::getCache() const {
  const std::string key = cacheKey();
  return key.empty() ? "" : getCache(key);
}

std::string BaseCircleofFriendsViewController::getCache(const std::string& key) const {
  auto it = memoryCache_.find(key);
  return it == memoryCache_.end() ? "" : it->second;
}

void BaseCircleofFriendsViewController::removeCache() {
  if (const std::string key = cacheKey(); !key.empty()) removeCache(key);
}

// ---- Records made here ----

std::shared_ptr<WBUser> BaseCircleofFriendsViewController::createCommentUser() {
  // The id comes straight from the sign-in and not from the stored record, so the ownership checks
  // can rely on it. The record supplies only what is displayed.
  auto user = std::make_shared<WBUser>();
  user->userid = GameCommon::myUserId();
  const Json record = UserManager::singleton().getUser(user->userid);
  user->nickname = GameCommon::fieldText(record, "nickname");
  user->img = GameCommon::fieldText(record, "img");
  user->gender = static_cast<int32_t>(GameCommon::fieldNumber(record, "gender"));
  return user;
}

std::shared_ptr<WBDestUser> BaseCircleofFriendsViewController::createDestUser(const WBUser& author) {
  auto dest = std::make_shared<WBDestUser>();
  // Assigns through the base class, so only the WBUser fields are copied and the author's own
  // record is not shared.
  static_cast<WBUser&>(*dest) = author;
  return dest;
}

std::shared_ptr<WBComment> BaseCircleofFriendsViewController::createWBComment(const std::string& text,
                                                                               std::shared_ptr<WBDestUser> destUser) {
  // Makes a record that can be shown before the server knows it. commentId stays unset here; the
  // reply to the request fills it in. The date is the local clock in milliseconds, written as
  // text.
  auto comment = std::make_shared<WBComment>();
  comment->comment = text;
  comment->createDate = std::to_string(GameCommon::getCurrentTimeMs());
  auto me = createCommentUser();
  comment->commentUser = std::make_shared<WBCommentUser>();
  static_cast<WBUser&>(*comment->commentUser) = *me;
  comment->destUser = std::move(destUser);
  return comment;
}

// ---- Comments ----

void BaseCircleofFriendsViewController::sendMessageAction(CommentBottomView&, const std::string& textMessage) {
  commitCommentText(textMessage);
}

// Adds the comment to the row at once and sends it afterwards. Whether it answers the post or
// another comment depends on replyOther and the selection at this moment, so both are read before
// the bar closes.
void BaseCircleofFriendsViewController::commitCommentText(const std::string& text) {
  // Blanks count as nothing typed.
  if (GameCommon::isEmtity(GameCommon::getNewStringWithId(text))) {
    showMessageWithContent("评论不能回复空内容", ui::Point{});
    return;
  }
  auto layout = layoutAt(selectedIndexPath);
  // A post without an id cannot be named to the server, so nothing is added or sent.
  if (!layout || layout->status->uid.empty()) return;
  WBStatus& status = *layout->status;
  Json params{{"messageId", status.uid}, {"comment", text}};
  std::shared_ptr<WBComment> comment;
  // If the chosen comment is no longer in range, the text goes out as a plain comment on the post.
  if (replyOther && selectCommentIndexPath >= 0 && static_cast<size_t>(selectCommentIndexPath) < status.commentList.size()) {
    const auto& target = status.commentList[static_cast<size_t>(selectCommentIndexPath)];
    comment = createWBComment(text, target->commentUser ? createDestUser(*target->commentUser) : nullptr);
    // The request names both the person and the comment being answered; the person's id is empty
    // when the comment has no user.
    params["destUserid"] = target->commentUser ? target->commentUser->userid : "";
    params["destCommentId"] = target->commentId;
  } else {
    comment = createWBComment(text);
  }
  // Newest first. The list and the reply handlers below share this one record, so an id written by
  // the reply shows up in the list too.
  status.commentList.insert(status.commentList.begin(), comment);
  status.commentNum += 1;
  reloadLayout(layout);
  removeCache();
  endFirstResponderWanEdited();

  // The handlers hold the screen strongly, which keeps it alive until the server answers. The
  // layout is held weakly, as the list may have dropped it by then.
  auto self = strongSelf();
  std::weak_ptr<ZVCircleofFriendsLayout> weakLayout = layout;
  RequestForResultManager::singleton().requestResult(
      params, [] {}, "186",
      [self, comment, postId = status.uid](const io::HttpOperationRef&, const Json& entity) {
        // The comment takes the id the server gave it, so it can be deleted at once.
        if (const std::string id = GameCommon::fieldText(entity, "id"); !id.empty()) comment->commentId = id;
        self->showMessageWindowWithContent("评论成功", 0);
        // Announced only now, with the id already in place, because takePostChange compares ids to
        // avoid listing a comment twice.
        CirclePostChange::comment(self.get(), postId, commentDictionary(*comment));
      },
      [self, comment, weakLayout](const io::HttpOperationRef&, const Json& failure) {
        // The refused comment leaves the post again.
        if (auto layout = weakLayout.lock()) {
          auto& list = layout->status->commentList;
          // Searches by pointer, since a refused comment may have no id and its position may have
          // changed. Finding nothing leaves the count alone as well.
          if (auto it = std::find(list.begin(), list.end(), comment); it != list.end()) {
            list.erase(it);
            if (layout->status->commentNum > 0) layout->status->commentNum -= 1;
            self->reloadLayout(layout);
          }
        }
        self->showErrorMsg(failure);
      },
      className());
}

void BaseCircleofFriendsViewController::deleteCommentConfirmed() {
  auto layout = deleteLayout_;
  // Cleared first, so that every way out of this method leaves no pending deletion behind.
  deleteLayout_.reset();
  if (!layout) return;
  // A comment has no id while its sending is still unanswered, so the server could not be told
  // which one to delete.
  if (deleteCommentId_.empty()) {
    showMessageWithContent("删除评论失败,请刷新页面后重试");
    return;
  }
  auto& list = layout->status->commentList;
  const std::string commentId = deleteCommentId_;
  // Looked up again by id, because the list may have changed while the alert was open. If the
  // comment has gone, there is nothing to ask of the server.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c->commentId == commentId; });
  if (it == list.end()) return;
  const size_t index = static_cast<size_t>(it - list.begin());
  // This copy of the pointer keeps the record alive after the erase, ready to be put back on
  // failure.
  auto removed = *it;
  list.erase(it);
  if (layout->status->commentNum > 0) layout->status->commentNum -= 1;
  reloadLayout(layout);

  // Other screens hear of the deletion only after the server agrees, so a refusal has to be undone
  // on this screen alone.
  auto self = strongSelf();
  std::weak_ptr<ZVCircleofFriendsLayout> weakLayout = layout;
  RequestForResultManager::singleton().requestResult(
      Json{{"commentId", commentId}}, [] {}, "195",
      [self, commentId, postId = layout->status->uid](const io::HttpOperationRef&, const Json&) {
        self->showMessageWindowWithContent("删除成功", 0);
        CirclePostChange::commentDeleted(self.get(), postId, commentId);
      },
      [self, weakLayout, removed, index](const io::HttpOperationRef&, const Json& failure) {
        // The comment the server kept comes back where it stood.
        if (auto layout = weakLayout.lock()) {
          auto& comments = layout->status->commentList;
          // The old position is capped at the list's present length: a comment that stood at 4
          // goes to the end if only 2 are left.
          comments.insert(comments.begin() + static_cast<std::ptrdiff_t>(std::min(index, comments.size())), removed);
          layout->status->commentNum += 1;
          self->reloadLayout(layout);
        }
        self->showErrorMsg(failure);
      },
      className());
}

void BaseCircleofFriendsViewController::takePostChange(const base::Notification& notification) {
  // Changes announced by this screen are already in its rows; applying them again would, for
  // example, count a comment twice.
  if (notification.object == static_cast<const void*>(this)) return;
  const Json& change = notification.userInfo;
  // One notification can carry a like state, a new comment and a deleted comment's id; each part
  // is handled only if it is present.
  const std::string postId = GameCommon::fieldText(change, "id");
  const std::string isZan = GameCommon::fieldText(change, "isZan");
  const std::string deletedId = GameCommon::fieldText(change, "commentId");
  const bool withComment = change.is_object() && change.contains("comment") && change["comment"].is_object();
  bool changed = false;
  for (const auto& layout : layouts_) {
    // The loop does not stop at the first match, so a post listed twice is updated in both rows.
    if (!layout || !layout->status || layout->status->uid != postId) continue;
    WBStatus& status = *layout->status;
    // The text is compared as a number, zero or not. A "1" for a post already shown as liked
    // changes nothing, so repeated notifications do not move the count.
    if (!GameCommon::isEmtity(isZan) && (std::atoll(isZan.c_str()) != 0) != status.isZan) toggleLike(status, status.isZan);
    if (withComment) {
      auto comment = FeedRecordMapper::modelWithJSON<WBComment>(change["comment"]);
      // A comment with an empty id never counts as listed, since two such comments cannot be told
      // apart by id.
      const bool listed = std::any_of(status.commentList.begin(), status.commentList.end(), [&](const auto& c) {
        return c && !comment->commentId.empty() && c->commentId == comment->commentId;
      });
      if (!listed) {
        // Newest first, as a comment made here stands.
        status.commentList.insert(status.commentList.begin(), comment);
        status.commentNum += 1;
      }
    }
    if (!GameCommon::isEmtity(deletedId)) {
      auto& list = status.commentList;
      const auto before = list.size();
      list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c && c->commentId == deletedId; }),
                 list.end());
      // The count is lowered by what was really removed: 12 with one match becomes 11. The
      // comparison comes first because an unsigned subtraction below zero would wrap round to a
      // huge number.
      const uint64_t removed = before - list.size();
      status.commentNum = status.commentNum > removed ? status.commentNum - removed : 0;
    }
    // New likes and comments change the row's height, so it is measured before the table reloads.
    // The reload itself waits until after the loop and happens once.
    layout->layout();
    changed = true;
  }
  if (changed && tableView_) tableView_->reloadData();
}

// ---- Likes ----

void BaseCircleofFriendsViewController::likeSelectedPost() {
  // Shows the change at once and sends it afterwards. One request serves both directions, so
  // wasLiked is kept to choose the message and to know what to return to.
  auto layout = layoutAt(selectedIndexPath);
  if (!layout) return;
  WBStatus& status = *layout->status;
  const bool wasLiked = status.isZan;
  toggleLike(status, wasLiked);
  layout->layout();
  if (auto row = rowOfLayout(*layout)) tableView_->reloadRows({ui::IndexPath{0, *row}}, ui::TableViewRowAnimation::None);
  // Announced before the server answers, unlike comments, so the failure handler has to announce
  // the old state again.
  CirclePostChange::like(this, status.uid, status.isZan);

  auto self = strongSelf();
  std::weak_ptr<ZVCircleofFriendsLayout> weakLayout = layout;
  RequestForResultManager::singleton().requestResult(
      Json{{"messageId", status.uid}}, [] {}, "185",
      [self, wasLiked](const io::HttpOperationRef&, const Json&) {
        std::weak_ptr<BaseCircleofFriendsViewController> weak = self;
        // The message comes half a second after the reply. The timer holds the screen weakly, so a
        // screen closed in between is not kept alive for it.
        base::Timer::scheduled(0.5, false, [weak, wasLiked](base::Timer&) {
          if (auto screen = weak.lock()) screen->showMessageWindowWithContent(wasLiked ? "赞已取消" : "赞已成功", 0);
        });
      },
      [self, weakLayout, wasLiked](const io::HttpOperationRef&, const Json& failure) {
        // The post goes back to what the server keeps.
        if (auto layout = weakLayout.lock(); layout && layout->status->isZan != wasLiked) {
          // Reached only while the post still shows the refused state. If a second press has
          // already turned it back, isZan equals wasLiked and another toggle would make it wrong
          // again.
          toggleLike(*layout->status, !wasLiked);
          self->reloadLayout(layout);
          CirclePostChange::like(self.get(), layout->status->uid, layout->status->isZan);
        }
        self->showErrorMsg(failure);
      },
      className());
}

// ---- Deleting a post, alerts and menus ----

void BaseCircleofFriendsViewController::cellDidDeleteStatu(ZVCircleofFriendsTableViewCell& cell) {
  // The layout itself is kept, not its row number, so the confirmation hits the same post even if
  // rows move meanwhile.
  deleteLayout_ = layoutAt(cell.tag());
  if (!deleteLayout_) return;
  showAlert("您确认删除这条动态吗？", kDeletePostTag);
}

void BaseCircleofFriendsViewController::deletePostConfirmed() {
  // The local pointer keeps the record alive once the row is erased; its id is still needed for
  // the request.
  auto layout = deleteLayout_;
  deleteLayout_.reset();
  if (!layout) return;
  if (layout->status->uid.empty()) {
    showMessageWithContent("删除动态失败,请刷新页面后重试");
    return;
  }
  // A refresh during the alert may have dropped the row, in which case only the request is sent.
  // The whole table reloads because every row below the erased one gets a new number.
  if (auto row = rowOfLayout(*layout)) {
    layouts_.erase(layouts_.begin() + *row);
    tableView_->reloadData();
  }
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      Json{{"messageId", layout->status->uid}}, [] {}, "193",
      [self](const io::HttpOperationRef&, const Json&) { self->showMessageWindowWithContent("删除成功", 0); },
      [self](const io::HttpOperationRef&, const Json& failure) { self->showErrorMsg(failure); },
      className());
}

void BaseCircleofFriendsViewController::showAlert(const std::string& message, int64_t tag) {
  // The pointer is kept so that clickedButtonAtIndex can tell this alert from others; the tag says
  // which deletion it asks about. A new alert takes the place of the old one.
  alert_ = std::make_shared<ui::AlertView>("提示", message, std::static_pointer_cast<ui::AlertViewDelegate>(strongSelf()),
                                           "取消", std::vector<std::string>{"确定"});
  alert_->setTag(tag);
  alert_->show();
}

void BaseCircleofFriendsViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts this method did not open belong to the base class and are passed on untouched.
  if (!alert_ || &alert != alert_.get()) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  alert_.reset();
  if (buttonIndex == alert.cancelButtonIndex()) {
    // Cancelling lets go of the post, which the next alert would otherwise find still waiting.
    deleteLayout_.reset();
    return;
  }
  // Both deletions share deleteLayout_, so the tag alone decides whether the comment or the whole
  // post goes.
  if (alert.tag() == kDeleteCommentTag) deleteCommentConfirmed();
  if (alert.tag() == kDeletePostTag) deletePostConfirmed();
}

void BaseCircleofFriendsViewController::copyText(const std::string& text) {
  ui::Pasteboard::general().setString(text);
  showMessageWindowWithContent("已复制", 0);
}

void BaseCircleofFriendsViewController::cellDidLongClickComment(ZVCircleofFriendsTableViewCell& cell, int64_t commentIndex,
                                                                ui::Point location, ui::View& longClickView) {
  endFirstResponderWanEdited();
  auto layout = layoutAt(cell.tag());
  if (!layout || commentIndex < 0 || static_cast<size_t>(commentIndex) >= layout->status->commentList.size()) return;
  // The text is copied now and travels with the menu item, so the command does not depend on the
  // selection or on the list staying the same.
  const std::string text = layout->status->commentList[static_cast<size_t>(commentIndex)]->comment;
  std::weak_ptr<BaseCircleofFriendsViewController> weak = strongSelf();
  auto& menu = ui::MenuController::shared();
  menu.setMenuItems({ui::MenuItem{"复制", [weak, text] {
                                    if (auto self = weak.lock()) self->copyText(text);
                                  }}});
  // A rectangle without size at the finger's position, in the pressed view's coordinates, makes
  // the menu point at that spot.
  menu.setTargetRect(ui::Rect::make(location.x, location.y, 0, 0), &longClickView);
  menu.setMenuVisible(true, true);
}

void BaseCircleofFriendsViewController::cellDidLongClickStatu(ZVCircleofFriendsTableViewCell& cell, ui::Point location,
                                                              ui::View& longClickView) {
  endFirstResponderWanEdited();
  auto layout = layoutAt(cell.tag());
  if (!layout) return;
  // Set after endFirstResponderWanEdited, which clears the selection. Both menu commands read the
  // row from here when they are chosen.
  selectedIndexPath = cell.tag();
  std::weak_ptr<BaseCircleofFriendsViewController> weak = strongSelf();
  auto& menu = ui::MenuController::shared();
  menu.setMenuItems({ui::MenuItem{"复制",
                                  [weak] {
                                    if (auto self = weak.lock()) self->copyAction();
                                  }},
                     ui::MenuItem{"转发", [weak] {
                                    if (auto self = weak.lock()) self->forwardingAction();
                                  }}});
  menu.setTargetRect(ui::Rect::make(location.x, location.y, 0, 0), &longClickView);
  menu.setMenuVisible(true, true);
}

// ---- Sharing ----

void BaseCircleofFriendsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Rows on show are not rebuilt when the screen returns, so their time text is renewed here
  // without reloading the table. The cast skips cells of other kinds.
  if (!tableView_) return;
  for (const auto& cell : tableView_->visibleCells())
    if (auto* row = dynamic_cast<ZVCircleofFriendsTableViewCell*>(cell.get()); row && row->statusView())
      row->statusView()->refreshTime();
}

void BaseCircleofFriendsViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // The share steps get no appearance callbacks of their own, so the screen passes this one on.
  shareSteps_->screenAppeared();
}

void BaseCircleofFriendsViewController::copyAction() {
  // Does nothing if the selection has been cleared since the menu opened.
  if (auto layout = layoutAt(selectedIndexPath)) copyText(layout->status->msg);
}

// The post is not passed along: the steps fetch it through the source lambda from the constructor,
// so the selection must still stand while a share is going on.
void BaseCircleofFriendsViewController::forwardingAction() { shareSteps_->showMenu(); }

void BaseCircleofFriendsViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  shareSteps_->tapEntry(shareType);
}

void BaseCircleofFriendsViewController::sendDynamicToFriend() { shareSteps_->sendCard(); }

const Json& BaseCircleofFriendsViewController::shareUserDic() const { return shareSteps_->friendInfo(); }

// ---- Pages ----

void BaseCircleofFriendsViewController::actionToUserInfoPage(const std::string& userId) {
  // The common end of every tap on a name or head picture. Records without a user id stop here, so
  // callers need not check.
  if (userId.empty()) return;
  auto page = ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", className()}});
  if (page) pushScreen(page);
}

void BaseCircleofFriendsViewController::userHeadImageOnCLick() {
  const std::string me = GameCommon::myUserId();
  // The signed-in user's own circle opens with the name and picture from the stored record, while
  // its id comes from the sign-in.
  const Json record = UserManager::singleton().getUser(me);
  auto mine = std::make_shared<MyCircleViewController>();
  mine->setUserId(me);
  mine->setNickNmaeStr(GameCommon::fieldText(record, "nickname"));
  mine->setImageStr(GameCommon::fieldText(record, "img"));
  pushScreen(mine);
}

void BaseCircleofFriendsViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
  // Without a navigation controller the new screen is dropped silently, so callers cannot count on
  // it having been shown.
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}
