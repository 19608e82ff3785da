/*
 * Loads the wall's posts page by page, measures them on a background queue and shows them in a
 * table, with likes, comments, a copy menu and an input bar that works with the keyboard or an
 * emoji view. The posts live in m_dataArray_ as JSON records that also carry their measured
 * heights, so a change to a post's comments has to be followed by contentAnalyzer and a table
 * reload. Likes and comments change the records without waiting for the server; a comment is
 * matched to its answer by uuid. Unsent text is kept as a draft under the id it answers.
 */
#include "boards/gagwall/ZVGagwallView.h"

#include <cctype>

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/PercentEscape.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "boards/gagwall/GagWallCell.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "net/AppServer.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "sdk/Analytics.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GrowingTextView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/MenuController.h"
#include "ui/Pasteboard.h"
#include "ui/Keyboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextMeasurer.h"
#include "ui/Touch.h"
#include "ui/Window.h"
#include "feed/views/CommentCell.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

using Json = base::Json;

// Heights are kept as single-precision values: at a width of 320 a picture side of 298 / 3 becomes
// 99.33333587646484. Sums compared or reused elsewhere should go through the same rounding.
double gagSingle(double value) { return static_cast<double>(static_cast<float>(value)); }
double gagScreenWidth() { return ui::Screen::main().size().width; }

// True for a non-empty run of digits alone: "012" passes, while an empty text, "-5" and "1.5" do
// not. The unsigned char matters, as isdigit is undefined for negative character values.
bool gagDecimal(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Gives an empty object when the key is missing or holds something else, so callers can read
// fields without a check. The result is a reference into the container, or to the shared empty
// object, and must not be used once the container is changed or gone.
const Json& gagDict(const Json& container, const char* key) {
  static const Json empty = Json::object();
  if (!container.is_object()) return empty;
  auto it = container.find(key);
  return it != container.end() && it->is_object() ? *it : empty;
}

// Post texts and comment lines are measured on the page's background queue and on the main
// thread alike: each measurement lays its own text out, nothing is shared between them.
const ui::TextMeasurer& gagPostTextMeasurer() {
  static const ui::TextMeasurer measurer(ui::Font::systemFont(13));
  return measurer;
}

// As the comment row's label shows a line: system font 12, any number of lines.
const ui::TextMeasurer& gagCommentMeasurer() {
  static const ui::TextMeasurer measurer(ui::Font::systemFont(12));
  return measurer;
}

// The serial queue that keeps the offline comments in the order they were made.
const std::shared_ptr<base::Queue>& gagCommentQueue() {
  static const std::shared_ptr<base::Queue> queue = base::Queue::createSerial("com.lunaro.game.PigliveLineZan");
  return queue;
}

}  // namespace

// The view must be owned by a shared_ptr before build runs: inside the constructor weak_from_this
// is still empty, and the tap handler made from it would not find its view.
std::shared_ptr<ZVGagwallView> ZVGagwallView::initWithFrame(const ui::Rect& frame) {
  std::shared_ptr<ZVGagwallView> view(new ZVGagwallView(frame));
  view->build();
  return view;
}

ZVGagwallView::ZVGagwallView(const ui::Rect& frame) : BaseDynamicView(frame) {}

// Table, text view and emoji view can be held elsewhere, so their plain delegate pointers are
// cleared. The text view's delegate and the keyboard observer go before resignFirstResponder,
// which could otherwise call back into a view that is being destroyed.
ZVGagwallView::~ZVGagwallView() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  ui::KeyboardObserver::defaultManager().removeObserver(this);
  if (theEmojiView_) theEmojiView_->setDelegate(nullptr);
  if (textView_) {
    textView_->setDelegate(nullptr);
    textView_->resignFirstResponder();
  }
}

void ZVGagwallView::build() {
  // Read first, since buildcommentView places the input bar against this height, and
  // autoMovekeyBoard does so later.
  selfheight_ = bounds().height();
  const double W = gagScreenWidth();
  // Closes the input; taps on buttons and on the table itself pass (see the delegate).
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  std::weak_ptr<ui::View> weak = weak_from_this();
  tap->addTarget([weak](ui::GestureRecognizer&) {
    if (auto self = std::static_pointer_cast<ZVGagwallView>(weak.lock())) self->viewTapped();
  });
  // Touches still reach the view under the finger; closing the input comes in addition to what
  // that view does.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(this);
  addGestureRecognizer(tap);
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, bounds().width(), bounds().height() - kInputBarHeight),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setDelaysContentTouches(false);
  addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  // The older posts come when the list is turned to its very end (a wheel cannot pull past it).
  addFootView(m_myTableView_);
  if (auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(m_myTableView_->tableFooterView().get()))
    footer->setTriggerDistance(0);
  buildcommentView();
  baseViewAddFriendlyLoadingView(ui::Rect::make(20, 0, W, m_myTableView_->frame().height() - startX()));
  auto overlay = std::make_shared<ui::ProgressHUD>(*this);
  addSubview(overlay);
  setHud(overlay);
}

void ZVGagwallView::buildcommentView() {
  const double W = gagScreenWidth();
  const auto stretchBoth = ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight;
  // The bar starts at the view's lower edge, so it is out of sight until autoMovekeyBoard lifts
  // it.
  inPutView_ = std::make_shared<ui::View>(ui::Rect::make(0, selfheight_, W, kInputBarHeight));
  textView_ = std::make_shared<ui::GrowingTextView>(ui::Rect::make(10, 4, W - 50, 29));
  textView_->internalTextView()->setScrollEnabled(false);
  textView_->internalTextView()->setContentInset(ui::EdgeInsets{0, 5, 0, 5});
  textView_->setMinNumberOfLines(1);
  textView_->setMaxNumberOfLines(6);
  textView_->setReturnKeyType(ui::ReturnKeyType::Done);
  textView_->setFont(ui::Font::systemFont(15));
  textView_->setDelegate(this);
  textView_->setAnimateHeightChange(true);
  textView_->setBackgroundColor(ui::Color::clear());
  textView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);

  auto background = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, W, kInputBarHeight));
  if (auto image = ui::Image::named("back-img.png")) background->setImage(image->stretchable(13, 22));
  background->setAutoresizingMask(stretchBoth);
  auto field = std::make_shared<ui::ImageView>(ui::Rect::make(10, 4, W - 55, 35));
  if (auto image = ui::Image::named("chatbox-img.png")) field->setImage(image->stretchable(13, 22));
  field->setAutoresizingMask(stretchBoth);
  // Added from back to front: the bar's picture, the field's picture, then the text over both.
  inPutView_->addSubview(background);
  inPutView_->addSubview(field);
  inPutView_->addSubview(textView_);

  senderBnt_ = std::make_shared<ui::Button>(ui::Rect::make(W - 44, 2, 40, 40));
  senderBnt_->setImage(ui::Image::named("faceUp-img"), ui::ControlState::Normal);
  senderBnt_->setImage(ui::Image::named("faceDown-img"), ui::ControlState::Highlighted);
  senderBnt_->setImage(ui::Image::named("keyBoardd"), ui::ControlState::Selected);
  senderBnt_->addTarget([this](ui::Control&) { emojiBtnClicked(); }, ui::ControlEvents::TouchDown);
  inPutView_->addSubview(senderBnt_);
  addSubview(inPutView_);
  // Registered last, because the keyboard callbacks use the text view, the bar and the emoji
  // button without a check.
  ui::KeyboardObserver::defaultManager().addObserver(this);
}

// ---- Loading ----

void ZVGagwallView::changCharacter(const base::Json&) {
  // The character passed in plays no part: a change simply loads the first page again.
  sdk::Analytics::shared().event("gagwall_request");
  reloadGagWall();
}

void ZVGagwallView::reloadGagWall() {
  judgeId_.clear();
  getInfoFromNet(false);
}

// Keeps judgeId_, so this asks again for the page last requested, be it the first or a later one.
void ZVGagwallView::baseViewReloadData() { getInfoFromNet(false); }

void ZVGagwallView::headerRefreshing() {
  judgeId_.clear();
  sdk::Analytics::shared().event("gagwall_request_downloadRefersh");
  getInfoFromNet(false);
}

void ZVGagwallView::footerRefreshing() {
  sdk::Analytics::shared().event("gagwall_request_uploadMore");
  // The next page is asked for by the id of the last post in the list. With an empty list the id
  // is empty too, and the first page is loaded.
  judgeId_ = m_dataArray_.empty() ? std::string() : GameCommon::fieldText(m_dataArray_.back(), "id");
  getInfoFromNet(true);
}

// Without a user id nothing is requested. judgeId is left out when empty, and its absence is what
// marks a first page in getPigDynamicFromeNet.
void ZVGagwallView::getInfoFromNet(bool) {
  const std::string me = GameCommon::myUserId();
  if (me.empty()) return;
  Json params{{"maxSize", kPageSize}};
  if (!GameCommon::isEmtity(judgeId_)) params["judgeId"] = judgeId_;
  params["userid"] = me;
  getPigDynamicFromeNet(params);
}

// One load runs at a time: while isLoading_ is set, a further call is dropped, not queued. Both
// answers clear the flag, hide the overlay and end the header and footer animations; a new way out
// of the request has to do the same, or the wall would stop loading. The callbacks hold the view
// weakly, so an answer for a closed wall does nothing.
void ZVGagwallView::getPigDynamicFromeNet(const base::Json& params) {
  if (isLoading_) return;
  isLoading_ = true;
  // The page merges as it was asked for, whatever judgeId says when it arrives.
  const bool firstPage = !params.contains("judgeId");
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto list = [weak] { return std::static_pointer_cast<ZVGagwallView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      params,
      [list] {
        if (auto self = list()) self->showfriendlyLoadingText();
      },
      RequestCode::kBoards412,
      [list, firstPage](const io::HttpOperationRef&, const Json& entity) {
        auto self = list();
        if (!self) return;
        self->hidefriendlyLoadingText();
        self->isLoading_ = false;
        if (self->hud()) self->hud()->hide(true);
        self->stopLoding();
        self->detailData(entity, firstPage);
      },
      [list](const io::HttpOperationRef&, const Json& error) {
        auto self = list();
        if (!self) return;
        self->errorfriendlyLoadingText();
        self->isLoading_ = false;
        if (self->hud()) self->hud()->hide(true);
        self->stopLoding();
        self->showErrorMsg(error);
      },
      kClassName);
}

// Ends both animations, since an answer does not tell whether header, footer or neither started
// the load.
void ZVGagwallView::stopLoding() {
  endHeaderFreshing(*m_myTableView_);
  endFooterFreshing(*m_myTableView_);
}

// An empty answer, or one that is not an array, clears the list when it is the first page. For a
// later page it leaves the posts as they are, since it only means that nothing was added.
void ZVGagwallView::detailData(const base::Json& entity, bool firstPage) {
  if (!entity.is_array() || entity.empty()) {
    if (firstPage) {
      m_dataArray_ = Json::array();
      m_myTableView_->reloadData();
    }
    return;
  }
  std::weak_ptr<ZVGagwallView> weak = std::static_pointer_cast<ZVGagwallView>(shared_from_this());
  // Measured off the main queue; only the new page's records are touched there. The work holds
  // the view weakly, and its hold while measuring ends on the main queue.
  base::Queue::global().async([weak, page = entity, firstPage]() mutable {
    auto self = weak.lock();
    if (!self) return;
    for (auto& post : page) self->contentAnalyzer(post, false);
    base::Queue::main().async([self = std::move(self), page = std::move(page), firstPage] {
      // The array is changed and the table reloaded in one step on the main queue, so the row
      // count the table works with matches the records.
      if (firstPage) self->m_dataArray_ = Json::array();
      for (const auto& post : page) self->m_dataArray_.push_back(post);
      self->m_myTableView_->reloadData();
    });
  });
}

// ---- Measuring ----

void ZVGagwallView::refreshTimes() {
  // Only the time text ages, so the measured heights are kept and nothing is measured again.
  for (auto& post : m_dataArray_) {
    if (post.is_object()) post["MessageTime"] = postTime(post);
  }
  m_myTableView_->reloadData();
}

std::string ZVGagwallView::postTime(const base::Json& post) {
  return DateTimeManager::singleton().compareDynamicTime(GameCommon::fieldText(post, "createDate"));
}

// Adds the layout values to a post and returns the same record. A post already marked Analyzed
// gets a new time but keeps its heights, unless reAnalyzer asks for them again. Example: a text 16
// high without picture or comments gives 16 + 5 for the text, 0 + 5 for the pictures, 41.5 fixed
// and 0 for comments, so cellHieght is 67.5. From a commentNum of 8 on, 20 more are added, here
// making 87.5.
base::Json& ZVGagwallView::contentAnalyzer(base::Json& row, bool reAnalyzer) {
  if (!row.is_object()) return row;
  row["MessageTime"] = postTime(row);
  if (row.contains("Analyzed") && row["Analyzed"].is_boolean() && row["Analyzed"].get<bool>() && !reAnalyzer) return row;
  const std::string text = UILabelPBEmojiLabel::getStr(GameCommon::fieldText(row, "msg"));
  const double h = gagPostTextMeasurer().measure(text, {gagScreenWidth() - 20, 10000}).height;
  row["titleLabelHieght"] = h + 2;
  const double P = analyImagesHeight(row, reAnalyzer);
  const double C = analyTotalCommentHeight(row, reAnalyzer);
  const double s = gagSingle((h + 5) + (P + 5) + 41.5 + C);
  row["cellHieght"] = GameCommon::fieldNumber(row, "commentNum") >= 8 ? gagSingle(s + 20) : s;
  row["Analyzed"] = true;
  return row;
}

// Stores the size of the picture block and returns the height it adds to the row. Three pictures
// fill a line, with 1 point between them: at a width of 320 the side is 298 / 3, about 99.33. Four
// pictures give k = 1, so two lines, which are 1 + 2 * 99.33 = 199.67 high and 300 wide; the
// returned height has 5 more as space below. Two pictures are one side high and 199.67 wide.
double ZVGagwallView::analyImagesHeight(base::Json& row, bool) {
  const std::string img = GameCommon::fieldText(row, "img");
  if (GameCommon::isEmtity(img) || base::trimWhitespace(img).empty()) {
    row["imgHieght"] = 0;
    row["imgWidth"] = 0;
    return 0;
  }
  // In text-only mode a place of 20.5 by 16 is kept whatever the number of pictures, and imgArray
  // is not written.
  if (base::UserDefaults::standard().boolForKey(kTextOnlyKey)) {
    row["imgHieght"] = 16;
    row["imgWidth"] = 20.5;
    return 16;
  }
  const std::vector<std::string> pictures = cureImage(img);
  row["imgArray"] = pictures;
  const int64_t n = static_cast<int64_t>(pictures.size());
  const double W = gagScreenWidth();
  const double side = gagSingle((W - 20 - 2) / 3);
  const int64_t k = n > 0 ? (n - 1) / 3 : 0;
  const double height = gagSingle(static_cast<double>(k) + static_cast<double>(k + 1) * side);
  row["imgHieght"] = height;
  row["imgWidth"] = n >= 3 ? W - 20 : gagSingle(static_cast<double>(n - 1) + static_cast<double>(n) * side);
  return height + 5;
}

// Adds up the comment lines, then 7 more when there is at least one. Two comments measured at 20
// are stored as 21 each, giving 42 + 7 = 49. A height already stored on a comment is reused unless
// reAnalyzer is set. Entries that are not objects take no height, and a post without comments gets
// 0.
double ZVGagwallView::analyTotalCommentHeight(base::Json& row, bool reAnalyzer) {
  double sum = 0;
  size_t count = 0;
  auto list = row.find("commentList");
  if (list != row.end() && list->is_array()) {
    for (auto& comment : *list) {
      if (!comment.is_object()) continue;
      ++count;
      double line = 0;
      if (reAnalyzer || !comment.contains("commentCellHieght")) {
        line = gagSingle(analyCommentCellHeight(comment) + 1);
        comment["commentCellHieght"] = line;
      } else {
        line = GameCommon::fieldNumber(comment, "commentCellHieght");
      }
      sum = gagSingle(sum + line);
    }
  }
  const double total = count > 0 ? gagSingle(sum + 7) : 0;
  row["commentListHieght"] = total;
  return total;
}

// The text wraps at the screen width less 30, and 5 points are added. The label that shows the
// line has to use the same width, or its last lines would be cut off or leave a gap.
double ZVGagwallView::heightForEmojiText(const std::string& text) {
  return gagCommentMeasurer().sizeThatFits(text, gagScreenWidth() - 30).height + 5;
}

// ---- Table ----

int64_t ZVGagwallView::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(m_dataArray_.size()); }

// Also stores the row height by post id for showKeyBoardWithComment, which adds these up to find a
// post's place. A cellHieght of 200 gives a row of 245; a row outside the list gets the bare 45.
double ZVGagwallView::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_dataArray_.size())) return 45;
  const Json& post = m_dataArray_[indexPath.row];
  const double r = gagSingle(GameCommon::fieldNumber(post, "cellHieght") + 45);
  cellhightarray_[GameCommon::fieldText(post, "id")] = r;
  return r;
}

// Cells are reused for other posts, so delegate, row number and frames are set on each call. The
// line and the background get their frames after setMessageInfoDict, so the ones given here are
// those that stand.
std::shared_ptr<ui::TableViewCell> ZVGagwallView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<GagWallCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<GagWallCell>("cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setMyCellDelegate(this);
  cell->setBackgroundColor(ui::Color::clear());
  cell->attentionBtn = true;
  cell->rowNumber = indexPath.row;
  if (indexPath.row < static_cast<int64_t>(m_dataArray_.size())) cell->setMessageInfoDict(m_dataArray_[indexPath.row]);
  cell->delBtn->setHidden(true);
  const double W = gagScreenWidth();
  // The background is 7 points shorter than the row that heightForRow reports, 238 in a row of
  // 245, so the table's grey shows as a gap between posts.
  const double c = indexPath.row < static_cast<int64_t>(m_dataArray_.size())
                       ? GameCommon::fieldNumber(m_dataArray_[indexPath.row], "cellHieght") + 38
                       : 38;
  cell->lineView->setFrame(ui::Rect::make(0, c - 0.5, W, 0.5));
  cell->bgView->setFrame(ui::Rect::make(0, 0, W, c));
  return cell;
}

// seen is the content position at the lower edge of the visible area. With 1000 points of content
// and a table 500 high without insets, the footer starts once the offset goes beyond 510; at
// exactly 510 it does not.
void ZVGagwallView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const float seen = static_cast<float>(scrollView.contentOffset().y + scrollView.bounds().height() -
                                        scrollView.contentInset().bottom);
  const float end = static_cast<float>(scrollView.contentSize().height + 10);
  if (seen <= end || isLoading_) return;
  // Pulled past the end: the footer loads, once until the page is in.
  if (auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(m_myTableView_->tableFooterView().get()))
    footer->beginLoading();
}

void ZVGagwallView::scrollViewWillBeginDragging(ui::ScrollView&) { hideKeyView(); }

// The tag carries the row, offset by kTagBase. Null comes back when it points outside the list, as
// it can after posts have left, so callers have to check. The pointer leads into m_dataArray_ and
// holds only until that array is next changed.
base::Json* ZVGagwallView::postOfCell(const GagWallBaseCell& cell) {
  const int64_t index = cell.tag() - GagWallBaseCell::kTagBase;
  if (index < 0 || index >= static_cast<int64_t>(m_dataArray_.size())) return nullptr;
  return &m_dataArray_[index];
}

// ---- Menu ----

std::vector<std::string> ZVGagwallView::menuTitles(bool onPostText) {
  std::vector<std::string> titles{"复制"};
  // Deleting is offered on a post's text, not on a comment, and only when the flag stored for the
  // current user reads 1.
  const std::string flag = GameCommon::defaultsText("meIsAnim_" + GameCommon::myUserId());
  if (onPostText && !GameCommon::isEmtity(flag) && std::strtoll(flag.c_str(), nullptr, 10) == 1)
    titles.push_back("删除");
  return titles;
}

void ZVGagwallView::onLongClickContext(GagWallBaseCell& cell) {
  detailIndex_ = cell.tag() - GagWallBaseCell::kTagBase;
  const Json* post = postOfCell(cell);
  if (!post) return;
  // Text and id are copied now, because the list may change before the user picks a menu entry.
  copyString_ = GameCommon::fieldText(*post, "msg");
  deleteId_ = GameCommon::fieldText(*post, "id");
  // The menu's target is moved down by half the text's height: a text at y 20 and 40 high gives a
  // target from 40 to 80.
  const ui::Rect f = cell.clickBtn->frame();
  if (auto* parent = cell.clickBtn->superview())
    showCopyMenu(ui::Rect::make(f.x(), f.y() + f.height() / 2, f.width(), f.height()), *parent, true);
}

void ZVGagwallView::longPressCommentLabelAndCopy(GagWallBaseCell& cell, CommentCell& comment, int64_t) {
  const Json* post = postOfCell(cell);
  if (!post) return;
  // This is a copy of the comment list, kept alive by the const reference until the method ends;
  // it does not follow later changes to the post.
  const Json& comments = post->contains("commentList") ? (*post)["commentList"] : Json();
  if (!comments.is_array() || comment.rowNumber < 0 || comment.rowNumber >= static_cast<int64_t>(comments.size())) return;
  copyString_ = GameCommon::fieldText(comments[comment.rowNumber], "comment");
  if (!comment.commentContLabel) return;
  const ui::Rect f = comment.commentContLabel->frame();
  if (auto* parent = comment.commentContLabel->superview())
    showCopyMenu(ui::Rect::make(f.x(), f.y() + f.height() / 2, f.width(), f.height()), *parent, false);
}

void ZVGagwallView::showCopyMenu(const ui::Rect& rect, ui::View& view, bool onPostText) {
  auto& menu = ui::MenuController::shared();
  std::vector<ui::MenuItem> items;
  // A title other than 复制 is given deleteAction, so a further menu entry needs its own mapping
  // here as well as a branch in canPerformAction and performAction.
  for (const auto& title : menuTitles(onPostText))
    items.push_back(ui::MenuItem{title, nullptr, title == "复制" ? "copyAction" : "deleteAction"});
  menu.setMenuItems(std::move(items));
  menu.setTargetRect(rect, &view);
  menu.setMenuVisible(true, true);
}

bool ZVGagwallView::canPerformAction(const std::string& actionName) const {
  return actionName == "copyAction" || actionName == "deleteAction";
}

void ZVGagwallView::performAction(const std::string& actionName) {
  if (actionName == "copyAction") {
    copyAction();
  } else if (actionName == "deleteAction") {
    deleteAction();
  }
}

void ZVGagwallView::copyAction() {
  ui::Pasteboard::general().setString(copyString_);
  showMessageWindowWithContent("已复制", 0);
}

void ZVGagwallView::deleteAction() { deleteContentWithId(deleteId_); }

// The post stays on the wall until the server confirms. It is then looked up by id instead of by
// row, because rows can move while the request runs. The overlay shown at the start is hidden by
// both answers; a failure leaves the list alone and shows its message.
void ZVGagwallView::deleteContentWithId(const std::string& postId) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto list = [weak] { return std::static_pointer_cast<ZVGagwallView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      Json{{"judgeId", postId}},
      [list] {
        if (auto self = list(); self && self->hud()) self->hud()->show(true);
      },
      RequestCode::kBoards413,
      [list, postId](const io::HttpOperationRef&, const Json&) {
        auto self = list();
        if (!self) return;
        if (self->hud()) self->hud()->hide(true);
        // The post deleted leaves, wherever it stands now.
        auto& posts = self->m_dataArray_;
        for (size_t i = 0; i < posts.size(); ++i) {
          if (GameCommon::fieldText(posts[i], "id") == postId) {
            posts.erase(posts.begin() + static_cast<std::ptrdiff_t>(i));
            break;
          }
        }
        self->m_myTableView_->reloadData();
      },
      [list](const io::HttpOperationRef&, const Json& error) {
        auto self = list();
        if (!self) return;
        if (self->hud()) self->hud()->hide(true);
        self->showErrorMsg(error);
      },
      kClassName);
}

void ZVGagwallView::hiddenMenu() {
  auto& menu = ui::MenuController::shared();
  if (menu.isMenuVisible()) menu.setMenuVisible(false, true);
}

// ---- Likes ----

bool ZVGagwallView::sameId(const std::string& a, const std::string& b) {
  // Ids made of digits are compared as numbers, so "007" equals "7"; others have to match as text.
  // Two empty ids do not match, so a post without an id is not taken for another one.
  if (gagDecimal(a) && gagDecimal(b)) return std::strtoull(a.c_str(), nullptr, 10) == std::strtoull(b.c_str(), nullptr, 10);
  return !a.empty() && a == b;
}

// Toggles the like; the user's own posts are refused before anything is changed. The state is read
// once, ahead of toZan and notZan, because they rewrite isZan. The same request goes out for
// liking and for unliking, and the wall shows the new state without waiting for the answer.
void ZVGagwallView::zanWithCircle(GagWallBaseCell& cell) {
  sdk::Analytics::shared().event("gagwall_zan_action");
  Json* post = postOfCell(cell);
  if (!post) return;
  if (GameCommon::fieldText(gagDict(*post, "fromUser"), "userid") == GameCommon::myUserId()) {
    showAlertViewWithTitle("提示", "您不能对自己进行赞", "确定");
    return;
  }
  const bool liked = GameCommon::fieldNumber(*post, "isZan") != 0;
  const std::string postId = GameCommon::fieldText(*post, "id");
  if (!liked) flyAnnimitation(cell);
  if (liked) showMessageWindowWithContent("已取消", 0);
  postZanWithMsgId(postId);
  if (liked) {
    notZan(postId);
  } else {
    toZan(postId);
  }
}

// The heart starts 65 points above the top of the like icon and ends 120 above it, shrinking from
// 33 to 25 points while it fades. One still in flight is removed first, so that quick taps do not
// pile hearts up.
void ZVGagwallView::flyAnnimitation(GagWallBaseCell& cell) {
  const ui::Rect r = cell.zanMenuView->convertRectToView(cell.zanMenuView->zanImage->frame(), nullptr);
  if (flyAnimatation_) flyAnimatation_->removeFromSuperview();
  auto heart = std::make_shared<ui::ImageView>(ui::Rect::make(r.x(), r.y() - 65, 33, 33));
  heart->setImage(ui::Image::named("menu_zan_icon_select"));
  addSubview(heart);
  flyAnimatation_ = heart;
  std::weak_ptr<ui::ImageView> weakHeart = heart;
  const double x = r.x();
  const double y = r.y();
  ui::View::animate(
      kFlyDuration,
      [heart, x, y] {
        heart->setFrame(ui::Rect::make(x, y - 120, 25, 25));
        heart->setAlpha(0);
      },
      [weakHeart](bool) {
        if (auto flown = weakHeart.lock()) flown->removeFromSuperview();
      });
}

// Without a network the like is stored through DataStoreManager instead of sent. The count on the
// wall is not touched here in either case; toZan and notZan see to that.
void ZVGagwallView::postZanWithMsgId(const std::string& postId) {
  if (!isEnableNetwork()) {
    DataStoreManager::saveOfflineZanWithDic(
        Json{{"msgId", postId}, {"uuid", GameCommon::shareGameCommon().uuid()}, {"type", "pigZan"}});
    return;
  }
  std::weak_ptr<ui::View> weak = weak_from_this();
  RequestForResultManager::singleton().requestResult(
      Json{{"judgeId", postId}, {"userId", GameCommon::myUserId()}}, [] {}, RequestCode::kJudging406,
      [weak](const io::HttpOperationRef&, const Json&) {
        if (auto self = std::static_pointer_cast<ZVGagwallView>(weak.lock())) self->m_myTableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        if (auto self = std::static_pointer_cast<ZVGagwallView>(weak.lock())) self->showErrorMsg(error);
      },
      kClassName);
}

// Puts the current user at the front of the likers, where notZan looks first when the like is
// taken back. The count is written back as text, so a zanNum of "4" becomes "5". A list that is
// missing or not an array is started anew.
void ZVGagwallView::toZan(const std::string& postId) {
  for (auto& post : m_dataArray_) {
    if (!sameId(GameCommon::fieldText(post, "id"), postId)) continue;
    Json list = post.contains("zanList") && post["zanList"].is_array() ? post["zanList"] : Json::array();
    list.insert(list.begin(), createCommentUser());
    post["zanList"] = list;
    post["zanNum"] = std::to_string(static_cast<int64_t>(GameCommon::fieldNumber(post, "zanNum")) + 1);
    post["isZan"] = "1";
  }
  m_myTableView_->reloadData();
}

void ZVGagwallView::notZan(const std::string& postId) {
  const std::string me = GameCommon::myUserId();
  for (auto& post : m_dataArray_) {
    if (!sameId(GameCommon::fieldText(post, "id"), postId)) continue;
    if (post.contains("zanList") && post["zanList"].is_array() && !post["zanList"].empty()) {
      Json& list = post["zanList"];
      // After toZan one's own entry is at the front and is recognised by its id alone. Further
      // down entries are compared whole, so one is removed only if it equals createCommentUser()
      // in all its fields.
      if (GameCommon::fieldText(list.front(), "userid") == me) {
        list.erase(list.begin());
      } else {
        const Json mine = createCommentUser();
        list.erase(std::remove(list.begin(), list.end(), mine), list.end());
      }
    }
    // A count of none stays none.
    const int64_t count = static_cast<int64_t>(GameCommon::fieldNumber(post, "zanNum"));
    post["zanNum"] = std::to_string(std::max<int64_t>(0, count - 1));
    post["isZan"] = "0";
  }
  m_myTableView_->reloadData();
}

// ---- Comments ----

std::string ZVGagwallView::draftKey() const { return isComeBackComment_ ? destMsgId_ : commentMsgId_; }

void ZVGagwallView::pinglunWithCircle(GagWallBaseCell& cell) {
  ui::MenuController::shared().setMenuItems({});
  sdk::Analytics::shared().event("gagwall_comment_action");
  const Json* post = postOfCell(cell);
  if (!post) return;
  isComeBackComment_ = false;
  destuserId_.clear();
  // With isComeBackComment_ false this id decides both which post gets the comment and under which
  // key its draft is kept.
  commentMsgId_ = GameCommon::fieldText(*post, "id");
  setCacheDraft(commentMsgId_, "", false);
  showKeyBoardWithComment(cell, false);
}

void ZVGagwallView::editCommentOfYouWithCircle(GagWallBaseCell& cell, CommentCell&, int64_t row) {
  ui::MenuController::shared().setMenuItems({});
  const Json* post = postOfCell(cell);
  if (!post) return;
  commentMsgId_ = GameCommon::fieldText(*post, "id");
  addDraft();
  const Json& comments = post->contains("commentList") ? (*post)["commentList"] : Json();
  if (!comments.is_array() || row < 0 || row >= static_cast<int64_t>(comments.size())) return;
  const Json& comment = comments[row];
  const Json& author = gagDict(comment, "commentUser");
  const std::string authorId = GameCommon::fieldText(author, "userid");
  // Replies to one's own comments, and to those without an author id, end here before the keyboard
  // is shown.
  if (GameCommon::isEmtity(authorId) || authorId == GameCommon::myUserId()) return;
  showKeyBoardWithComment(cell, true);
  commentOffLineDict = comment;
  destMsgId_ = GameCommon::fieldText(comment, "id");
  destuserId_ = authorId;
  // An alias comes before the nickname in the reply prompt.
  std::string name = GameCommon::fieldText(author, "alias");
  if (GameCommon::isEmtity(name)) name = GameCommon::fieldText(author, "nickname");
  setCacheDraft(destMsgId_, "回复 " + name + "：", true);
}

// Opens the keyboard and scrolls the post's lower edge to just above it. The row heights up to and
// including this post are summed from what heightForRow stored, and the part of the screen left
// free is taken off. With a sum of 700, a screen of 568, height_ 216 and startX() 64, the target
// is 732 - 244 = 488. height_ is the height last reported by a keyboard, since the one being
// opened may not have told its own yet.
void ZVGagwallView::showKeyBoardWithComment(GagWallBaseCell& cell, bool isReply) {
  bringSubviewToFront(inPutView_.get());
  textView_->becomeFirstResponder();
  // Keeps the post in view above the keyboard.
  double offer = 0;
  const int64_t r = cell.tag() - GagWallBaseCell::kTagBase;
  for (int64_t i = 0; i <= r && i < static_cast<int64_t>(m_dataArray_.size()); ++i)
    offer = gagSingle(offer + GameCommon::fieldNumber(cellhightarray_, GameCommon::fieldText(m_dataArray_[i], "id")));
  offer += 32;
  offer -= ui::Screen::main().size().height - height_ - 44 - startX();
  m_myTableView_->scrollRectToVisible(
      ui::Rect::make(0, offer, m_myTableView_->bounds().width(), m_myTableView_->bounds().height()), true);
  isComeBackComment_ = isReply;
}

// Fills the field for the target just chosen and replaces what was in it. A saved draft wins: the
// reply prompt appears only when there is no draft, and a comment on the post itself gets no
// prompt.
void ZVGagwallView::setCacheDraft(const std::string& key, const std::string& placeholder, bool isReply) {
  const std::string draft = CacheDraftManager::singleton().getDraftCache(key, kClassName);
  textView_->setText(draft);
  placeholderText_ = isReply && draft.empty() ? placeholder : std::string();
  textView_->setPlaceholder(placeholderText_);
}

// An empty field saves nothing, so closing the input after removeDraft does not leave an empty
// draft behind.
void ZVGagwallView::addDraft() {
  const std::string text = textView_->text();
  if (text.empty()) return;
  CacheDraftManager::singleton().addDraftCache(draftKey(), text, kClassName);
}

// Has to run while the target ids are still set, since draftKey() picks the entry to remove from
// them.
void ZVGagwallView::removeDraft() {
  textView_->setText("");
  placeholderText_.clear();
  textView_->setPlaceholder("");
  CacheDraftManager::singleton().removeDraftCache(draftKey(), kClassName);
}

// Sends what is in the field. The comment goes on the wall first, with the uuid from
// createCommentInfo, and is posted afterwards; the answer finds it again by that uuid, to give it
// the server's id or to take it off. Text that is blank after trimming ends the method before
// anything is closed or changed.
void ZVGagwallView::updateComment() {
  std::string text = base::trimWhitespace(textView_->text());
  // Line breaks inside the text are dropped without a space in their place, so two lines "ab" and
  // "cd" become "abcd".
  std::erase(text, '\r');
  std::erase(text, '\n');
  if (GameCommon::isEmtity(text)) return;
  hideKeyView();
  dictw_ = createCommentInfo(text, isComeBackComment_);
  updateCommentInfo(commentMsgId_, dictw_);
  m_myTableView_->reloadData();
  showMessageWindowWithContent("评论成功", 0);
  postCommentWithMsgId(commentMsgId_, destuserId_, destMsgId_, text, GameCommon::fieldText(dictw_, "uuid"));
  // Cleared after the send, not before: postCommentWithMsgId receives these members by reference
  // and would see them empty.
  commentMsgId_.clear();
  destuserId_.clear();
  destMsgId_.clear();
}

// The new comment goes to the front of the list. Because it adds height, the post is measured
// again in full; going from 7 to 8 comments also brings in the extra 20 points of contentAnalyzer.
void ZVGagwallView::updateCommentInfo(const std::string& postId, const base::Json& comment) {
  for (auto& post : m_dataArray_) {
    if (!sameId(GameCommon::fieldText(post, "id"), postId)) continue;
    post["commentNum"] = std::to_string(static_cast<int64_t>(GameCommon::fieldNumber(post, "commentNum")) + 1);
    if (!post.contains("commentList") || !post["commentList"].is_array()) post["commentList"] = Json::array();
    post["commentList"].insert(post["commentList"].begin(), comment);
    contentAnalyzer(post, true);
  }
}

void ZVGagwallView::postCommentWithMsgId(const std::string& postId, const std::string& destUserid,
                                         const std::string& destCommentId, const std::string& comment,
                                         const std::string& uuid) {
  if (isEnableNetwork()) {
    submitComments(postId, isComeBackComment_ ? destCommentId : std::string(), comment, uuid);
    // Empties the field before the keyboard is let go, so that the addDraft in keyboardWillHide
    // finds no text to save again.
    removeDraft();
    textView_->resignFirstResponder();
    return;
  }
  // Kept for the offline sender, in the order made; the draft and the text stay.
  const Json row{{"msgId", postId},
                 {"destUserid", destUserid},
                 {"destCommentId", isComeBackComment_ ? destCommentId : std::string()},
                 {"comments", comment},
                 {"uuid", uuid},
                 {"type", "pigComment"}};
  gagCommentQueue()->async([row] { DataStoreManager::saveCommentsWithDic(row); });
}

// Only a reply carries destCommentId. On success the server's id replaces the one the comment was
// shown with; on failure the comment leaves the wall and its text is kept as a draft.
void ZVGagwallView::submitComments(const std::string& postId, const std::string& destCommentId,
                                   const std::string& comment, const std::string& uuid) {
  if (postId.empty()) return;
  Json params{{"judgeId", postId}};
  if (isComeBackComment_) params["destCommentId"] = destCommentId;
  params["content"] = comment;
  // Taken now, because updateComment clears the target ids right after this call, and by the time
  // a failure arrives draftKey() would no longer name this target.
  const std::string key = draftKey();
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto list = [weak] { return std::static_pointer_cast<ZVGagwallView>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      params, [] {}, RequestCode::kJudging408,
      [list, postId, uuid](const io::HttpOperationRef&, const Json& entity) {
        auto self = list();
        if (self && entity.is_object()) self->addCommentsToArray(postId, uuid, entity);
      },
      [list, postId, uuid, comment, key](const io::HttpOperationRef&, const Json& error) {
        auto self = list();
        if (!self) return;
        self->showErrorMsg(error);
        self->dropCommentWithUuid(postId, uuid, comment, key);
      },
      kClassName);
}

// A reply sends the id of the comment it answers, so the entry shown in advance needs the server's
// id before it can be replied to. The uuid tells it apart from the other comments.
void ZVGagwallView::addCommentsToArray(const std::string& postId, const std::string& uuid, const base::Json& comment) {
  for (auto& post : m_dataArray_) {
    if (!sameId(GameCommon::fieldText(post, "id"), postId)) continue;
    if (!post.contains("commentList") || !post["commentList"].is_array()) continue;
    for (auto& entry : post["commentList"]) {
      if (entry.is_object() && entry.contains("uuid") && GameCommon::fieldText(entry, "uuid") == uuid)
        entry["id"] = GameCommon::fieldText(comment, "id");
    }
  }
  m_myTableView_->reloadData();
}

// Undoes updateCommentInfo after a failed send: the comment leaves by its uuid, commentNum falls
// by the number removed but not below 0, and the post is measured again. The text goes back under
// the key of its target, so choosing that target once more brings the words back.
void ZVGagwallView::dropCommentWithUuid(const std::string& postId, const std::string& uuid, const std::string& text,
                                        const std::string& key) {
  for (auto& post : m_dataArray_) {
    if (!sameId(GameCommon::fieldText(post, "id"), postId)) continue;
    if (!post.contains("commentList") || !post["commentList"].is_array()) continue;
    Json& comments = post["commentList"];
    const size_t before = comments.size();
    comments.erase(std::remove_if(comments.begin(), comments.end(),
                                  [&](const Json& entry) { return GameCommon::fieldText(entry, "uuid") == uuid; }),
                   comments.end());
    const int64_t removed = static_cast<int64_t>(before - comments.size());
    // Nothing was removed, for instance because a reload has replaced the list since, so count and
    // heights still hold.
    if (removed == 0) continue;
    post["commentNum"] =
        std::to_string(std::max<int64_t>(0, static_cast<int64_t>(GameCommon::fieldNumber(post, "commentNum")) - removed));
    contentAnalyzer(post, true);
  }
  if (!key.empty()) CacheDraftManager::singleton().addDraftCache(key, text, kClassName);
  m_myTableView_->reloadData();
}

void ZVGagwallView::enterCommentPageWithCell(GagWallBaseCell& cell) {
  const Json* post = postOfCell(cell);
  if (!post) return;
  auto page = ScreenRegistry::make(
      "ReplyViewController",
      base::Json{{"isPushByMyself", GameCommon::myUserId() == GameCommon::fieldText(gagDict(*post, "user"), "userid")},
                 {"messageid", GameCommon::fieldText(*post, "id")},
                 {"isHaveArticle", true},
                 {"isPigPage", true},
                 {"pageMark", "朋友圈"},
                 {"indexRow", cell.tag() - GagWallBaseCell::kTagBase}});
  if (page) toNextController(page);
}

// The page is opened by the host behind delegatezzz_; without one it is simply dropped.
void ZVGagwallView::toNextController(std::shared_ptr<ui::ViewController> controller) {
  if (delegatezzz_) delegatezzz_->shareToFriendCircleWithController(std::move(controller));
}

// ---- Input bar ----

const std::shared_ptr<EmojiView>& ZVGagwallView::theEmojiView() {
  // Made on first use, just below the lower edge and not yet part of the view tree:
  // emojiBtnClicked adds it before showEmojiScrollView slides it up.
  if (!theEmojiView_) {
    theEmojiView_ = EmojiView::initWithFrame(ui::Rect::make(0, selfheight_, gagScreenWidth(), kEmojiKeyboardHeight), true);
    theEmojiView_->setDelegate(this);
  }
  return theEmojiView_;
}

void ZVGagwallView::emojiBtnClicked() {
  if (!theEmojiView_) addSubview(theEmojiView());
  senderBnt_->setSelected(!senderBnt_->isSelected());
  // Set before the calls below, since resetTableOffer does nothing while it is false.
  keyViewIsShow_ = true;
  // commentInputType_ is 1 while the emoji view is the chosen input and 0 for the keyboard, so the
  // button switches to the other one.
  if (commentInputType_ == 1) {
    resetTableOffer(kEmojiKeyboardHeight - static_cast<double>(height_));
    showKeyboardView();
  } else {
    resetTableOffer(static_cast<double>(height_) - kEmojiKeyboardHeight);
    showEmojiScrollView();
  }
}

void ZVGagwallView::showEmojiScrollView() {
  commentInputType_ = 1;
  textView_->resignFirstResponder();
  const double W = gagScreenWidth();
  auto emoji = theEmojiView();
  emoji->setHidden(false);
  // The bar is raised after the emoji view, so it stays on top where the two overlap by the 2
  // points autoMovekeyBoard adds.
  bringSubviewToFront(emoji.get());
  bringSubviewToFront(inPutView_.get());
  const ui::Rect above = ui::Rect::make(0, selfheight_ - kEmojiKeyboardHeight - kBarsBelowHeight, W, kEmojiKeyboardHeight);
  ui::View::animate(kBarDuration, [emoji, above] { emoji->setFrame(above); });
  autoMovekeyBoard(kEmojiKeyboardHeight + kBarsBelowHeight);
}

// The emoji view is hidden only when its slide has ended. hideKeyView reads that hidden flag to
// tell whether the emoji view is open, so it has to be set here.
void ZVGagwallView::showKeyboardView() {
  commentInputType_ = 0;
  textView_->internalTextView()->becomeFirstResponder();
  if (!theEmojiView_) return;
  auto emoji = theEmojiView_;
  ui::View::animate(
      kBarDuration, [emoji, frame = ui::Rect::make(0, selfheight_, gagScreenWidth(), kEmojiKeyboardHeight)] { emoji->setFrame(frame); },
      [emoji](bool) { emoji->setHidden(true); });
}

// When something other than the bar's text field has the focus, the bar is put away. For the field
// itself a keyboard that is not visible counts as height 0, which keyboardDidShow treats as one
// that covers nothing.
void ZVGagwallView::keyboardChangedWithTransition(const ui::KeyboardTransition& transition) {
  // The keyboard is this bar's while its text is being written.
  if (textView_->isFirstResponder()) {
    keyboardDidShow(transition.toVisible ? transition.toFrame.height() : 0);
  } else {
    keyboardWillHide();
  }
}

void ZVGagwallView::keyboardDidShow(double keyboardHeight) {
  keyViewIsShow_ = true;
  if (theEmojiView_) theEmojiView_->setHidden(true);
  commentInputType_ = 0;
  senderBnt_->setSelected(false);
  autoMovekeyBoard(keyboardHeight);
  if (keyboardHeight <= 0) {
    // A keyboard without keys on the screen (the desktop's own) covers nothing: the bar stands
    // on the screen's bar below the list, as it does over the emoji keyboard; `height_` keeps the
    // last height a keyboard with keys told.
    autoMovekeyBoard(kBarsBelowHeight);
    return;
  }
  // The fraction is cut off: a height of 216.5 is kept as 216.
  height_ = static_cast<int64_t>(keyboardHeight);
  const double screenHeight = ui::Screen::main().size().height;
  // The keyboard's height counts from the lower edge of the screen, the bar's distance from that
  // of this view. On a screen of 568 with a view 455 high that starts at 64, 49 points lie below
  // the view, so a keyboard of 216 lifts the bar by 167.
  autoMovekeyBoard(static_cast<double>(height_) - (screenHeight - bounds().height() - startX()));
}

// The draft is saved here too, so that the text survives when the keyboard is closed by something
// other than hideKeyView. Minus the bar's own height as distance puts the bar just below the view.
void ZVGagwallView::keyboardWillHide() {
  keyViewIsShow_ = false;
  addDraft();
  autoMovekeyBoard(-inPutView_->frame().height());
}

// distance is the space left under the bar, less 2 points of overlap. In a view 500 high, a bar of
// 44 with distance 200 goes to y 258; with distance -44 it goes to 502, out of sight. The bar's
// current height is used, so one that has grown by several lines is placed correctly as well.
void ZVGagwallView::autoMovekeyBoard(double distance) {
  auto bar = inPutView_;
  const ui::Rect f = bar->frame();
  const ui::Rect moved = ui::Rect::make(f.x(), selfheight_ - (f.height() + distance) + 2, f.width(), f.height());
  ui::View::animate(kBarDuration, [bar, moved] { bar->setFrame(moved); });
}

// Shifts the list by the given distance from where it stands, and only while an input is up;
// otherwise the user's scroll position is left alone.
void ZVGagwallView::resetTableOffer(double distance) {
  if (!keyViewIsShow_) return;
  const ui::Point offset = m_myTableView_->contentOffset();
  m_myTableView_->setContentOffset(ui::Point{0, offset.y + distance}, true);
}

// Closes whichever input is open. With the emoji view the bar has to be moved here, as no keyboard
// is there to report its going; with the keyboard, giving up the focus leads to keyboardWillHide,
// which moves the bar.
void ZVGagwallView::hideKeyView() {
  hiddenMenu();
  const bool emojiShown = theEmojiView_ && !theEmojiView_->isHidden();
  // Saved before the input goes, and only when one is open, so that scrolling the list with the
  // input closed does not touch the drafts.
  if (textView_->isFirstResponder() || emojiShown) addDraft();
  keyViewIsShow_ = false;
  if (emojiShown) {
    auto emoji = theEmojiView_;
    ui::View::animate(
        kBarDuration,
        [emoji, frame = ui::Rect::make(0, bounds().height(), gagScreenWidth(), kEmojiKeyboardHeight)] { emoji->setFrame(frame); },
        [emoji](bool) { emoji->setHidden(true); });
    autoMovekeyBoard(-inPutView_->frame().height());
    commentInputType_ = 0;
    senderBnt_->setSelected(false);
    return;
  }
  if (textView_->isFirstResponder()) textView_->resignFirstResponder();
}

void ZVGagwallView::viewTapped() { hideKeyView(); }

// Decides which touches may close the input. With no view under the touch the casts and the loop
// find nothing, and the answer is true.
bool ZVGagwallView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  ui::View* view = touch.view();
  if (dynamic_cast<ui::Button*>(view) || dynamic_cast<ui::ScrollView*>(view)) return false;
  // A tap on a comment is the row's: it starts a reply, which the closing would take away again
  // (the row hears of the tap before this recogniser does).
  for (const ui::View* up = view; up != nullptr && up != this; up = up->superview())
    if (dynamic_cast<const GagCommentTableView*>(up)) return false;
  return true;
}

// Keeps the bar's lower edge in place while the text grows upwards. Going from 29 to 47 points
// makes d -18: the bar moves up by 18 and becomes 18 higher. When lines are removed d is positive
// and the bar shrinks back.
void ZVGagwallView::willChangeHeight(ui::GrowingTextView& textView, double height) {
  const double d = gagSingle(textView.frame().height() - height);
  const ui::Rect f = inPutView_->frame();
  inPutView_->setFrame(ui::Rect::make(f.x(), f.y() + d, f.width(), f.height() - d));
}

bool ZVGagwallView::growingTextViewShouldReturn(ui::GrowingTextView&) {
  // Blank text makes updateComment return with the field still active, so the focus is given up
  // below in that case as well.
  updateComment();
  // The return key ends the writing: no line break goes into the text.
  if (textView_->isFirstResponder()) textView_->resignFirstResponder();
  return false;
}

void ZVGagwallView::selectedEmoji(const std::string& text) {
  textView_->setText(EmojiView::textBySelectingEmoji(textView_->text(), text));
}

void ZVGagwallView::deleteEmojiStr() { textView_->setText(EmojiView::textByDeletingEmoji(textView_->text())); }

void ZVGagwallView::emojiSendBtnDo() { updateComment(); }

// ---- Users, characters, pictures, evidence ----

void ZVGagwallView::handleNickNameButton_HeadCell(GagWallBaseCell& cell, int64_t row) {
  const Json* post = postOfCell(cell);
  if (!post) return;
  const Json& comments = post->contains("commentList") ? (*post)["commentList"] : Json();
  // The row stems from the cell as it was laid out, while the comments may have become fewer
  // since, so it is checked against the current list.
  if (!comments.is_array() || row < 0 || row >= static_cast<int64_t>(comments.size())) return;
  toUserInfoPage(gagDict(comments[row], "commentUser"));
}

void ZVGagwallView::handleDestUserNickNameButton_HeadCell(GagWallBaseCell&, const std::string& destUserId) {
  toUserInfoPageByUserId(destUserId);
}

// The author of an anonymous post cannot be opened. An author without a user id is shown through
// the game character named in the post instead.
void ZVGagwallView::fromUserAction(GagWallBaseCell& cell) {
  const Json* post = postOfCell(cell);
  if (!post || GameCommon::fieldText(*post, "anonymous") == "1") return;
  const Json& user = gagDict(*post, "fromUser");
  const std::string userId = GameCommon::fieldText(user, "userid");
  if (GameCommon::isEmtity(userId)) {
    toCharacterDetailPage(GameCommon::fieldText(*post, "gameid"), GameCommon::fieldText(user, "characterId"),
                          GameCommon::fieldText(user, "realm"), GameCommon::fieldText(user, "nickname"));
  } else {
    toUserInfoPageByUserId(userId);
  }
}

// Works like fromUserAction but without the anonymity check, which concerns the author and not the
// target.
void ZVGagwallView::toUserAction(GagWallBaseCell& cell) {
  const Json* post = postOfCell(cell);
  if (!post) return;
  const Json& user = gagDict(*post, "toUser");
  const std::string userId = GameCommon::fieldText(user, "userid");
  if (GameCommon::isEmtity(userId)) {
    toCharacterDetailPage(GameCommon::fieldText(*post, "gameid"), GameCommon::fieldText(user, "characterId"),
                          GameCommon::fieldText(user, "realm"), GameCommon::fieldText(user, "nickname"));
  } else {
    toUserInfoPageByUserId(userId);
  }
}

void ZVGagwallView::toCharacterDetailPage(const std::string& gameId, const std::string& characterId,
                                          const std::string& realm, const std::string& characterName) {
  std::shared_ptr<ui::ViewController> page;
  // The two pages take the game id under different keys, gameID here and gameId below, so their
  // property sets cannot simply be merged.
  if (gameId == "2") {
    page = ScreenRegistry::make("ViewController", base::Json{{"characterName", characterName},
                                                             {"isSwitch", true},
                                                             {"isbtn", true},
                                                             {"realm", realm},
                                                             {"gameID", gameId},
                                                             {"characterId", characterId}});
  } else {
    page = ScreenRegistry::make("H5CharacterDetailsViewController", base::Json{{"realm", realm},
                                                                               {"characterId", characterId},
                                                                               {"gameId", gameId},
                                                                               {"myViewType", 1},
                                                                               {"characterName", characterName}});
  }
  if (page) setIntent(page);
}

std::optional<std::string> ZVGagwallView::evidenceAddress(const base::Json& post) {
  const std::string gameId = GameCommon::fieldText(post, "gameid");
  // The game id names a file of the server: digits only.
  if (!gagDecimal(gameId)) return std::nullopt;
  const Json& target = gagDict(post, "toUser");
  // Each value is escaped by itself, so that "&", "#" or "../" stay inside it.
  return AppServer::address() + "/rolesdetailx/xdefault_" + gameId +
         "in.html?gid=" + GameCommon::encodeToPercentEscapeString(GameCommon::fieldText(post, "gid")) +
         "&realm=" + GameCommon::encodeToPercentEscapeString(GameCommon::fieldText(target, "realm")) +
         "&characterName=" + GameCommon::encodeToPercentEscapeString(GameCommon::fieldText(target, "nickname"));
}

// A post whose game id is not made of digits alone has no evidence address, and then no page
// opens.
void ZVGagwallView::tiezhengAction(GagWallBaseCell& cell) {
  const Json* post = postOfCell(cell);
  if (!post) return;
  const auto address = evidenceAddress(*post);
  if (!address) return;
  const Json& target = gagDict(*post, "toUser");
  auto page = ScreenRegistry::make("AgainstRecordController",
                                   base::Json{{"myURL", *address},
                                              {"characterId", GameCommon::fieldText(target, "characterId")},
                                              {"characterName", GameCommon::fieldText(target, "nickname")},
                                              {"gameId", GameCommon::fieldText(*post, "gameid")},
                                              {"realmName", GameCommon::fieldText(target, "realm")}});
  if (page) setIntent(page);
}

void ZVGagwallView::bigImgWithCircle(GagWallBaseCell& cell, int64_t index) {
  const Json* post = postOfCell(cell);
  if (!post) return;
  lookBigImage(GameCommon::fieldText(*post, "img"), index);
}
