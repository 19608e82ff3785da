/*
 * Lists the comments of one item, newest additions on top, and lets the user add, answer and
 * delete them. comments_ holds shared record references, and the rows, the reply target and the
 * request handlers all work on those same records, so a handler can find its row after the list
 * has shifted. A new comment is shown at once and taken back if the server refuses it, while a
 * deleted one goes only after the server agrees. The input bar follows either the keyboard or the
 * emoji panel through autoMovekeyBoard, and commentInputType tells which of the two the emoji
 * button should open next.
 */
#include "channels/ChannelCommentListViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/LinkTextLabel.h"
#include "ui/MenuController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

// Empty when no id is stored, which callers have to allow for.
std::string commentListMyUserId() { return base::UserDefaults::standard().stringForKey("MyUserId").value_or(""); }

// Gives an empty object when the record has no usable author, so a field read from it comes from
// an object in either case.
base::Json commentListUser(const base::Json& record) {
  return record.is_object() && record.contains("commentUser") && record["commentUser"].is_object() ? record["commentUser"]
                                                                                                    : base::Json::object();
}

}  // namespace

// The notification handlers capture this, and the table, text view and emoji panel were given it
// as a plain pointer, so every link is cut before the screen goes. The views are tested because
// viewDidLoad may not have run and the panel is made only when first needed.
ChannelCommentListViewController::~ChannelCommentListViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
  if (textView_) textView_->setDelegate(nullptr);
  if (theEmojiView_) theEmojiView_->setDelegate(nullptr);
}

// Needs a shared_ptr to own the screen already. Request handlers lock the result and give up when
// the screen is gone.
std::weak_ptr<ChannelCommentListViewController> ChannelCommentListViewController::weakComments() {
  return std::static_pointer_cast<ChannelCommentListViewController>(shared_from_this());
}

void ChannelCommentListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  comments_.clear();
  auto& center = base::NotificationCenter::defaultCenter();
  // Without a "frameEnd" in the notification the height counts as 0 and the bar stays at the
  // bottom.
  center.addObserver(this, ui::Keyboard::kWillShowNotification, nullptr, [this](const base::Notification& note) {
    keyboardWillShow(note.userInfo.contains("frameEnd") ? note.userInfo["frameEnd"].value("height", 0.0) : 0.0);
  });
  center.addObserver(this, ui::Keyboard::kWillHideNotification, nullptr,
                     [this](const base::Notification&) { keyboardWillHide(); });
  const ui::Size screen = ui::Screen::main().bounds().size;
  // The table stops where the input bar begins, so the bar in its resting place covers no row.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - kInputBarHeight), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  view()->addSubview(tableView_);
  addheadView(tableView_);
  addFootView(tableView_);
  baseViewAddFriendlyLoadingView(ui::Rect::make(0, startX, screen.width, screen.height - startX));

  inPutView_ = std::make_shared<ui::View>(ui::Rect::make(0, screen.height - kInputBarHeight, screen.width, kInputBarHeight));
  auto back = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, screen.width, kInputBarHeight));
  if (auto image = ui::Image::named("back-img.png")) back->setImage(image->stretchable(13, 22));
  // The two background images stretch with the bar when willChangeHeight makes it taller.
  back->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  inPutView_->addSubview(back);
  auto field = std::make_shared<ui::ImageView>(ui::Rect::make(5, 5, screen.width - 55, kInputBarHeight - 10));
  if (auto image = ui::Image::named("chatbox-img.png")) field->setImage(image->stretchable(13, 22));
  field->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  inPutView_->addSubview(field);
  textView_ = std::make_shared<ui::GrowingTextView>(ui::Rect::make(10, 4, screen.width - 60, 36));
  textView_->setFont(ui::Font::systemFont(15));
  textView_->setReturnKeyType(ui::ReturnKeyType::Send);
  textView_->setBackgroundColor(ui::Color::clear());
  textView_->setDelegate(this);
  textView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  inPutView_->addSubview(textView_);
  emojiBtn_ = std::make_shared<ui::Button>(ui::Rect::make(screen.width - 45, 2, 40, 40));
  emojiBtn_->setImage(ui::Image::named("faceUp-img"), ui::ControlState::Normal);
  emojiBtn_->setImage(ui::Image::named("keyBoardd"), ui::ControlState::Selected);
  emojiBtn_->addTarget([this](ui::Control&) { emojiBtnClicked(); }, ui::ControlEvents::TouchDown);
  inPutView_->addSubview(emojiBtn_);
  view()->addSubview(inPutView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
  setTopViewWithTitle("评论", true);
  requestLastId_.clear();
  // Comes last because the load uses the table at once: with an empty contentId it ends the
  // table's refreshing before returning.
  requestCommentlList();
}

// ---- Loading ----

void ChannelCommentListViewController::requestCommentlList() {
  // Nothing can be asked for without an item, but the pull indicators still have to be stopped.
  if (GameCommon::isEmtity(contentId)) {
    endHeaderFreshing(*tableView_);
    endFooterFreshing(*tableView_);
    return;
  }
  base::Json params{{"contentId", contentId}};
  // An empty requestLastId_ stands for the first page. Otherwise the id of the last comment shown
  // goes along, and the reply continues after it.
  if (!requestLastId_.empty()) params["lastResultId"] = requestLastId_;
  auto weak = weakComments();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto screen = weak.lock()) screen->showfriendlyLoadingText();
      },
      RequestCode::kChannelContent770,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->endHeaderFreshing(*screen->tableView_);
        screen->endFooterFreshing(*screen->tableView_);
        screen->hidefriendlyLoadingText();
        // A first page replaces the list and a later one is added to its end. The old rows go only
        // now, so they stay visible during a refresh and survive a failed one. A first-page reply
        // without a "msgList" array leaves the list empty.
        if (screen->requestLastId_.empty()) screen->comments_.clear();
        if (entity.is_object() && entity.contains("msgList") && entity["msgList"].is_array()) {
          for (const auto& record : entity["msgList"]) screen->comments_.push_back(base::makeJsonRef(record));
        }
        screen->tableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->endHeaderFreshing(*screen->tableView_);
        screen->endFooterFreshing(*screen->tableView_);
        screen->errorfriendlyLoadingText();
        screen->showErrorMsg(error);
      },
      "");
}

void ChannelCommentListViewController::headerRefreshing() {
  requestLastId_.clear();
  requestCommentlList();
}

void ChannelCommentListViewController::baseViewReloadData() { headerRefreshing(); }

// Continues after the last record shown; with an empty list this becomes a first-page request.
void ChannelCommentListViewController::footerRefreshing() {
  requestLastId_ = comments_.empty() ? std::string() : GameCommon::fieldText(*comments_.back(), "id");
  requestCommentlList();
}

// ---- Sending ----

base::Json ChannelCommentListViewController::createCommentUser() const {
  const base::Json record = DataStoreManager::getUserInfoFromDbByUserid(commentListMyUserId());
  base::Json user = base::Json::object();
  for (const char* key : {"nickname", "img", "superstar", "userid", "alias", "gender", "state"})
    user[key] = GameCommon::fieldText(record, key);
  return user;
}

// Shows the comment at the top of the list first and then sends it. The record carries a local
// uuid as its id until the reply brings the server's, and the same reference goes into both the
// list and the request handlers.
void ChannelCommentListViewController::okButtonClick() {
  hideKeyView();
  const std::string text = textView_->text();
  if (GameCommon::isEmtity(text)) {
    showAlertViewWithTitle("提示", "请输入评论内容", "确定");
    return;
  }
  auto record = base::makeJsonRef(base::Json{{"body", text},
                                             {"commentUser", createCommentUser()},
                                             {"id", GameCommon::shareGameCommon().uuid()},
                                             {"createDate", GameCommon::getCurrentTime()}});
  base::Json params{{"contentId", contentId}};
  // A non-empty placeholder is what marks the text as a reply. didSelectRow sets it together with
  // replyComment_, and commitComment clears both.
  if (!textView_->placeholder().empty()) {
    // The reply goes to the comment whose author the prompt names.
    const base::Json target = replyComment_ ? commentListUser(*replyComment_) : base::Json::object();
    (*record)["destUser"] = target;
    params["toUserId"] = GameCommon::fieldText(target, "userid");
  }
  params["body"] = text;
  // Inserting at the front moves every other record down by one index, so the reload is needed to
  // give the rows their new tags.
  comments_.insert(comments_.begin(), record);
  tableView_->reloadData();
  commitComment(record, params);
}

// Sends a comment whose row is already in comments_, then empties the input and the reply state
// without waiting for the answer. The handlers hold the record itself, not its index, since the
// list may change before the reply comes.
void ChannelCommentListViewController::commitComment(const base::JsonRef& record, const base::Json& params) {
  auto weak = weakComments();
  const std::string text = GameCommon::fieldText(params, "body");
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kChannelContent766,
      [weak, record](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // A reply that isn't an object ends here: the row stays under its local id and no
        // notification is posted.
        if (!entity.is_object()) return;
        (*record)["id"] = GameCommon::fieldText(entity, "id");
        screen->tableView_->reloadData();
        base::Json added = entity;
        // Observers need the item's id to know whose comment was added, so it is filled in when
        // the reply lacks it.
        if (GameCommon::isEmtity(GameCommon::fieldText(added, "contentId"))) added["contentId"] = screen->contentId;
        base::NotificationCenter::defaultCenter().post("addChannelComment", &added);
        // Queued to run after this handler has finished; the screen is locked again because it may
        // be gone by then.
        base::Queue::main().async([weak] {
          if (auto later = weak.lock()) later->showMessageWindowWithContent("评论成功", 0);
        });
      },
      [weak, record, text](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // The comment was not posted: its row goes, and its text comes back to the input.
        auto& list = screen->comments_;
        // The entries are compared as references, so another comment with the same text is not
        // removed.
        list.erase(std::remove(list.begin(), list.end(), record), list.end());
        screen->tableView_->reloadData();
        // The text comes back only into an empty input, so words typed in the meantime are not
        // overwritten.
        if (screen->textView_->text().empty()) screen->textView_->setText(text);
        screen->showErrorMsg(error);
      },
      className());
  // The text is already in params and in the handlers' copy, so clearing the input loses nothing.
  // Placeholder and replyComment_ go together, or the next comment would be sent as a reply.
  textView_->resignFirstResponder();
  textView_->setText("");
  textView_->setPlaceholder("");
  replyComment_ = nullptr;
}

// ---- Deleting ----

void ChannelCommentListViewController::commentOnLongClick(ChannelCommentListCell& cell) {
  const int64_t index = cell.tag();
  if (index < 0 || index >= static_cast<int64_t>(comments_.size())) return;
  const std::string me = commentListMyUserId();
  const std::string author = GameCommon::fieldText(commentListUser(*comments_[static_cast<size_t>(index)]), "userid");
  // The test for an empty id comes first: with no stored user, an author without an id would
  // otherwise compare equal.
  if (me.empty() || (contentUserId != me && author != me)) return;
  operationIndex_ = index;
  auto& menu = ui::MenuController::shared();
  menu.setMenuItems({ui::MenuItem{"删除", [this] { deleteAction(); }}});
  const ui::Rect frame = cell.commentLabel()->frame();
  // The target starts halfway down the text: for a label at y 29 and 32 high it starts at 45. The
  // label's frame is in its superview's coordinates, so the superview is passed along with it.
  menu.setTargetRect(ui::Rect::make(frame.x(), frame.y() + frame.height() / 2, frame.width(), frame.height()),
                     cell.commentLabel()->superview());
  menu.setMenuVisible(true, true);
}

void ChannelCommentListViewController::deleteAction() {
  if (operationIndex_ < 0 || operationIndex_ >= static_cast<int64_t>(comments_.size())) return;
  // Held as a reference, so the reply handler removes this very comment even if rows were added or
  // removed while the request ran.
  const base::JsonRef record = comments_[static_cast<size_t>(operationIndex_)];
  auto weak = weakComments();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"commentId", GameCommon::fieldText(*record, "id")}},
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kChannelContent782,
      [weak, record](const io::HttpOperationRef&, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        auto& list = screen->comments_;
        // Searched for again by reference, because the index from the time of the tap may no
        // longer fit. After a refresh the record may not be in the list at all, and then no row is
        // deleted.
        const auto found = std::find(list.begin(), list.end(), record);
        if (found != list.end()) {
          const int64_t row = found - list.begin();
          // Erased before deleteRows, because numberOfRows answers from comments_ and has to
          // report the smaller count by then.
          list.erase(found);
          screen->tableView_->deleteRows({ui::IndexPath::forRow(row, 0)}, ui::TableViewRowAnimation::Automatic);
        }
        // The rows below the deleted one carry tags one too high; reloading sends them through
        // cellForRow, which sets the tags anew.
        screen->tableView_->reloadData();
        // The item's screens find it by its id.
        base::Json removed = *record;
        removed["contentId"] = screen->contentId;
        base::NotificationCenter::defaultCenter().post("deleteChannelComment", &removed);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}

// ---- Rows ----

double ChannelCommentListViewController::rowHeight(const std::string& body) {
  // One label is kept for all measuring instead of one for each row. Its font and line setting
  // match the cell's text label, and a change to one has to be made to the other; link detection
  // is off because only the height is wanted.
  static const std::shared_ptr<ui::LinkTextLabel> measure = [] {
    auto label = std::make_shared<ui::LinkTextLabel>();
    label->setFont(ui::Font::systemFont(13));
    label->setNumberOfLines(0);
    label->setDetectsLinks(false);
    label->setDetectsPhoneNumbers(false);
    label->setDetectsEmails(false);
    return label;
  }();
  measure->setText(UILabelPBEmojiLabel::getStr(body));
  const double W = ui::Screen::main().bounds().width();
  // W - 80 is the width the cell gives its text, so the lines break at the same places.
  return rowHeightForTextHeight(measure->sizeThatFits(ui::Size{W - 80, ui::TextLayout::kUnlimited}).height);
}

// Mirrors the cell's layout: the text starts at 29, and the separator lies 10 points under it, or
// at 60 for short text, and is 0.5 high. Text 16 high gives 45, so the row is 60.5; text 32 high
// gives 61, so it is 71.5. At exactly 50 both branches give 60.5.
double ChannelCommentListViewController::rowHeightForTextHeight(double textHeight) {
  const double y = textHeight + 29;
  return y > 50 ? y + 10.5 : 60.5;
}

int64_t ChannelCommentListViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(comments_.size());
}

double ChannelCommentListViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(comments_.size())) return 0;
  // The row is measured on what it shows: a reply's "回复 name:" may add a line to its text.
  return rowHeight(ChannelCommentListCell::commentText(*comments_[static_cast<size_t>(indexPath.row)]));
}

std::shared_ptr<ui::TableViewCell> ChannelCommentListViewController::cellForRow(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ChannelCommentListCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) cell = std::make_shared<ChannelCommentListCell>(ui::TableViewCellStyle::Default, "CELL");
  cell->delegate = this;
  // The long press and head taps find their record through this tag, so it has to be set anew
  // whenever a cell is reused.
  cell->setTag(indexPath.row);
  if (indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(comments_.size()))
    cell->setContentMessage(*comments_[static_cast<size_t>(indexPath.row)]);
  return cell;
}

// Opens the input and, for another user's comment, makes it the reply target. A comment of one's
// own, or one without an author id, sets no target.
void ChannelCommentListViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  operationIndex_ = indexPath.row;
  textView_->becomeFirstResponder();
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(comments_.size())) return;
  const base::JsonRef record = comments_[static_cast<size_t>(indexPath.row)];
  const base::Json user = commentListUser(*record);
  const std::string userId = GameCommon::fieldText(user, "userid");
  if (userId.empty() || base::integerValue(userId) == base::integerValue(commentListMyUserId())) return;
  // The record is kept, not its index, so the reply still goes to the right author if the list
  // shifts while the user types.
  replyComment_ = record;
  const std::string alias = GameCommon::fieldText(user, "alias");
  // The prompt begins with "回复 ", so it is never empty even when the name is, and okButtonClick
  // can rely on it as the sign of a reply.
  textView_->setPlaceholder("回复 " + (GameCommon::isEmtity(alias) ? GameCommon::fieldText(user, "nickname") : alias) + "：");
}

void ChannelCommentListViewController::userHeadOnClick(ChannelCommentListCell& cell) {
  if (cell.tag() < 0 || cell.tag() >= static_cast<int64_t>(comments_.size())) return;
  actionToUerInfo(GameCommon::fieldText(commentListUser(*comments_[static_cast<size_t>(cell.tag())]), "userid"),
                  "ChannelCommentListViewController");
}

void ChannelCommentListViewController::scrollViewWillBeginDragging(ui::ScrollView&) { hideKeyView(); }

// ---- Input and keyboards ----

void ChannelCommentListViewController::selectedEmoji(const std::string& text) {
  textView_->setText(EmojiView::textBySelectingEmoji(textView_->text(), text));
}

void ChannelCommentListViewController::deleteEmojiStr() {
  if (textView_->text().empty()) return;
  textView_->setText(EmojiView::textByDeletingEmoji(textView_->text()));
}

void ChannelCommentListViewController::emojiSendBtnDo() { okButtonClick(); }

// The return key sends; false keeps it from also entering a line break.
bool ChannelCommentListViewController::growingTextViewShouldReturn(ui::GrowingTextView&) {
  okButtonClick();
  return false;
}

// Grows the bar upward with its bottom edge in place. When the text goes from 36 to 52 high, diff
// is -16, so the bar moves up by 16 and becomes 16 taller.
void ChannelCommentListViewController::willChangeHeight(ui::GrowingTextView& view, double height) {
  const double diff = view.frame().height() - height;
  ui::Rect frame = inPutView_->frame();
  inPutView_->setFrame(ui::Rect::make(frame.x(), frame.y() + diff, frame.width(), frame.height() - diff));
}

// Made once, on first use, hidden and just below the screen's lower edge, from where
// showEmojiScrollView slides it in.
void ChannelCommentListViewController::makeEmojiView() {
  if (theEmojiView_) return;
  const ui::Size screen = ui::Screen::main().bounds().size;
  theEmojiView_ = EmojiView::initWithFrame(ui::Rect::make(0, screen.height, screen.width, kEmojiHeight), true);
  theEmojiView_->setDelegate(this);
  theEmojiView_->setHidden(true);
  view()->addSubview(theEmojiView_);
}

// commentInputType 1 means the emoji panel is open, so the button goes back to the keyboard; with
// 0 it opens the panel, whether or not the keyboard is up.
void ChannelCommentListViewController::emojiBtnClicked() {
  emojiBtn_->setSelected(!emojiBtn_->isSelected());
  if (commentInputType == 1)
    showKeyboardView();
  else
    showEmojiScrollView();
}

void ChannelCommentListViewController::showEmojiScrollView() {
  commentInputType = 1;
  // The keyboard is dismissed before the bar is moved. Its hide notification sends the bar to the
  // bottom, and the move at the end of this method has to come after that.
  textView_->resignFirstResponder();
  makeEmojiView();
  theEmojiView_->setHidden(false);
  const ui::Size screen = ui::Screen::main().bounds().size;
  auto emoji = theEmojiView_;
  ui::View::animate(kMoveDuration, [emoji, screen] {
    emoji->setFrame(ui::Rect::make(0, screen.height - kEmojiHeight, screen.width, kEmojiHeight));
  });
  autoMovekeyBoard(kEmojiHeight);
}

// hideEmoji lets the bar down, and the keyboard's own notification then raises it to the
// keyboard's height.
void ChannelCommentListViewController::showKeyboardView() {
  commentInputType = 0;
  hideEmoji();
  textView_->becomeFirstResponder();
}

// Does nothing when the panel isn't showing, so a bar raised by the keyboard isn't lowered from
// here. The panel is hidden only when the slide has ended, or it would vanish before moving.
void ChannelCommentListViewController::hideEmoji() {
  if (!theEmojiView_ || theEmojiView_->isHidden()) return;
  emojiBtn_->setSelected(false);
  const ui::Size screen = ui::Screen::main().bounds().size;
  auto emoji = theEmojiView_;
  ui::View::animate(
      kMoveDuration, [emoji, screen] { emoji->setFrame(ui::Rect::make(0, screen.height, screen.width, kEmojiHeight)); },
      [emoji](bool) { emoji->setHidden(true); });
  autoMovekeyBoard(0);
}

// Closes whichever input is open. Sending a comment and dragging the list both come through here.
void ChannelCommentListViewController::hideKeyView() {
  commentInputType = 0;
  hideEmoji();
  textView_->resignFirstResponder();
}

// Puts the bar's lower edge offset points above the bottom of the screen. With H 568, a bar 44
// high and an offset of 253, y is 568 - 297 = 271. The bar's current height is used, so one that
// has grown with its text is placed correctly too.
void ChannelCommentListViewController::autoMovekeyBoard(double offset) {
  const double H = ui::Screen::main().bounds().height();
  auto bar = inPutView_;
  ui::View::animate(kMoveDuration, [bar, H, offset] {
    const ui::Rect frame = bar->frame();
    bar->setFrame(ui::Rect::make(frame.x(), H - (frame.height() + offset), frame.width(), frame.height()));
  });
}

// Only while the screen is on screen: the keyboard of a screen covering it is not its own.
void ChannelCommentListViewController::keyboardWillShow(double height) {
  if (!isOnScreen()) return;
  // The panel is hidden directly and not through hideEmoji, which would also send the bar to the
  // bottom while the keyboard is raising it.
  if (theEmojiView_) theEmojiView_->setHidden(true);
  commentInputType = 0;
  emojiBtn_->setSelected(false);
  autoMovekeyBoard(height);
}

void ChannelCommentListViewController::keyboardWillHide() {
  if (isOnScreen()) autoMovekeyBoard(0);
}
