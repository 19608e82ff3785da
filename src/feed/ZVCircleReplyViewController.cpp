/*
 * Shows the comments on one post in a paged table and lets the user write, answer, copy and delete
 * them. layouts_ backs the table: getDataByNet asks for a page by the last comment's id and
 * applyPage replaces or extends the rows. A tap or long press stores the chosen row, which posting
 * and the menu actions read and endFirstResponderWanEdited clears. Posting and deleting change the
 * rows before the server answers, and successful changes go out through CirclePostChange unless
 * isPigPage is set. messageid and isPigPage must be set before the view loads, because viewDidLoad
 * sends the first request.
 */
#include "feed/ZVCircleReplyViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "feed/interactions/CirclePostChange.h"
#include "feed/base/FeedTableView.h"
#include "feed/base/BaseCircleofFriendsViewController.h"
#include "feed/cells/WBReplyStatusView.h"
#include "feed/records/ReplyStatus.h"
#include "feed/records/WBUser.h"
#include "feed/records/ZVCircleReplyLayout.h"
#include "net/PullMsgManager.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"

namespace {

using Json = base::Json;

}  // namespace

// The table exists from construction, so its source and delegate are set here as plain pointers.
// Anything that needs strongSelf waits for viewDidLoad, as no shared pointer owns the object yet.
ZVCircleReplyViewController::ZVCircleReplyViewController() {
  tableView_ = std::make_shared<FeedTableView>(ui::Rect{}, ui::TableViewStyle::Plain);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  ui::KeyboardObserver::defaultManager().addObserver(this);
}

// The table and the bar are held by shared pointers and can outlive the controller, so their plain
// pointers back to it are cleared. The bar is missing if the view was never loaded.
ZVCircleReplyViewController::~ZVCircleReplyViewController() {
  ui::KeyboardObserver::defaultManager().removeObserver(this);
  base::NotificationCenter::defaultCenter().removeObserver(this, ui::MenuController::kWillHideNotification);
  tableView_->setDataSource(nullptr);
  tableView_->setDelegate(nullptr);
  if (bottomView_) bottomView_->delegate = nullptr;
}

// Works while a shared pointer owns the controller; shared_from_this throws in the constructor and
// the destructor.
std::shared_ptr<ZVCircleReplyViewController> ZVCircleReplyViewController::strongSelf() {
  return std::static_pointer_cast<ZVCircleReplyViewController>(shared_from_this());
}

void ZVCircleReplyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  std::weak_ptr<ZVCircleReplyViewController> weak = strongSelf();
  base::NotificationCenter::defaultCenter().addObserver(this, ui::MenuController::kWillHideNotification, nullptr,
                                                        [weak](const base::Notification&) {
                                                          if (auto self = weak.lock()) self->menuControllerWillHideMenu();
                                                        });
  setTopViewWithTitle("评论", true);
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width, H = screen.height;
  // The table fills the space between startX and the bar. With a screen height of 800, a startX of
  // 64 and a bar of 50 it would be 686 high.
  tableView_->setFrame(ui::Rect::make(0, startX, W, H - startX - CommentBottomView::kBarHeight));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  view()->addSubview(tableView_);
  addheadView(tableView_);
  addFootView(tableView_);

  bottomView_ = std::make_shared<CommentBottomView>(ui::Rect::make(0, H - CommentBottomView::kBarHeight, W, CommentBottomView::kBarHeight));
  bottomView_->delegate = this;
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  bottomView_->setUserInteractionEnabled(true);
  bottomView_->setPlaceholder("回复楼主");
  view()->addSubview(bottomView_);

  // Comes last, when the table and the bar are in place. Using the refresh path makes the first
  // load start with an empty key.
  headerRefreshing();
}

// ---- The list ----

void ZVCircleReplyViewController::headerRefreshing() {
  PullMsgManager::singleton().requestAboutMeCount();
  // Must be cleared before the request: an empty key is what marks a first page.
  commentId_.clear();
  getDataByNet();
}

// The key of the next page is the id of the last row. With no rows, or a last row whose id has not
// arrived yet, the key is empty and the request becomes one for the first page.
void ZVCircleReplyViewController::footerRefreshing() {
  commentId_ = layouts_.empty() ? "" : layouts_.back()->status->replyId;
  getDataByNet();
}

void ZVCircleReplyViewController::getDataByNet() {
  Json params = Json::object();
  params[isPigPage ? "judgeId" : "messageId"] = messageid;
  params["maxSize"] = kPageSize;
  if (!GameCommon::isEmtity(commentId_)) params["commentId"] = commentId_;
  // The answer is applied by the key its request carried; a first-page request makes every
  // page asked before it stale.
  const std::string key = GameCommon::isEmtity(commentId_) ? "" : commentId_;
  if (key.empty()) ++firstPageGeneration_;
  // Say a next page is requested at generation 3 and the user then refreshes, which makes it 4.
  // The late answer still carries 3 and is dropped, so old rows are not appended to the new list.
  // Next-page requests leave the number alone.
  const uint64_t generation = firstPageGeneration_;
  std::weak_ptr<ZVCircleReplyViewController> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, requestNum(),
      [weak, key, generation](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (generation != self->firstPageGeneration_) return;
        self->applyPage(entity, key);
      },
      [weak](const io::HttpOperationRef&, const Json& failure) {
        auto self = weak.lock();
        if (!self) return;
        // The callback does not know which end of the list started the request, so both indicators
        // are stopped. The rows stay as they were.
        self->endHeaderFreshing(*self->tableView_);
        self->endFooterFreshing(*self->tableView_);
        self->showErrorMsg(failure);
      },
      className());
}

// forKey is the key the request was sent with, not the current commentId_, which may have changed
// since. An empty key replaces the rows and another one appends: 30 rows and a next page of 8 give
// 38, while a refresh that brings 8 leaves 8.
void ZVCircleReplyViewController::applyPage(const Json& entity, const std::string& forKey) {
  std::vector<std::shared_ptr<ZVCircleReplyLayout>> made;
  for (auto& record : FeedRecordMapper::modelArray<ReplyStatus>(entity))
    made.push_back(ZVCircleReplyLayout::initWithStatus(std::move(record)));
  if (forKey.empty()) layouts_.clear();
  layouts_.insert(layouts_.end(), made.begin(), made.end());
  tableView_->reloadData();
  endHeaderFreshing(*tableView_);
  endFooterFreshing(*tableView_);
}

// The one place where a row number is checked against the list. No row, a negative one or one past
// the end gives null, so with three rows 0 to 2 are valid and 3 is not. Callers pass stored rows
// and cell tags that may no longer fit, and must test the result.
std::shared_ptr<ZVCircleReplyLayout> ZVCircleReplyViewController::layoutAt(std::optional<int64_t> row) const {
  if (!row || *row < 0 || static_cast<size_t>(*row) >= layouts_.size()) return nullptr;
  return layouts_[static_cast<size_t>(*row)];
}

// Compares addresses, not ids: a comment just written may have no id yet, and a refresh makes new
// layout objects, so a layout from before it is not found.
std::optional<size_t> ZVCircleReplyViewController::rowOfLayout(const ZVCircleReplyLayout& layout) const {
  for (size_t i = 0; i < layouts_.size(); ++i)
    if (layouts_[i].get() == &layout) return i;
  return std::nullopt;
}

int64_t ZVCircleReplyViewController::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(layouts_.size()); }

double ZVCircleReplyViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  auto layout = layoutAt(indexPath.row);
  return layout ? layout->height : 0;
}

std::shared_ptr<ui::TableViewCell> ZVCircleReplyViewController::cellForRow(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZVCircleReplyTableViewCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) {
    cell = std::make_shared<ZVCircleReplyTableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->delegate = this;
    std::weak_ptr<ZVCircleReplyViewController> weak = strongSelf();
    // The cell owns the recognizer, so a strong capture of the cell would keep both alive forever.
    // The recognizer is added once, when the cell is made, and stays through reuse.
    std::weak_ptr<ZVCircleReplyTableViewCell> weakCell = cell;
    cell->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([weak, weakCell](ui::GestureRecognizer& press) {
      auto self = weak.lock();
      auto row = weakCell.lock();
      // A long press also reports later states as the finger moves and lifts; acting on the first
      // opens the menu once.
      if (self && row && press.state() == ui::GestureRecognizerState::Began)
        self->longPressRow(*row, press.locationInView(row.get()));
    }));
  }
  // cellDidClickUserHead reads this tag to find the layout behind the cell.
  cell->setTag(indexPath.row);
  cell->setLayout(layoutAt(indexPath.row));
  return cell;
}

void ZVCircleReplyViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  auto layout = layoutAt(indexPath.row);
  if (!layout) return;
  // A comment without an author passes this check and is answered with an empty name in the
  // placeholder.
  const auto& author = layout->status->commentUser;
  if (author && author->userid == GameCommon::myUserId()) {
    showMessageWithContent("不能回复自己哦");
    return;
  }
  // Both fields are needed for an answer: commitCommentText looks at the row only while replyOther
  // is set.
  selectedIndexPath = indexPath.row;
  replyOther = true;
  bottomView_->setPlaceholder("回复 " + (author ? author->shownName() : std::string()) + ":");
  bottomView_->startFirstResponderWanEdited();
}

// Scrolling also drops the chosen comment, so text sent afterwards goes to the post itself.
void ZVCircleReplyViewController::scrollViewWillBeginDragging(ui::ScrollView&) { endFirstResponderWanEdited(); }

// ---- Posting ----

void ZVCircleReplyViewController::sendMessageAction(CommentBottomView&, const std::string& textMessage) {
  commitCommentText(textMessage);
}

void ZVCircleReplyViewController::commitCommentText(const std::string& text) {
  const ui::Size screen = ui::Screen::main().size();
  if (GameCommon::isEmtity(text)) {
    showMessageWithContent("评论不能回复空内容", ui::Point{screen.width / 2, screen.height / 2 - 20});
    return;
  }
  if (GameCommon::isEmtity(messageid)) return;
  // Taken before the list changes. The insertion below moves a target at row 2 to row 3, and
  // endFirstResponderWanEdited then clears the selection. If the row no longer exists the target
  // is null and the text is posted as a plain comment.
  std::shared_ptr<ReplyStatus> target = replyOther ? (layoutAt(selectedIndexPath) ? layoutAt(selectedIndexPath)->status : nullptr)
                                                   : nullptr;
  std::shared_ptr<ReplyStatus> record;
  if (target) {
    record = createWBComment(text, target->commentUser ? createDestUser(*target->commentUser) : nullptr);
  } else {
    record = createWBComment(text);
  }
  // The comment appears at once, before the server has accepted it. layouts_ grows first so that
  // numberOfRows already counts the new row when the table is told of it.
  layouts_.insert(layouts_.begin(), ZVCircleReplyLayout::initWithStatus(record));
  tableView_->insertRows({ui::IndexPath{0, 0}}, ui::TableViewRowAnimation::Fade);
  endFirstResponderWanEdited();

  Json params = Json::object();
  if (isPigPage) {
    // The two kinds of page use different field names for the post and the text, and this one also
    // sends the user's id.
    params = Json{{"judgeId", messageid}, {"userid", GameCommon::myUserId()}, {"content", text}};
  } else {
    params = Json{{"messageId", messageid}, {"comment", text}};
  }
  if (target) {
    params["destUserid"] = target->commentUser ? target->commentUser->userid : "";
    params["destCommentId"] = target->replyId;
  }
  submitComments(params, record);
}

// The callback shares the record with the row made in commitCommentText, so an id written to it
// reaches the row without a search, even if other rows have moved it.
void ZVCircleReplyViewController::submitComments(const Json& params, const std::shared_ptr<ReplyStatus>& record) {
  std::weak_ptr<ZVCircleReplyViewController> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, requestCommentNum(),
      [weak, record](const io::HttpOperationRef&, const Json& entity) {
        // The row takes the id the server gave it, so that it can be deleted and paged from.
        if (const std::string id = GameCommon::fieldText(entity, "id"); !GameCommon::isEmtity(id)) record->replyId = id;
        // The id is stored before this check, so the record gets it even when the screen is gone;
        // the messages and the change notice need the screen.
        auto self = weak.lock();
        if (!self) return;
        self->showMessageWindowWithContent("评论成功", 0);
        // The lists showing the post show the comment when the user comes back to them.
        if (!self->isPigPage) {
          Json comment{{"id", record->replyId}, {"comment", record->comment}, {"createDate", record->createDate}};
          if (record->commentUser) comment["commentUser"] = record->commentUser->dictionary();
          if (record->destUser) comment["destUser"] = record->destUser->dictionary();
          CirclePostChange::comment(self.get(), self->messageid, comment);
        }
      },
      [weak](const io::HttpOperationRef&, const Json& failure) {
        if (auto self = weak.lock()) self->showErrorMsg(failure);
      },
      className());
}

// The same records as the feed's comment bar makes.
std::shared_ptr<WBUser> ZVCircleReplyViewController::createCommentUser() {
  return BaseCircleofFriendsViewController::createCommentUser();
}

std::shared_ptr<WBDestUser> ZVCircleReplyViewController::createDestUser(const WBUser& user) {
  return BaseCircleofFriendsViewController::createDestUser(user);
}

// Makes a local record with no server id; submitComments fills that in later. Without a destUser
// it is a comment on the post.
std::shared_ptr<ReplyStatus> ZVCircleReplyViewController::createWBComment(const std::string& text,
                                                                          std::shared_ptr<WBDestUser> destUser) {
  auto record = std::make_shared<ReplyStatus>();
  record->comment = text;
  record->createDate = GameCommon::getCurrentTime();
  record->commentUser = std::make_shared<WBCommentUser>();
  // createCommentUser returns the base type, so the assignment goes through a base reference and
  // fills just that part of the WBCommentUser.
  static_cast<WBUser&>(*record->commentUser) = *createCommentUser();
  record->destUser = std::move(destUser);
  return record;
}

// Ends any answer in progress: the next text counts as a comment on the post until a row is tapped
// again. Callers that still need the selected row must read it first.
void ZVCircleReplyViewController::endFirstResponderWanEdited() {
  replyOther = false;
  selectedIndexPath.reset();
  // The bar is created in viewDidLoad and may not exist yet.
  if (!bottomView_) return;
  bottomView_->endFirstResponderWanEdited();
  bottomView_->setPlaceholder("回复楼主");
}

// ---- The long-press menu ----

void ZVCircleReplyViewController::longPressRow(ZVCircleReplyTableViewCell& cell, ui::Point location) {
  // Has to run before the row is stored below, because it clears selectedIndexPath.
  endFirstResponderWanEdited();
  // The row the cell shows now (a reused cell never acts for a row it showed before).
  auto indexPath = tableView_->indexPathForCell(cell);
  if (!indexPath) return;
  selectedIndexPath = indexPath->row;
  std::weak_ptr<ZVCircleReplyViewController> weak = strongSelf();
  std::vector<ui::MenuItem> items;
  for (const auto& title : detailMenus()) {
    // The item holds its title and a weak pointer, not the row. copyAction and deleteAction look
    // the row up through selectedIndexPath when the item is chosen.
    items.push_back(ui::MenuItem{title, [weak, title] {
                                   auto self = weak.lock();
                                   if (!self) return;
                                   if (title == "复制") self->copyAction();
                                   if (title == "删除") self->deleteAction();
                                 }});
  }
  auto& menu = ui::MenuController::shared();
  menu.setMenuItems(std::move(items));
  // An empty rectangle at the touch point, in the cell's coordinates, makes the menu point at the
  // finger rather than at the whole row.
  menu.setTargetRect(ui::Rect::make(location.x, location.y, 0, 0), &cell);
  menu.setMenuVisible(true, true);
}

// Copying is offered for each row. Deleting is offered to the comment's writer and to the user
// named by dynamicUserId, and not when isPigPage is set. The test for an empty own id matters:
// without it, a missing user id would equal an empty dynamicUserId and offer the deletion.
std::vector<std::string> ZVCircleReplyViewController::detailMenus() const {
  std::vector<std::string> items{"复制"};
  auto layout = layoutAt(selectedIndexPath);
  const std::string me = GameCommon::myUserId();
  const bool writer = layout && layout->status->commentUser && layout->status->commentUser->userid == me;
  if (!isPigPage && !me.empty() && (writer || dynamicUserId == me)) items.push_back("删除");
  return items;
}

void ZVCircleReplyViewController::copyAction() {
  auto layout = layoutAt(selectedIndexPath);
  if (!layout) return;
  ui::Pasteboard::general().setString(layout->status->comment);
  showMessageWindowWithContent("已复制", 0);
}

void ZVCircleReplyViewController::deleteAction() {
  // Keeps the layout rather than its row number, and the shared pointer holds it even if a refresh
  // empties the list.
  deleteLayout_ = layoutAt(selectedIndexPath);
  if (!deleteLayout_) return;
  alert_ = std::make_shared<ui::AlertView>("提示", "您确认删除这条评论吗？",
                                           std::static_pointer_cast<ui::AlertViewDelegate>(strongSelf()), "取消",
                                           std::vector<std::string>{"确定"});
  alert_->setTag(kDeleteAlertTag);
  alert_->show();
}

void ZVCircleReplyViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts that this class did not open belong to the base class.
  if (!alert_ || &alert != alert_.get()) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  alert_.reset();
  // Moved out whatever the answer was, so a cancelled deletion leaves nothing pending.
  auto layout = std::move(deleteLayout_);
  if (alert.tag() != kDeleteAlertTag || buttonIndex == alert.cancelButtonIndex() || !layout) return;
  // The row is found again by identity: the list may have moved while the alert was up.
  const auto row = rowOfLayout(*layout);
  // After a refresh the old layout is no longer in the list, and the deletion is dropped without a
  // request.
  if (!row) return;
  // A comment has no id until submitComments gets its answer, and without one the server cannot be
  // told what to delete.
  if (GameCommon::isEmtity(layout->status->replyId)) {
    showMessageWithContent("删除评论失败,请刷新页面后重试");
    return;
  }
  // The row goes before the server agrees. Its old position is passed on so that a failure can put
  // it back.
  layouts_.erase(layouts_.begin() + static_cast<std::ptrdiff_t>(*row));
  tableView_->deleteRows({ui::IndexPath{0, static_cast<int64_t>(*row)}}, ui::TableViewRowAnimation::Fade);
  // The rows below moved up by one; reloading binds them again, so their tags match their new
  // positions.
  tableView_->reloadData();
  deleteCommentAction(layout->status->replyId, layout, *row);
}

void ZVCircleReplyViewController::deleteCommentAction(const std::string& replyId,
                                                      const std::shared_ptr<ZVCircleReplyLayout>& removed, size_t row) {
  std::weak_ptr<ZVCircleReplyViewController> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      Json{{"commentId", replyId}}, [] {}, "195",
      [weak, replyId](const io::HttpOperationRef&, const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->showMessageWindowWithContent("删除成功", 0);
        if (!self->isPigPage) CirclePostChange::commentDeleted(self.get(), self->messageid, replyId);
      },
      [weak, removed, row](const io::HttpOperationRef&, const Json& failure) {
        auto self = weak.lock();
        if (!self) return;
        // The comment the server kept comes back where it stood.
        if (!self->rowOfLayout(*removed)) {
          auto& list = self->layouts_;
          // The list may have become shorter meanwhile. A comment removed from row 7 of a list
          // that now holds 4 goes in at index 4, the end.
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(row, list.size())), removed);
          self->tableView_->reloadData();
        }
        self->showErrorMsg(failure);
      },
      className());
}

// The menu is shared, so its items are removed on hiding and their callbacks do not linger there.
void ZVCircleReplyViewController::menuControllerWillHideMenu() { ui::MenuController::shared().setMenuItems({}); }

// ---- Users ----

void ZVCircleReplyViewController::actionToUserInfoPage(const std::string& userId) {
  if (GameCommon::isEmtity(userId)) return;
  // The registry makes the page by name; nothing happens when it returns none or when this screen
  // is in no navigation stack.
  auto page = ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", "ZVCircleReplyViewController"}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void ZVCircleReplyViewController::cellDidClickDestUser(ZVCircleReplyTableViewCell&, const std::shared_ptr<WBDestUser>& user) {
  if (user) actionToUserInfoPage(user->userid);
}

void ZVCircleReplyViewController::cellDidClickUserHead(ZVCircleReplyTableViewCell& cell) {
  // The tag is the row set in cellForRow, and layoutAt turns one that no longer fits into null.
  auto layout = layoutAt(cell.tag());
  if (layout && layout->status->commentUser) actionToUserInfoPage(layout->status->commentUser->userid);
}

// ---- Keyboard ----

void ZVCircleReplyViewController::keyboardChangedWithTransition(const ui::KeyboardTransition& transition) {
  // Only while the screen is on screen: the keyboard of a screen covering it is not its own.
  if (!bottomView_ || !isViewLoaded() || !isOnScreen()) return;
  // Converted to the view's coordinates so that it can be compared with the view's height below.
  const ui::Rect toFrame = ui::KeyboardObserver::convertRect(transition.toFrame, view().get());
  bottomView_->setToFrame(toFrame);
  bottomView_->setHidden(false);
  const double viewHeight = view()->bounds().height();
  // A keyboard that went below the view leaves the bar on the bottom edge.
  const double bottom = std::min(toFrame.y(), viewHeight);
  // The animation holds the bar itself and does not need the controller.
  auto bar = bottomView_;
  // Starting from the current state lets a new transition take over a running one without a jump.
  // The keyboard's curve number belongs in the option bits from 16 up, so curve 2 becomes 131072.
  auto options = ui::ViewAnimationOptions::BeginFromCurrentState |
                 static_cast<ui::ViewAnimationOptions>(static_cast<unsigned>(transition.animationCurve) << 16);
  ui::View::animate(transition.animationDuration, 0, options, [bar, bottom] {
    ui::Rect frame = bar->frame();
    frame.origin.y = bottom - frame.height();
    bar->setFrame(frame);
  });
}
