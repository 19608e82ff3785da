/*
 * Runs what a user can do on a feed list: comment, answer, like, copy, forward, delete, and open
 * the pages behind a row. Rows, their heights, the table and the network state come from the
 * feed's own hooks, while kind_ holds what differs between feeds. A comment or like changes the
 * rows at once, then goes to the server or the offline store, and a refusal takes the change back.
 * Successful steps are announced through CirclePostChange, and takePostChange applies the
 * announcements of other feeds. Ids are captured when an action starts, because rows can move
 * before the answer comes.
 */
#include "feed/interactions/FeedInteractions.h"

#include <algorithm>
#include <cstdlib>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "feed/FriendsForZanMeController.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/ReplyViewController.h"
#include "feed/interactions/CirclePostChange.h"
#include "feed/TopicInfoListController.h"
#include "feed/base/BaseDynamicCommon.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/cells/CommentTableView.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/LinkTextLabel.h"
#include "ui/MenuController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/Touch.h"
#include "ui/ScrollView.h"
#include "feed/views/CommentCell.h"

namespace {

using Json = base::Json;

// The integer value of a text as the rows' counters and ids are read ("" and words read 0).
int64_t interactionInt(const std::string& text) { return std::atoll(text.c_str()); }

// Accepts one leading sign and then digits alone, so "-12" and "+7" pass while "1.5" and "12a" do
// not. interactionInt would read "12a" as 12, which is why sameRowId asks here first.
bool interactionIsNumber(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // Covers the empty text and a lone sign, which have no digits to read.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The comment text as it is sent: trimmed, and every line break inside taken out.
std::string interactionCommentText(const std::string& typed) {
  std::string text = GameCommon::getNewStringWithId(typed);
  // The breaks are dropped without a space in their place, so "ab\ncd" goes out as "abcd".
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

// Takes the elements the test picks out of a list; how many went.
template <class Pick>
int64_t interactionRemoveIf(Json& list, Pick pick) {
  if (!list.is_array()) return 0;
  int64_t removed = 0;
  for (auto it = list.begin(); it != list.end();) {
    if (pick(*it)) {
      // Erasing hands back the iterator to the following element, so the step forward belongs to
      // the other branch alone. With three elements and the middle one picked, the loop ends with
      // two left and returns 1.
      it = list.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

// The fields a like changes, kept to put a row back when the server did not take the like.
Json interactionLikeFields(const Json& row) {
  // A field the row lacks is left out of the copy, so that the undo in postZanWithMsgId can tell a
  // missing field from one with a value and take it away again.
  Json fields = Json::object();
  for (const char* key : {"isZan", "zanNum", "zanList", "cellHieght"})
    if (row.is_object() && row.contains(key)) fields[key] = row[key];
  return fields;
}

}  // namespace

FeedInteractions::FeedInteractions(FeedKind kind) : kind_(std::move(kind)) {}

// Both views are shared and may outlive this object, so they must let go of the plain pointer to
// it that they hold as their delegate.
FeedInteractions::~FeedInteractions() {
  if (textView) textView->setDelegate(nullptr);
  if (theEmojiView_) theEmojiView_->setDelegate(nullptr);
}

// Compares ids by value when both are whole numbers, so "7", "07" and "+7" name the same row, and
// as exact text otherwise. Two blank ids do not match, or rows without an id would all be taken
// for one another.
bool FeedInteractions::sameRowId(const std::string& a, const std::string& b) {
  if (GameCommon::isEmtity(a) || GameCommon::isEmtity(b)) return false;
  if (interactionIsNumber(a) && interactionIsNumber(b)) return interactionInt(a) == interactionInt(b);
  return a == b;
}

// A cell's tag is its row index plus 100: tag 103 gives row 3, and a tag below 100 gives a
// negative index and so no row. Callers must check for null, since the list may have become
// shorter than the tag says.
base::JsonRef FeedInteractions::rowOfCell(const CircleHeadCell& cell) {
  const int64_t index = cell.tag() - 100;
  auto& rows = feedRows();
  if (index < 0 || index >= static_cast<int64_t>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(index)];
}

// One post can stand in several rows, so callers get them all. The references point at the feed's
// own rows, and what is written through them shows in the list.
std::vector<base::JsonRef> FeedInteractions::rowsWithId(const std::string& rowId) {
  std::vector<base::JsonRef> found;
  for (const auto& row : feedRows())
    if (row && sameRowId(GameCommon::fieldText(*row, "id"), rowId)) found.push_back(row);
  return found;
}

// Takes out the first row with this id and returns the index it had, or -1 when none matched.
// Returning straight after the erase also keeps the loop off the shifted indexes. takePostChange
// calls it repeatedly to clear a post listed more than once, and delCellWithMsgId uses the index
// to decide about saving.
int64_t FeedInteractions::deleteMessageFromTempData(const std::string& msgId) {
  auto& rows = feedRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] && sameRowId(GameCommon::fieldText(*rows[i], "id"), msgId)) {
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
      return static_cast<int64_t>(i);
    }
  }
  return -1;
}

void FeedInteractions::saveRowsWhenFew() {
  auto& rows = feedRows();
  // The saved copy is rewritten just while the list is shorter than kCachedRowLimit; from that
  // length on, the earlier copy stays as it is.
  if (rows.size() >= kCachedRowLimit) return;
  Json list = Json::array();
  // An empty row is saved as an empty object, so positions in the saved list match those on
  // screen.
  for (const auto& row : rows) list.push_back(row ? *row : Json::object());
  saveFeedRows(list);
}

// The height is the row's cellHieght, read after contentAnalyzer has been over the row, plus 8,
// plus 20 more when it carries a topic: 100 becomes 108, or 128 with a topic. It is also recorded
// under the row's id in feedHeights, which keyboardLocation adds up to find where a row ends.
double FeedInteractions::feedRowHeight(size_t index) {
  auto& rows = feedRows();
  if (index >= rows.size() || !rows[index]) return 0;
  Json& row = *rows[index];
  feedCommon().contentAnalyzer(row, false);
  double rowHeight = GameCommon::fieldNumber(row, "cellHieght") + 8;
  if (row.is_object() && row.contains("dynamicMsgTopic")) rowHeight += 20;
  feedHeights()[GameCommon::fieldText(row, "id")] = rowHeight;
  return rowHeight;
}

bool FeedInteractions::feedTapReceives(const ui::Touch& touch) {
  // A new touch ends the long-press selection, whatever the answer below turns out to be.
  copyIndex = -1;
  ui::View* touched = touch.view();
  // A button with an action answers for itself; one without (the clear cover over the post's text)
  // is the row's blank space.
  if (auto* button = dynamic_cast<ui::Button*>(touched);
      button != nullptr && button->hasActionsForControlEvents(ui::ControlEvents::AllTouchEvents))
    return false;
  // A touch on a scroll view itself (not on what it shows) is the list's own.
  if (dynamic_cast<ui::ScrollView*>(touched)) return false;
  // A tap on a comment row answers for itself: it opens the bar to reply, and must not find the
  // bar closed again by the same tap once the list hands the touch over.
  for (ui::View* v = touched; v != nullptr; v = v->superview())
    if (dynamic_cast<CommentTableView*>(v)) return false;
  // What is left is blank space, where the feed may take the tap for itself.
  return true;
}

double FeedInteractions::feedBarBottom() { return ui::Screen::main().size().height; }

// With bounds set it gives the host's inner height, otherwise the height of its frame.
double FeedInteractions::hostHeight(bool bounds) {
  ui::View& host = feedHost();
  return bounds ? host.bounds().height() : host.frame().height();
}

// ---- Comment bar ----

void FeedInteractions::buildcommentView() {
  // One bar serves the feed for its whole life, so further calls leave the existing one and its
  // text alone.
  if (inPutView) return;
  const double W = ui::Screen::main().size().width;
  // The bar starts with its top at the host's lower edge, out of view, until autoMovekeyBoard
  // brings it up.
  inPutView = std::make_shared<ui::View>(ui::Rect::make(0, hostHeight(false), W, kBarHeight));
  feedHost().addSubview(inPutView);

  textView = std::make_shared<ui::GrowingTextView>(ui::Rect::make(10, 4, W - 50, 29));
  textView->internalTextView()->setScrollEnabled(false);
  textView->internalTextView()->setContentInset(ui::EdgeInsets{0, 5, 0, 5});
  textView->setMinNumberOfLines(1);
  textView->setMaxNumberOfLines(6);
  textView->setReturnKeyType(ui::ReturnKeyType::Done);
  textView->setFont(ui::Font::systemFont(15));
  textView->setDelegate(this);
  textView->setAnimateHeightChange(true);
  textView->setBackgroundColor(ui::Color::clear());
  textView->internalTextView()->setBackgroundColor(ui::Color::clear());
  textView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);

  // Both pictures stretch in width and height, because willChangeHeight resizes the bar as the
  // text grows and they have to follow it.
  auto background = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, W, kBarHeight));
  if (auto image = ui::Image::named("back-img.png")) background->setImage(image->stretchable(13, 22));
  background->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  auto box = std::make_shared<ui::ImageView>(ui::Rect::make(10, 4, W - 55, 35));
  if (auto image = ui::Image::named("chatbox-img.png")) box->setImage(image->stretchable(13, 22));
  box->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  barBackground_ = background;
  boxBackground_ = box;
  // The order of adding is the stacking order: background, then box, then the text view, so the
  // pictures do not cover the text.
  inPutView->addSubview(background);
  inPutView->addSubview(box);
  inPutView->addSubview(textView);

  senderBnt = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 44, 2, 40, 40));
  senderBnt->setImage(ui::Image::named("faceUp-img"), ui::ControlState::Normal);
  senderBnt->setImage(ui::Image::named("faceDown-img"), ui::ControlState::Highlighted);
  senderBnt->setImage(ui::Image::named("keyBoardd"), ui::ControlState::Selected);
  // The button may fire after the feed is gone, so the handler holds a weak mark of the feed's
  // life and checks it before it touches this object. The callbacks further down follow the same
  // pattern.
  std::weak_ptr<void> alive = feedAlive();
  senderBnt->addTarget(
      [this, alive](ui::Control&) {
        if (alive.lock()) emojiBtnClicked();
      },
      ui::ControlEvents::TouchDown);
  inPutView->addSubview(senderBnt);
  inPutView->bringSubviewToFront(senderBnt.get());
}

// Turns the bar to a comment on the post itself. The answer mode goes off before anything else,
// because draftTarget reads it to choose between the post's id and the answered comment's id. The
// post's own draft is then put in the bar, with no hint.
void FeedInteractions::pinglunWithCircle(CircleHeadCell& cell) {
  isComeBackComment = false;
  destuserId.clear();
  const base::JsonRef row = rowOfCell(cell);
  commentMsgId = row ? GameCommon::fieldText(*row, "id") : "";
  setCacheDraft(commentMsgId, "", false);
  showKeyBoardWithComment(cell, false);
  hideOpenMenu();
}

// Turns the bar to an answer to one comment of the post. The index is checked against the row as
// it is now, and an index out of range leaves an empty comment with no author. With
// answerNeedsAuthor set, that ends the call; without it, the bar opens all the same.
void FeedInteractions::editCommentOfYouWithCircle(CircleHeadCell& cell, int64_t withIndexPath) {
  // What the bar holds stays the draft of what it was written for, before the bar turns to this post.
  addDraft();
  const base::JsonRef row = rowOfCell(cell);
  commentMsgId = row ? GameCommon::fieldText(*row, "id") : "";
  Json comment = Json::object();
  if (row && row->is_object() && row->contains("commentList") && (*row)["commentList"].is_array()) {
    const Json& list = (*row)["commentList"];
    if (withIndexPath >= 0 && withIndexPath < static_cast<int64_t>(list.size()))
      comment = list[static_cast<size_t>(withIndexPath)];
  }
  const Json commentUser = comment.is_object() && comment.contains("commentUser") ? comment["commentUser"] : Json();
  const std::string authorId = GameCommon::fieldText(commentUser, "userid");
  if ((kind_.answerNeedsAuthor && GameCommon::isEmtity(authorId)) ||
      (authorId == GameCommon::myUserId() && !authorId.empty())) {
    // Nothing to answer: the tap closes the bar as a tap elsewhere would.
    hideKeyView();
    return;
  }
  // The answer mode is set in here, so from this point draftTarget means destMsgId.
  showKeyBoardWithComment(cell, true);
  feedCommon().commentOffLineDict = comment.is_object() ? comment : Json::object();
  destMsgId = GameCommon::fieldText(comment, "id");
  destuserId = authorId;
  std::string name = GameCommon::fieldText(commentUser, "alias");
  // The alias comes first and the nickname stands in when it is blank, so a comment by a user with
  // alias "" and nickname "Lin" gives the hint "回复 Lin：".
  if (GameCommon::isEmtity(name)) name = GameCommon::fieldText(commentUser, "nickname");
  setCacheDraft(destMsgId, "回复 " + name + "：", true);
}

// Raises the keyboard, scrolls the row into view and records the mode, which draftTarget,
// updateComment and submitComments read later. Both ways of opening the bar come through here.
void FeedInteractions::showKeyBoardWithComment(CircleHeadCell& cell, bool isreply) {
  if (textView) textView->becomeFirstResponder();
  keyboardLocation(cell);
  isComeBackComment = isreply;
}

// Scrolls the table so that the row's lower edge meets the top of the comment bar. It adds up the
// recorded heights from row 0 through this row, adds the header, and takes off the space above the
// bar. The top offset S is taken off and given back, so it cancels out. With rows of 200 and 300,
// no header, a screen of 568 and a keyboard of 216, offer is 500 - (568 - 216 - kBarHeight), which
// is 148 + kBarHeight.
void FeedInteractions::keyboardLocation(CircleHeadCell& cell) {
  const int64_t tag = cell.tag();
  auto& rows = feedRows();
  const Json& heights = feedHeights();
  if (tag >= 100) {
    // The row itself is counted too, hence <=, since its lower edge is what must stay visible.
    for (int64_t r = 0; r <= tag - 100 && r < static_cast<int64_t>(rows.size()); ++r) {
      const std::string id = rows[static_cast<size_t>(r)] ? GameCommon::fieldText(*rows[static_cast<size_t>(r)], "id") : "";
      offer += GameCommon::fieldNumber(heights, id);
    }
  }
  const double S = feedTopOffset();
  offer += feedHeaderHeight() - S;
  offer -= ui::Screen::main().size().height - static_cast<double>(height) - kBarHeight - S;
  ui::TableView& table = feedTable();
  table.scrollRectToVisible(ui::Rect::make(0, offer, table.frame().width(), table.frame().height()), true);
  // The sum is gathered in a member with +=, so it goes back to 0 here or the next call would
  // start from this one's result.
  offer = 0;
}

// Drafts are kept per target: an answer's under the comment it answers, a plain comment's under
// the post. The result changes with the mode and the ids, so code that needs the target later must
// take it before those change, as submitComments does.
std::string FeedInteractions::draftTarget() const { return isComeBackComment ? destMsgId : commentMsgId; }

// Fills the bar from the draft kept for this target. A draft wins over the hint: the hint naming
// the answered user appears when an answer has no draft, and in the other cases it is cleared, so
// that one from an earlier target does not stay behind.
void FeedInteractions::setCacheDraft(const std::string& targetId, const std::string& placeholderText, bool isreply) {
  if (!textView) return;
  const std::string draft = CacheDraftManager::singleton().getDraftCache(Json(targetId), CacheDraftManager::tagOf(typeid(*this)));
  if (isreply && draft.empty()) {
    textView->setPlaceholderColor(ui::Color::lightGray());
    textView->setPlaceholder(placeholderText);
    textView->setText("");
  } else {
    textView->setPlaceholder("");
    textView->setText(draft);
  }
}

// Stores the bar's present text under draftTarget and this object's type. It must run before the
// ids or the mode turn to another target, or the words would be filed under the wrong one.
void FeedInteractions::addDraft() {
  if (!textView) return;
  CacheDraftManager::singleton().addDraftCache(Json(draftTarget()), textView->text(),
                                               CacheDraftManager::tagOf(typeid(*this)));
}

// Empties the bar and drops the stored draft of the current target. It needs the ids still in
// place, which is why updateComment clears them after posting.
void FeedInteractions::removeDraft() {
  if (textView) {
    textView->setText("");
    textView->setPlaceholder("");
  }
  CacheDraftManager::singleton().removeDraftCache(Json(draftTarget()), CacheDraftManager::tagOf(typeid(*this)));
}

// Makes the panel on first use and returns the same one afterwards. It does not add the panel to
// the host; emojiBtnClicked does that.
const std::shared_ptr<EmojiView>& FeedInteractions::theEmojiView() {
  if (!theEmojiView_) {
    const double W = ui::Screen::main().size().width;
    theEmojiView_ = EmojiView::initWithFrame(ui::Rect::make(0, hostHeight(false) - kEmojiPanelHeight, W, kEmojiPanelHeight), true);
    theEmojiView_->setDelegate(this);
  }
  return theEmojiView_;
}

void FeedInteractions::emojiBtnClicked() {
  if (!theEmojiView_) {
    theEmojiView();
    // The panel's first frame is already its open position, so it stays hidden until
    // showEmojiScrollView reveals it.
    theEmojiView_->setHidden(true);
    feedHost().addSubview(theEmojiView_);
  }
  if (senderBnt) senderBnt->setSelected(!senderBnt->isSelected());
  keyViewIsShow = true;
  // commentInputType is 1 while the emoji panel is up and 0 for the keyboard. The two branches
  // shift the table by opposite amounts, the difference between panel height and last keyboard
  // height, so switching there and back adds up to zero as long as the keyboard height stays the
  // same.
  if (commentInputType == 1) {
    shiftFeedTable(kEmojiPanelHeight - static_cast<double>(height));
    showKeyboardView();
  } else {
    shiftFeedTable(static_cast<double>(height) - kEmojiPanelHeight);
    showEmojiScrollView();
  }
}

void FeedInteractions::showEmojiScrollView() {
  commentInputType = 1;
  // The keyboard goes before the bar is placed, because feedKeyboardWillHide sends the bar below
  // the bottom edge. The move to kEmojiPanelHeight further down then sets its final place, on top
  // of the panel.
  if (textView) textView->resignFirstResponder();
  const double W = ui::Screen::main().size().width;
  const double top = hostHeight(false) - kEmojiPanelHeight;
  auto panel = theEmojiView();
  panel->setHidden(false);
  ui::View::animate(0.3, [this, panel, W, top] {
    panel->setFrame(ui::Rect::make(0, top, W, kEmojiPanelHeight));
    autoMovekeyBoard(kEmojiPanelHeight);
  });
}

// Goes back from the panel to the keyboard. The bar is not moved here: feedKeyboardDidShow places
// it once the keyboard's height is known.
void FeedInteractions::showKeyboardView() {
  commentInputType = 0;
  if (textView) textView->internalTextView()->becomeFirstResponder();
  if (!theEmojiView_) return;
  auto panel = theEmojiView_;
  const double W = ui::Screen::main().size().width;
  const double bottom = hostHeight(true);
  // The panel slides below the host first and is hidden in the completion step, since hiding it
  // earlier would cut the slide short.
  ui::View::animate(
      0.3, [panel, W, bottom] { panel->setFrame(ui::Rect::make(0, bottom, W, kEmojiPanelHeight)); },
      [panel](bool) { panel->setHidden(true); });
}

// The new text is worked out from the whole present text and the chosen emoji, then set as a
// whole.
void FeedInteractions::selectedEmoji(const std::string& text) {
  if (!textView) return;
  textView->setText(EmojiView::textBySelectingEmoji(textView->text(), text));
}

void FeedInteractions::deleteEmojiStr() {
  if (!textView || textView->text().empty()) return;
  textView->setText(EmojiView::textByDeletingEmoji(textView->text()));
}

void FeedInteractions::emojiSendBtnDo() { updateComment(); }

// Keeps the bar's lower edge where it is while the text view changes height. Growing from 29 to 47
// gives d = -18, so the bar's top moves up by 18 and its height grows by 18; shrinking does the
// reverse.
void FeedInteractions::willChangeHeight(ui::GrowingTextView& view, double newHeight) {
  if (!inPutView) return;
  const double d = view.frame().height() - newHeight;
  ui::Rect frame = inPutView->frame();
  frame.origin.y += d;
  frame.size.height -= d;
  inPutView->setFrame(frame);
}

// The return key sends; the line break stays out of the input.
bool FeedInteractions::growingTextViewShouldReturn(ui::GrowingTextView&) {
  updateComment();
  return false;
}

// The keyboard takes over from the panel whichever way it came up, so panel, input type and button
// are all set back to the keyboard state before the bar is moved.
void FeedInteractions::feedKeyboardDidShow(const base::Notification& notification) {
  keyViewIsShow = true;
  ui::MenuController::shared().setMenuItems({});
  if (theEmojiView_) theEmojiView_->setHidden(true);
  commentInputType = 0;
  if (senderBnt) senderBnt->setSelected(false);
  const double k = keyboardHeightOf(notification);
  autoMovekeyBoard(k);
  // The last real height is kept for keyboardLocation and emojiBtnClicked, which may run while no
  // keyboard is up. A notice without a height gives 0 and leaves the earlier value in place.
  if (k > 0) height = static_cast<int64_t>(k);
}

double FeedInteractions::keyboardHeightOf(const base::Notification& notification) {
  const Json& info = notification.userInfo;
  if (!info.is_object() || !info.contains("frameEnd")) return 0;
  return GameCommon::fieldNumber(info["frameEnd"], "height");
}

// The text is saved on every hiding of the keyboard, so leaving the input does not lose it. Moving
// by minus the bar's own height puts its top exactly at the bottom edge, out of sight.
void FeedInteractions::feedKeyboardWillHide(const base::Notification&) {
  keyViewIsShow = false;
  addDraft();
  if (inPutView) autoMovekeyBoard(-inPutView->frame().height());
}

// Places the bar so that v points lie between its lower edge and the feed's bottom. With a bottom
// of 568, a bar 44 high and v = 216, the top goes to 568 - (44 + 216) = 308. With v = -44 the top
// lands on 568 and the bar is gone from view. The height is read inside the animation, so a bar
// grown by several text lines is placed correctly.
void FeedInteractions::autoMovekeyBoard(double v) {
  if (!inPutView) return;
  auto bar = inPutView;
  const double bottom = feedBarBottom();
  ui::View::animate(0.3, [bar, v, bottom] {
    ui::Rect frame = bar->frame();
    frame.origin.y = bottom - (frame.height() + v);
    bar->setFrame(frame);
  });
}

// Closes whichever input is open and any open row menu, saving the text first if the bar was in
// use. The panel has to be taken down by hand, as no keyboard notice comes for it, while giving up
// the keyboard leaves the moving of the bar to feedKeyboardWillHide.
void FeedInteractions::hideKeyView() {
  // Taken at the start, because both the draft and the way of closing depend on the state before
  // anything is changed.
  const bool panelShown = theEmojiView_ && !theEmojiView_->isHidden();
  if ((textView && textView->isFirstResponder()) || panelShown) addDraft();
  keyViewIsShow = false;
  hideOpenMenu();
  if (panelShown) {
    auto panel = theEmojiView_;
    const double W = ui::Screen::main().size().width;
    const double bottom = hostHeight(true);
    ui::View::animate(
        0.3, [panel, W, bottom] { panel->setFrame(ui::Rect::make(0, bottom, W, kEmojiPanelHeight)); },
        [panel](bool) { panel->setHidden(true); });
    if (inPutView) autoMovekeyBoard(-inPutView->frame().height());
    commentInputType = 0;
    if (senderBnt) senderBnt->setSelected(false);
    return;
  }
  if (textView && textView->isFirstResponder()) {
    textView->resignFirstResponder();
  } else if (ui::Keyboard::shared().firstResponder()) {
    // Whatever else holds the keyboard on the feed gives it up too.
    ui::Keyboard::shared().endEditing(feedHost(), false);
  }
}

// ---- Comments ----

void FeedInteractions::updateComment() {
  if (!textView) return;
  const std::string text = interactionCommentText(textView->text());
  // The test runs on the cleaned text, so a comment of spaces or line breaks alone is not sent and
  // the bar stays open.
  if (GameCommon::isEmtity(text)) {
    if (!kind_.blankCommentText.empty()) feedToastAt(kind_.blankCommentText);
    return;
  }
  hideKeyView();
  // An answer is one in the bar's answer mode, also when its words came back from a draft and the
  // hint naming the answered user is gone: the server takes it as an answer all the same.
  const bool isReply = isComeBackComment;
  Json echo = feedCommon().createCommentInfo(text, isReply);
  updateCommentInfo(commentMsgId, echo);
  saveRowsWhenFew();
  feedTable().reloadData();
  const std::string uuid = GameCommon::fieldText(echo, "uuid");
  postCommentWithMsgId(commentMsgId, destuserId, destMsgId, text, uuid);
  commentMsgId.clear();
  destuserId.clear();
  destMsgId.clear();
}

// Puts the comment at the front of each row showing the post, making the list if there is none,
// and raises the count, so "9" becomes "10". The row is analysed again afterwards, when list and
// count are both new. takePostChange uses it too, for comments made on other screens.
void FeedInteractions::updateCommentInfo(const std::string& rowId, const Json& echo) {
  for (const auto& row : rowsWithId(rowId)) {
    Json& list = (*row)["commentList"];
    if (!list.is_array()) list = Json::array();
    list.insert(list.begin(), echo);
    (*row)["commentNum"] = std::to_string(interactionInt(GameCommon::fieldText(*row, "commentNum")) + 1);
    feedCommon().contentAnalyzer(*row, true);
  }
}

void FeedInteractions::postCommentWithMsgId(const std::string& msgId, const std::string& destUserid,
                                            const std::string& destCommentId, const std::string& comment,
                                            const std::string& uuid) {
  if (feedReachable()) {
    // The request is built before the draft is removed, because submitComments reads the typed
    // text from the bar and removeDraft empties it.
    submitComments(msgId, destUserid, destCommentId, comment, uuid);
    removeDraft();
    if (textView) textView->resignFirstResponder();
    return;
  }
  // Kept for the offline sender; the echo keeps its empty id.
  if (!kind_.offlineCommentStaysDraft) removeDraft();
  Json record{{"msgId", msgId},
              {"uuid", uuid},
              {"comments", comment},
              {"destCommentId", destCommentId},
              {"destUserid", destUserid}};
  if (!kind_.offlineType.empty()) record["type"] = kind_.offlineType;
  auto queue = base::Queue::createSerial("com.lunaro.game.liveLineZan");
  // The job holds its own copy of the record and of the queue handle, so neither depends on this
  // call still running.
  queue->async([record, queue] { DataStoreManager::saveCommentsWithDic(record); });
  feedNotice("评论成功", 0);
}

// Sends the comment and settles its echo when the answer comes. The names of the parameters come
// from kind_, and the answered comment is added just in answer mode. On success the echo gets its
// id and the comment is announced; on refusal the echo is removed, the count goes down and the
// words return to the drafts.
void FeedInteractions::submitComments(const std::string& msgId, const std::string& destUserid,
                                      const std::string& destCommentId, const std::string& comment,
                                      const std::string& uuid) {
  if (GameCommon::isEmtity(msgId)) return;
  Json params = Json::object();
  params[kind_.rowKey] = msgId;
  if (isComeBackComment) {
    if (kind_.replyNamesUser) params["destUserid"] = destUserid;
    params["destCommentId"] = destCommentId;
  }
  params[kind_.commentKey] = comment;
  if (kind_.sendsUserId) params["userid"] = GameCommon::myUserId();
  // What the user typed comes back as the draft of its target when the server refuses it.
  const std::string target = draftTarget();
  const std::string typed = textView ? textView->text() : comment;
  const std::string tag = CacheDraftManager::tagOf(typeid(*this));
  std::weak_ptr<void> alive = feedAlive();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, kind_.addCommentCode,
      [this, alive, msgId, uuid](const io::HttpOperationRef&, const Json& entity) {
        if (!alive.lock()) return;
        if (entity.is_object()) {
          // The id has to be written into the echo before the announcement, because
          // announceComment sends the echo as it stands in the row.
          addCommentsToArray(msgId, uuid, entity);
          announceComment(msgId, uuid);
        }
        feedNotice("评论成功", 0);
      },
      [this, alive, msgId, uuid, target, typed, tag](const io::HttpOperationRef&, const Json& failure) {
        if (!alive.lock()) return;
        // The echo leaves and the count goes back.
        for (const auto& row : rowsWithId(msgId)) {
          Json& list = (*row)["commentList"];
          if (!list.is_array()) continue;
          const int64_t removed = interactionRemoveIf(
              list, [&](const Json& c) { return c.is_object() && c.contains("uuid") && GameCommon::fieldText(c, "uuid") == uuid; });
          // A row whose echo is no longer there keeps its count, as nothing was taken from it.
          // Elsewhere the count falls by the number removed and stops at 0.
          if (removed == 0) continue;
          (*row)["commentNum"] = std::to_string(std::max<int64_t>(0, interactionInt(GameCommon::fieldText(*row, "commentNum")) - removed));
          feedCommon().contentAnalyzer(*row, true);
        }
        saveRowsWhenFew();
        feedTable().reloadData();
        CacheDraftManager::singleton().addDraftCache(Json(target), typed, tag);
        feedError(failure, kind_.networkErrorText);
      },
      feedOwner());
}

// Gives the echo the id from the server's answer. The uuid is what finds it, as an echo has no id
// of its own until now. From here on the comment can be answered or deleted by its id like the
// others.
void FeedInteractions::addCommentsToArray(const std::string& rowId, const std::string& uuid, const Json& commentsDic) {
  const std::string id = GameCommon::fieldText(commentsDic, "id");
  for (const auto& row : rowsWithId(rowId)) {
    Json& list = (*row)["commentList"];
    if (!list.is_array()) continue;
    for (auto& comment : list)
      if (comment.is_object() && comment.contains("uuid") && GameCommon::fieldText(comment, "uuid") == uuid)
        comment["id"] = id;
  }
  feedTable().reloadData();
}

// Takes one deleted comment out of the rows. The post is found by its id when there is one,
// otherwise by the row index in indexRow. Comment ids are compared as exact text, unlike post ids.
void FeedInteractions::reloadCommentLabel(const Json& userInfo) {
  const std::string postId = GameCommon::fieldText(userInfo, "messageid");
  const std::string commentId = GameCommon::fieldText(userInfo, "commentId");
  // Echoes waiting for the server have an empty id, and a blank commentId would match and remove
  // them.
  if (GameCommon::isEmtity(commentId)) return;
  std::vector<base::JsonRef> rows;
  if (!GameCommon::isEmtity(postId)) {
    rows = rowsWithId(postId);
  } else {
    const int64_t index = interactionInt(GameCommon::fieldText(userInfo, "indexRow"));
    auto& all = feedRows();
    if (index >= 0 && index < static_cast<int64_t>(all.size())) rows.push_back(all[static_cast<size_t>(index)]);
  }
  bool changed = false;
  for (const auto& row : rows) {
    if (!row || !row->is_object()) continue;
    Json& list = (*row)["commentList"];
    if (!list.is_array()) continue;
    const int64_t removed = interactionRemoveIf(list, [&](const Json& c) { return GameCommon::fieldText(c, "id") == commentId; });
    if (removed == 0) continue;
    (*row)["commentNum"] = std::to_string(std::max<int64_t>(0, interactionInt(GameCommon::fieldText(*row, "commentNum")) - removed));
    feedCommon().contentAnalyzer(*row, true);
    changed = true;
  }
  // The table is reloaded once after the loop, and not at all when no row held the comment.
  if (changed) feedTable().reloadData();
}

// Tells the other feeds about a comment the server has taken. It looks the comment up by uuid in
// the first row that has it and returns after one notice, although the post may stand in several
// rows.
void FeedInteractions::announceComment(const std::string& rowId, const std::string& uuid) {
  if (kind_.pigPage) return;
  for (const auto& row : rowsWithId(rowId)) {
    const Json& list = (*row)["commentList"];
    if (!list.is_array()) continue;
    for (const auto& comment : list) {
      if (!comment.is_object() || !comment.contains("uuid") || GameCommon::fieldText(comment, "uuid") != uuid) continue;
      Json told = comment;
      // The uuid serves to match this feed's echo with its answer, so it is taken out of the copy
      // that is sent; the row keeps it.
      told.erase("uuid");
      CirclePostChange::comment(this, rowId, told);
      return;
    }
  }
}

// Applies a change announced by another feed. It goes through toZan, notZan, updateCommentInfo and
// reloadCommentLabel, none of which announces anything, so a change is not passed back and forth
// between feeds. Posts this feed does not show are left at the early return.
void FeedInteractions::takePostChange(const base::Notification& notification) {
  // The judgement feed's rows are no circle posts; a feed's own news is in its rows already.
  if (kind_.pigPage || notification.object == static_cast<const void*>(this)) return;
  const Json& change = notification.userInfo;
  const std::string postId = GameCommon::fieldText(change, "id");
  const auto rows = rowsWithId(postId);
  if (rows.empty()) return;
  if (GameCommon::fieldText(change, "deleted") == "1") {
    // Every row of the post leaves (the first shown one at each call).
    for (size_t i = 0; i < rows.size(); ++i)
      if (deleteMessageFromTempData(postId) < 0) break;
    feedTable().reloadData();
    saveRowsWhenFew();
    return;
  }
  const Json& shown = *rows.front();
  if (const std::string isZan = GameCommon::fieldText(change, "isZan"); !GameCommon::isEmtity(isZan)) {
    const bool liked = std::atoll(isZan.c_str()) != 0;
    // A like is applied just when it differs from what the row shows; otherwise the same user
    // would be counted twice. The recorded heights are dropped first, because the row of likers
    // may appear or go.
    if (liked != (interactionInt(GameCommon::fieldText(shown, "isZan")) != 0)) {
      feedHeights() = Json::object();
      if (liked) toZan(postId);
      else notZan(postId);
    }
  }
  if (change.is_object() && change.contains("comment") && change["comment"].is_object()) {
    const Json& comment = change["comment"];
    const std::string commentId = GameCommon::fieldText(comment, "id");
    // A comment with the same id may have come with a refresh, and adding it again would list and
    // count it twice. A comment without an id cannot be compared and is added.
    bool listed = false;
    if (!GameCommon::isEmtity(commentId) && shown.is_object() && shown.contains("commentList") &&
        shown["commentList"].is_array())
      for (const auto& each : shown["commentList"])
        if (GameCommon::fieldText(each, "id") == commentId) listed = true;
    if (!listed) {
      feedHeights() = Json::object();
      updateCommentInfo(postId, comment);
      saveRowsWhenFew();
      feedTable().reloadData();
    }
  }
  if (const std::string commentId = GameCommon::fieldText(change, "commentId"); !GameCommon::isEmtity(commentId)) {
    feedHeights() = Json::object();
    reloadCommentLabel(Json{{"messageid", postId}, {"commentId", commentId}});
    saveRowsWhenFew();
  }
}

// Deletes the comment picked in longPressCommentLabelAndCopy. The ids are copied out of
// delcommentDic now, because another long press may fill it anew before the server answers. The
// rows change after the server has agreed, so a refusal needs no undo here.
void FeedInteractions::delcomment() {
  const std::string msgId = GameCommon::fieldText(delcommentDic, "msgId");
  const std::string commentId = GameCommon::fieldText(delcommentDic, "commentId");
  std::weak_ptr<void> alive = feedAlive();
  RequestForResultManager::singleton().requestResult(
      Json{{"commentId", commentId}},
      [this, alive] {
        if (alive.lock()) feedOverlay(true, "操作中...");
      },
      kind_.deleteCommentCode,
      [this, alive, msgId, commentId](const io::HttpOperationRef&, const Json&) {
        if (!alive.lock()) return;
        feedOverlay(false, "");
        feedNotice("删除成功", 0);
        // This feed passes over its own notice, so its rows are changed below and not by
        // takePostChange.
        if (!kind_.pigPage) CirclePostChange::commentDeleted(this, msgId, commentId);
        // The comment named when the menu opened, wherever its post is now; nothing else.
        for (const auto& row : rowsWithId(msgId)) {
          Json& list = (*row)["commentList"];
          if (!list.is_array()) continue;
          const int64_t removed =
              interactionRemoveIf(list, [&](const Json& c) { return GameCommon::fieldText(c, "id") == commentId; });
          if (removed == 0) continue;
          (*row)["commentNum"] = std::to_string(std::max<int64_t>(0, interactionInt(GameCommon::fieldText(*row, "commentNum")) - removed));
          feedCommon().contentAnalyzer(*row, true);
        }
        feedTable().reloadData();
      },
      [this, alive](const io::HttpOperationRef&, const Json& failure) {
        if (!alive.lock()) return;
        feedOverlay(false, "");
        feedError(failure, kind_.networkErrorText);
      },
      feedOwner());
}

// Opens the post's page with its comments. The page gets the row index as well as the post's id,
// and learns whether the post is the user's own by comparing user ids.
void FeedInteractions::enterCommentPageWithCell(CircleHeadCell& cell) {
  const base::JsonRef row = rowOfCell(cell);
  if (!row) return;
  auto page = std::make_shared<ReplyViewController>();
  const Json user = row->is_object() && row->contains("user") ? (*row)["user"] : Json();
  page->setIsPushByMyself(GameCommon::myUserId() == GameCommon::fieldText(user, "userid"));
  page->setMessageid(GameCommon::fieldText(*row, "id"));
  page->setIsHaveArticle(true);
  if (kind_.pigPage) page->setIsPigPage(true);
  page->setPageMark(kind_.pageMark);
  page->setIndexRow(cell.tag() - 100);
  openFeedScreen(page);
}

// ---- Likes ----

void FeedInteractions::zanWithCircle(CircleHeadCell& cell) {
  const base::JsonRef row = rowOfCell(cell);
  hideOpenMenu();
  if (!row) return;
  const Json user = row->is_object() && row->contains("user") ? (*row)["user"] : Json();
  if (GameCommon::fieldText(user, "userid") == GameCommon::myUserId()) {
    feedAlert("提示", "您不能对自己进行赞", "确定");
    return;
  }
  // This must be a copy. The row itself changes in toZan or notZan, and the question whether the
  // user had liked the post has to be answered from the state before that.
  const Json before = *row;
  changZanState(before);
  changMessage(before);
}

// Shows the notice, moves the table and sends the request, while the rows still hold their old
// values. postZanWithMsgId relies on that: it stores those values for the undo and reads from them
// which way the like goes.
void FeedInteractions::changZanState(const Json& row) {
  const bool liked = interactionInt(GameCommon::fieldText(row, "isZan")) != 0;
  const int64_t count = interactionInt(GameCommon::fieldText(row, "zanNum"));
  const std::string id = GameCommon::fieldText(row, "id");
  feedHeights() = Json::object();
  if (liked) {
    feedNotice("已取消", 0);
    // The row of likers goes with the last like and comes with the first, so the table shifts at a
    // count of 1 when taking back and at 0 or less when giving. Going from 3 to 4 shifts nothing.
    if (count == 1) shiftFeedTable(-kLikersRowHeight);
  } else {
    if (!kind_.newLikeText.empty()) feedNotice(kind_.newLikeText, 0);
    if (count <= 0) shiftFeedTable(kLikersRowHeight);
  }
  feedTable().reloadData();
  postZanWithMsgId(id);
}

// Changes the rows and tells the other feeds at once, without waiting for the server. If the
// server refuses, postZanWithMsgId sends the opposite notice.
void FeedInteractions::changMessage(const Json& row) {
  const std::string id = GameCommon::fieldText(row, "id");
  const bool wasLiked = interactionInt(GameCommon::fieldText(row, "isZan")) != 0;
  if (wasLiked) notZan(id);
  else toZan(id);
  if (!kind_.pigPage) CirclePostChange::like(this, id, !wasLiked);
}

// Joins this feed's rows of the post with those from feedOtherRows. A reference found in both goes
// in once, or the like would be counted twice on the same row.
std::vector<base::JsonRef> FeedInteractions::likedRows(const std::string& rowId) {
  std::vector<base::JsonRef> rows = rowsWithId(rowId);
  for (const auto& other : feedOtherRows(rowId))
    if (other && std::find(rows.begin(), rows.end(), other) == rows.end()) rows.push_back(other);
  return rows;
}

// Puts the user at the front of the likers, raises the count and marks the row as liked. From "0"
// to "1" cellHieght also grows by kLikersRowHeight, as the row of likers appears; from "3" to "4"
// the height stays. It does not check whether the row was liked already, so callers must.
void FeedInteractions::toZan(const std::string& rowId) {
  feedLikeWeight(1, true);
  const Json me = feedCommon().createCommentUser();
  for (const auto& row : likedRows(rowId)) {
    Json& list = (*row)["zanList"];
    if (!list.is_array()) list = Json::array();
    list.insert(list.begin(), me);
    const int64_t n = interactionInt(GameCommon::fieldText(*row, "zanNum"));
    (*row)["zanNum"] = std::to_string(n + 1);
    (*row)["isZan"] = "1";
    if (n < 1) (*row)["cellHieght"] = GameCommon::fieldNumber(*row, "cellHieght") + kLikersRowHeight;
  }
  feedTable().reloadData();
  saveRowsWhenFew();
}

// The reverse of toZan: the height shrinks when the count was exactly 1, since the row of likers
// goes with the last one.
void FeedInteractions::notZan(const std::string& rowId) {
  feedLikeWeight(-1, false);
  const Json me = feedCommon().createCommentUser();
  const std::string myId = GameCommon::myUserId();
  for (const auto& row : likedRows(rowId)) {
    Json& list = (*row)["zanList"];
    if (list.is_array() && !list.empty()) {
      // The user's own like usually stands first, where toZan puts it, and the id is enough to
      // tell. Further back, an entry goes when it equals the user's whole record.
      if (GameCommon::fieldText(list[0], "userid") == myId) list.erase(list.begin());
      else interactionRemoveIf(list, [&](const Json& entry) { return entry == me; });
    }
    const int64_t n = interactionInt(GameCommon::fieldText(*row, "zanNum"));
    (*row)["zanNum"] = std::to_string(n - 1);
    (*row)["isZan"] = "0";
    if (n == 1) (*row)["cellHieght"] = GameCommon::fieldNumber(*row, "cellHieght") - kLikersRowHeight;
  }
  feedTable().reloadData();
  saveRowsWhenFew();
}

// Sends the like or its withdrawal; the server gets no direction, just the post. Offline the
// action is stored and the rows keep the change. Online it must run before the rows change,
// because the undo copy is taken here.
void FeedInteractions::postZanWithMsgId(const std::string& rowId) {
  if (!feedReachable()) {
    Json record{{"msgId", rowId}, {"uuid", GameCommon::shareGameCommon().uuid()}};
    if (!kind_.offlineLikeType.empty()) record["type"] = kind_.offlineLikeType;
    auto queue = base::Queue::createSerial("com.lunaro.game.liveLineZan");
    queue->async([record, queue] { DataStoreManager::saveOfflineZanWithDic(record); });
    return;
  }
  // The rows as they were, to be put back when the server does not take the like.
  std::vector<std::pair<base::JsonRef, Json>> undo;
  for (const auto& row : likedRows(rowId)) undo.emplace_back(row, interactionLikeFields(*row));
  // The like (or its taking back) that the server may refuse.
  const bool liking = undo.empty() || interactionInt(GameCommon::fieldText(undo.front().second, "isZan")) == 0;
  Json params{{kind_.rowKey, rowId}};
  if (kind_.sendsUserId) params["userId"] = GameCommon::myUserId();
  std::weak_ptr<void> alive = feedAlive();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, kind_.likeCode,
      [this, alive](const io::HttpOperationRef&, const Json&) {
        if (alive.lock()) feedTable().reloadData();
      },
      [this, alive, undo, liking, rowId](const io::HttpOperationRef&, const Json& failure) {
        if (!alive.lock()) return;
        // Takes back the weight that toZan or notZan added: -1 after a refused like, +1 after a
        // refused withdrawal.
        feedLikeWeight(liking ? -1 : 1, false);
        for (const auto& [row, fields] : undo) {
          for (const char* key : {"isZan", "zanNum", "zanList", "cellHieght"}) {
            if (fields.contains(key)) (*row)[key] = fields[key];
            else if (row->is_object()) row->erase(key);
          }
        }
        feedHeights() = Json::object();
        feedTable().reloadData();
        saveRowsWhenFew();
        if (!kind_.pigPage) CirclePostChange::like(this, rowId, !liking);
        feedError(failure, kind_.networkErrorText);
      },
      feedOwner());
}

// Opens the list of people who liked the post, with the count as the row shows it.
void FeedInteractions::tapZanNickNameWithCell(CircleHeadCell& cell) {
  const base::JsonRef row = rowOfCell(cell);
  if (!row) return;
  auto likers = std::make_shared<FriendsForZanMeController>();
  likers->setMessageid(GameCommon::fieldText(*row, "id"));
  likers->setZanNum(GameCommon::fieldText(*row, "zanNum"));
  if (kind_.pigPage) likers->setIsPigPage(true);
  // The list is told when its first liker is somebody else.
  const Json& likersList = row->is_object() && row->contains("zanList") ? (*row)["zanList"] : Json();
  if (likersList.is_array() && !likersList.empty() &&
      GameCommon::fieldText(likersList.front(), "userid") != GameCommon::myUserId())
    likers->setIsNotMe(true);
  openFeedScreen(likers);
}

// ---- Links, menus and actions ----

void FeedInteractions::openMenuCell(CircleHeadCell& cell) {
  if (!kind_.menuButtonOpensMenu) {
    pinglunWithCircle(cell);
    return;
  }
  if (tempOpenMenuTag != 0) {
    // Kept aside because hideOpenMenu sets the tag to 0, and the comparison after it needs the old
    // value.
    const int64_t open = tempOpenMenuTag;
    hideOpenMenu();
    if (open == cell.tag()) return;
  }
  tempOpenMenuTag = cell.tag();
  if (cell.menuImageView) {
    if (auto* parent = cell.menuImageView->superview()) parent->bringSubviewToFront(cell.menuImageView.get());
    cell.menuImageView->setHidden(false);
  }
}

// tempOpenMenuTag is 0 when no menu is open, which leaves nothing to do, and cell tags start at
// 100 so they do not clash with it. The cell is looked up among the visible ones by tag, because
// no pointer to it is kept.
void FeedInteractions::hideOpenMenu() {
  if (tempOpenMenuTag == 0) return;
  for (const auto& visible : feedTable().visibleCells()) {
    auto* cell = dynamic_cast<CircleHeadCell*>(visible.get());
    if (cell && cell->tag() == tempOpenMenuTag && cell->menuImageView) cell->menuImageView->setHidden(true);
  }
  tempOpenMenuTag = 0;
}

// Opens a shared article in feeds that allow it, otherwise the post's own page. The shared case
// returns even when the registry has no such screen, so the post's page does not open in its
// place.
void FeedInteractions::handleUrlLinkMessage(CircleHeadCell& cell) {
  if (kind_.sharedArticleOpensArticle && cell.isShare && !cell.isRoleDetail) {
    if (auto article = ScreenRegistry::make("RSSChannelDetailsViewController",
                                            base::Json{{"detailMsgId", cell.iShare_InfoId()}}))
      openFeedScreen(article);
    return;
  }
  const base::JsonRef row = rowOfCell(cell);
  if (!row) return;
  const Json user = row->is_object() && row->contains("user") ? (*row)["user"] : Json();
  auto detail = std::make_shared<OnceDynamicViewController>();
  detail->setMessageid(GameCommon::fieldText(*row, "id"));
  detail->setImgStr(ImageService::getImgUrl(Json(GameCommon::fieldText(user, "img"))));
  std::string name;
  // The user's own post is headed "我"; other posts show the alias, or the nickname when the alias
  // is blank. The check on an empty own id keeps a row without a user id from counting as the
  // user's own.
  if (GameCommon::fieldText(*row, "userid") == GameCommon::myUserId() && !GameCommon::myUserId().empty()) {
    name = "我";
  } else {
    name = GameCommon::fieldText(user, "alias");
    if (GameCommon::isEmtity(name)) name = GameCommon::fieldText(user, "nickname");
  }
  detail->setNickNameStr(name);
  detail->setTimeStr(GameCommon::fieldText(*row, "createDate"));
  openFeedScreen(detail);
}

void FeedInteractions::topicOnClick(CircleHeadCell& cell) {
  // Closing the input first saves the text as a draft before another screen comes up.
  hideKeyView();
  const base::JsonRef row = rowOfCell(cell);
  if (!row || !row->is_object() || !row->contains("dynamicMsgTopic")) return;
  auto topic = std::make_shared<TopicInfoListController>();
  topic->setDynamicTopyId(GameCommon::fieldText((*row)["dynamicMsgTopic"], "id"));
  openFeedScreen(topic);
}

void FeedInteractions::handleUserHeadImage(CircleHeadCell& cell) {
  const base::JsonRef row = rowOfCell(cell);
  openUserPage(row && row->is_object() && row->contains("user") ? (*row)["user"] : Json(""));
}

// Opens the page of the comment's writer. Row, list and index are each checked, since the list may
// have changed since the cell was drawn, and openUserPage is called even when no user was found.
void FeedInteractions::handleNickNameButton_HeadCell(CircleHeadCell& cell, int64_t withIndexPathRow) {
  const base::JsonRef row = rowOfCell(cell);
  Json user = "";
  if (row && row->is_object() && row->contains("commentList") && (*row)["commentList"].is_array()) {
    const Json& list = (*row)["commentList"];
    if (withIndexPathRow >= 0 && withIndexPathRow < static_cast<int64_t>(list.size())) {
      const Json& comment = list[static_cast<size_t>(withIndexPathRow)];
      if (comment.is_object() && comment.contains("commentUser")) user = comment["commentUser"];
    }
  }
  openUserPage(user);
}

void FeedInteractions::handleDestUserNickNameButton_HeadCell(CircleHeadCell&, const std::string& destUserId) {
  openUserPageById(destUserId);
}

// All the post's pictures travel in its img field, and the index says which one to start with.
void FeedInteractions::bigImgWithCircleImgCollCell(CircleHeadCell& cell, int64_t withIndexPath, ImgCollCell& imgCollCell) {
  const base::JsonRef row = rowOfCell(cell);
  if (!row) return;
  openPictures(GameCommon::fieldText(*row, "img"), withIndexPath, &imgCollCell);
}

// Offers copying, and forwarding where the feed has it, for a post's text. The row is copied into
// copyDic, with its text and first picture beside it, so the menu's actions work on the post that
// was pressed even if the list changes while the menu is open.
void FeedInteractions::onLongClickContext(CircleHeadCell& cell) {
  auto& menu = ui::MenuController::shared();
  // Items left from an earlier press go first, since they belong to another row.
  menu.setMenuItems({});
  copyIndex = cell.tag() - 100;
  // The text as shown, each emoticon picture copied as its name.
  const auto& shown = cell.titleLabel ? cell.titleLabel->attributedText() : std::nullopt;
  copyContext = shown ? shown->plainText() : (cell.titleLabel ? cell.titleLabel->text() : "");
  const base::JsonRef row = rowOfCell(cell);
  copyDic = row ? *row : Json::object();
  sharethumbImage.clear();
  if (copyDic.is_object() && copyDic.contains("imgArray") && copyDic["imgArray"].is_array() && !copyDic["imgArray"].empty())
    sharethumbImage = GameCommon::getNewStringWithId(copyDic["imgArray"][0]).value_or("");
  std::weak_ptr<void> alive = feedAlive();
  std::vector<ui::MenuItem> items{ui::MenuItem{"复制", [this, alive] { if (alive.lock()) copyAction(); }}};
  if (kind_.textMenuForwards)
    items.push_back(ui::MenuItem{"转发", [this, alive] { if (alive.lock()) forwardingAction(); }});
  menu.setMenuItems(std::move(items));
  if (cell.clickBtn) {
    ui::Rect rect = cell.clickBtn->frame();
    // The target starts halfway down the text: a frame at y = 40 with height 100 gives 90.
    rect.origin.y += rect.height() / 2;
    menu.setTargetRect(rect, cell.clickBtn->superview());
  }
  menu.setMenuVisible(true, true);
}

// Offers copying and, to those who may, deleting of one comment. The ids of post and comment go
// into delcommentDic now, and delcomment works from them, not from the row's position. Feeds
// without the row menu just give up the keyboard.
void FeedInteractions::longPressCommentLabelAndCopy(CircleHeadCell& cell, CommentCell& commentCell, int64_t withIndexPath) {
  if (textView) textView->resignFirstResponder();
  if (!kind_.menuButtonOpensMenu) return;
  copyIndex = cell.tag() - 100;
  const base::JsonRef row = rowOfCell(cell);
  copyDic = row ? *row : Json::object();
  Json comment = Json::object();
  if (copyDic.is_object() && copyDic.contains("commentList") && copyDic["commentList"].is_array()) {
    const Json& list = copyDic["commentList"];
    if (withIndexPath >= 0 && withIndexPath < static_cast<int64_t>(list.size())) comment = list[static_cast<size_t>(withIndexPath)];
  }
  copyContext = GameCommon::fieldText(comment, "comment");
  delcommentDic = Json{{"mycell", copyIndex},
                       {"row", withIndexPath},
                       {"msgId", GameCommon::fieldText(copyDic, "id")},
                       {"commentId", GameCommon::fieldText(comment, "id")}};
  const std::string me = GameCommon::myUserId();
  const Json author = copyDic.is_object() && copyDic.contains("user") ? copyDic["user"] : Json();
  const Json writer = comment.is_object() && comment.contains("commentUser") ? comment["commentUser"] : Json();
  // Both the post's author and the comment's writer may delete it. The user's own id must not be
  // empty, or it would equal the empty text of a missing user id and offer deletion to somebody
  // not signed in.
  const bool mayDelete = !me.empty() && (GameCommon::fieldText(author, "userid") == me || GameCommon::fieldText(writer, "userid") == me);
  auto& menu = ui::MenuController::shared();
  std::weak_ptr<void> alive = feedAlive();
  std::vector<ui::MenuItem> items{ui::MenuItem{"复制", [this, alive] { if (alive.lock()) copyAction(); }}};
  if (mayDelete) items.push_back(ui::MenuItem{"删除", [this, alive] { if (alive.lock()) deleteAction(); }});
  menu.setMenuItems(std::move(items));
  if (commentCell.commentContLabel) {
    ui::Rect rect = commentCell.commentContLabel->frame();
    rect.origin.y += rect.height() / 2;
    menu.setTargetRect(rect, commentCell.commentContLabel->superview());
  }
  menu.setMenuVisible(true, true);
}

void FeedInteractions::copyAction() {
  ui::MenuController::shared().setMenuItems({});
  // With nothing to copy, the pasteboard keeps what it had and no notice appears.
  if (GameCommon::isEmtity(copyContext)) return;
  copyIndex = -1;
  ui::Pasteboard::general().setString(copyContext);
  feedNotice("已复制", 0);
}

void FeedInteractions::deleteAction() {
  ui::MenuController::shared().setMenuItems({});
  if (kind_.menuButtonOpensMenu) delcomment();
}

void FeedInteractions::forwardingAction() {
  ui::MenuController::shared().setMenuItems({});
  copyIndex = -1;
  feedShare();
}

// Asks before a post is deleted. Both the position and the id are kept: deletionConfirmed checks
// the position against the list, but the id decides which post goes.
void FeedInteractions::delCellWithCell(CircleHeadCell& cell) {
  delCellAlertView = std::make_shared<ui::AlertView>("提示", "您确认删除这条动态吗？", feedAlertDelegate(), "取消",
                                                     std::vector<std::string>{"确定"});
  delCellCount = cell.tag() - 100;
  const base::JsonRef row = rowOfCell(cell);
  delCellMsgId = row ? GameCommon::fieldText(*row, "id") : "";
  delCellAlertView->show();
}

void FeedInteractions::deletionConfirmed(int64_t buttonIndex) {
  // Button 0 is the cancel button; the others confirm.
  if (buttonIndex == 0) return;
  if (delCellCount < 0 || delCellCount >= static_cast<int64_t>(feedRows().size())) return;
  delCellWithMsgId(delCellMsgId);
}

// Asks the server to delete the post and removes its row after it agrees, so a refusal leaves the
// list untouched. The id, not the position, finds the row, as a refresh may have moved it while
// the request ran.
void FeedInteractions::delCellWithMsgId(const std::string& msgId) {
  feedDetectNetwork();
  std::weak_ptr<void> alive = feedAlive();
  RequestForResultManager::singleton().requestResult(
      Json{{"messageId", msgId}},
      [this, alive] {
        if (alive.lock()) feedOverlay(true, "操作中...");
      },
      "193",
      [this, alive, msgId](const io::HttpOperationRef&, const Json&) {
        if (!alive.lock()) return;
        feedOverlay(false, "");
        const Json latest = GameCommon::getDefaultsInfo("dynamicFromMe_tqs");
        // The user's latest post is also kept in the defaults, and that copy has to go when it is
        // the one deleted, or it would outlive the post.
        if (sameRowId(GameCommon::fieldText(latest, "id"), msgId)) GameCommon::removeDefaultsInfo("dynamicFromMe_tqs");
        if (kind_.refreshesUserAfterDeletion)
          UserManager::singleton().requestUserFromNet(Json(GameCommon::myUserId()));
        else
          feedCommon().getMyDyListFromNet();
        // The post named when the deletion was confirmed; when it is gone already, nothing else.
        const int64_t removedAt = deleteMessageFromTempData(msgId);
        feedTable().reloadData();
        // The saved list is rewritten when the row stood at index 0 to 19. A row further down, or
        // one already gone (-1), leaves the saved copy as it is.
        if (removedAt >= 0 && removedAt <= 19) {
          Json list = Json::array();
          for (const auto& row : feedRows()) list.push_back(row ? *row : Json::object());
          saveFeedRows(list);
        }
        // The other feeds are told even if the row had already left this one, since they may still
        // show the post.
        if (!kind_.pigPage) CirclePostChange::deleted(this, msgId);
      },
      [this, alive](const io::HttpOperationRef&, const Json& failure) {
        if (!alive.lock()) return;
        feedError(failure, kind_.networkErrorText);
        feedOverlay(false, "");
      },
      feedOwner());
}
