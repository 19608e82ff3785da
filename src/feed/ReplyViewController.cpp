/*
 * Shows a page of comments on one item and lets the user answer, copy and delete them. Rows live
 * in m_dataReply_ as JSON; the table reads them from there, and requests, sending and deleting
 * change that array and then reload the table. Sending puts a local row in front at once, which
 * the server's answer later replaces by matching uuid. commentId_ is the paging key, empty for a
 * first page, and commentOffLineDict holds the comment being answered. The input bar sits above
 * either the keyboard or the emoji panel, so both sides move it through autoMovekeyBoard.
 */
#include "feed/ReplyViewController.h"

#include <algorithm>

#include "messages/emoji/WBStatusHelper.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/interactions/CirclePostChange.h"
#include "media/UIImageViewNetImage.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "sdk/Analytics.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

using Json = base::Json;

// One channel value, about 0.953, used for red, green and blue alike behind the list and the
// loading view.
constexpr double kReplyGrey = 243.0 / 255.0;

// A row that is no object, a missing key and an explicit null all come back as a null value, so
// callers can read nested fields such as commentUser's userid without testing each level. The
// result is a copy: changing it does not change the row.
Json replyField(const Json& row, const char* key) {
  return row.is_object() && row.contains(key) && !row[key].is_null() ? row[key] : Json();
}

// The alias wins over the nickname, which is used only when the alias is empty.
std::string replyName(const Json& user) {
  std::string name = GameCommon::fieldText(user, "alias");
  return GameCommon::isEmtity(name) ? GameCommon::fieldText(user, "nickname") : name;
}

}  // namespace

ReplyViewController::ReplyViewController() = default;

// The table, the text view and the emoji view were handed this object as a plain pointer. They are
// shared, so one of them could outlive the page, and the pointers are cleared here to keep it from
// calling a destroyed object.
ReplyViewController::~ReplyViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (textView) textView->setDelegate(nullptr);
  if (theEmojiView) theEmojiView->setDelegate(nullptr);
  if (m_replyTabel_) {
    m_replyTabel_->setDataSource(nullptr);
    m_replyTabel_->setDelegate(nullptr);
  }
}

// Works only while a shared_ptr owns the page, so it must not be called from the constructor or
// the destructor.
std::shared_ptr<ReplyViewController> ReplyViewController::strongSelf() {
  return std::static_pointer_cast<ReplyViewController>(shared_from_this());
}

// The marks are compared as exact text, and a mark that is not listed gives an empty name.
// delCellWithMsgId takes the empty name to mean that no list is to be told.
std::string ReplyViewController::notificationForPageMark(const std::string& pageMark) {
  if (pageMark == "我的世界") return "reloadCommentLabelToMyWorld";
  if (pageMark == "群动态") return "reloadCommentLabelToGroupMsg";
  if (pageMark == "朋友圈") return "reloadCommentLabelToFriendCircle";
  if (pageMark == "附近") return "reloadCommentLabelToNearBy";
  if (pageMark == "详情") return "reloadCommentLabelToDynamic";
  return "";
}

// ---- Life cycle ----

void ReplyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width;
  const double H = screen.height;
  // An empty paging key makes the request at the end of this method a first-page request.
  commentId_.clear();
  commentOffLineDict = Json::object();
  m_dataReply_ = Json::array();
  std::weak_ptr<ReplyViewController> weak = strongSelf();

  m_replyTabel_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, W, H - startX - kBarHeight - 6),
                                                  ui::TableViewStyle::Plain);
  m_replyTabel_->setBackgroundColor(ui::Color::rgb(kReplyGrey, kReplyGrey, kReplyGrey));
  m_replyTabel_->setDataSource(this);
  m_replyTabel_->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_replyTabel_);
  view()->addSubview(m_replyTabel_);
  addheadView(m_replyTabel_);
  addFootView(m_replyTabel_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle("评论", true);

  baseViewAddFriendlyLoadingView(ui::Rect::make(0, startX, W, H - startX - kBarHeight));
  friendlyLoadingView->setBackgroundColor(ui::Color::rgb(kReplyGrey, kReplyGrey, kReplyGrey));
  // The page owns the loading view, so a strong capture here would form a cycle that keeps both
  // alive.
  friendlyLoadingView->setReloadButtonClickedCompleted([weak] {
    if (auto self = weak.lock()) self->getDataByNet(false);
  });

  // The bar and the emoji panel are placed from the view's own height rather than the screen's, as
  // are their later moves, so the positions agree.
  const double viewHeight = view()->frame().height();
  inPutView = std::make_shared<ui::View>(ui::Rect::make(0, viewHeight - kBarHeight, W, kBarHeight));
  auto background = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, W, kBarHeight));
  if (auto image = ui::Image::named("back-img.png")) background->setImage(image->stretchable(13, 22));
  // The bar grows with the text in willChangeHeight; the flexible masks on the background and the
  // box let them grow with it.
  background->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  auto box = std::make_shared<ui::ImageView>(ui::Rect::make(10, 4, W - 55, 35));
  if (auto image = ui::Image::named("chatbox-img.png")) box->setImage(image->stretchable(13, 22));
  box->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  textView = std::make_shared<ui::GrowingTextView>(ui::Rect::make(10, 4, W - 50, 29));
  textView->internalTextView()->setScrollEnabled(false);
  textView->internalTextView()->setContentInset(ui::EdgeInsets{0, 5, 0, 5});
  textView->setMinNumberOfLines(1);
  textView->setMaxNumberOfLines(6);
  textView->setReturnKeyType(ui::ReturnKeyType::Done);
  textView->setFont(ui::Font::systemFont(15));
  textView->setDelegate(this);
  textView->setBackgroundColor(ui::Color::clear());
  textView->internalTextView()->setBackgroundColor(ui::Color::clear());
  textView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  inPutView->addSubview(background);
  inPutView->addSubview(box);
  inPutView->addSubview(textView);
  inputButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 44, 2, 40, 40));
  inputButton->setImage(ui::Image::named("faceUp-img"), ui::ControlState::Normal);
  inputButton->setImage(ui::Image::named("keyBoardd"), ui::ControlState::Selected);
  inputButton->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->emojiBtnClicked();
      },
      ui::ControlEvents::TouchUpInside);
  inPutView->addSubview(inputButton);
  inPutView->bringSubviewToFront(inputButton.get());
  view()->addSubview(inPutView);

  // The panel starts at its shown position but hidden. isHidden() is what the closing methods and
  // the back button test to learn whether it is open.
  theEmojiView = EmojiView::initWithFrame(ui::Rect::make(0, viewHeight - kEmojiHeight, W, kEmojiHeight), true);
  theEmojiView->setDelegate(this);
  theEmojiView->setHidden(true);
  view()->addSubview(theEmojiView);

  // Comes last because the request's callbacks use the hud, the loading view and the table made
  // above.
  getDataByNet(false);
}

// The keyboard is listened to only while the page is on its way to or on the screen:
// viewWillDisappear takes both observers off again, so the keyboard of a page pushed on top does
// not move this bar.
void ReplyViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<ReplyViewController> weak = strongSelf();
  center.addObserver(this, ui::Keyboard::kWillShowNotification, nullptr, [weak](const base::Notification& note) {
    if (auto self = weak.lock()) self->keyboardWillShow(note);
  });
  center.addObserver(this, ui::Keyboard::kWillHideNotification, nullptr, [weak](const base::Notification& note) {
    if (auto self = weak.lock()) self->keyboardWillHide(note);
  });
}

void ReplyViewController::viewWillDisappear(bool animated) {
  auto& center = base::NotificationCenter::defaultCenter();
  center.removeObserver(this, ui::Keyboard::kWillShowNotification);
  center.removeObserver(this, ui::Keyboard::kWillHideNotification);
  if (textView) textView->resignFirstResponder();
  BaseViewController::viewWillDisappear(animated);
}

// ---- The list ----

void ReplyViewController::getDataByNet(bool isRefresh) {
  Json params = Json::object();
  // The same page serves judgements and posts; the flag changes the name under which the item's id
  // is sent.
  params[isPigPage_ ? "judgeId" : "messageId"] = messageid_;
  params["maxSize"] = kPageSize;
  if (!commentId_.empty()) params["commentId"] = commentId_;
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [self, isRefresh] {
        // While the loading view still lies on the page it tells of the progress itself. After
        // that the hud does, except for a refresh, which the list's header or footer starts.
        if (self->friendlyLoadingView && self->friendlyLoadingView->superview() == self->view().get()) {
          self->showfriendlyLoadingText();
        } else if (!isRefresh && self->hud) {
          self->hud->setLabelText("获取评论中...");
          self->hud->show(true);
        }
      },
      requestNum(),
      [self](const io::HttpOperationRef&, const Json& entity) {
        if (self->hud) self->hud->hide(true);
        const bool rows = entity.is_array() && !entity.empty();
        if (self->friendlyLoadingView) {
          // An empty first page keeps the loading view up with its prompt. An empty later page
          // only means there is nothing further, and must not cover the rows already shown.
          if (!rows && self->commentId_.empty()) {
            self->friendlyLoadingView->showPromptViewWithText("暂无评论数据!");
          } else {
            self->friendlyLoadingView->hideLoadingView();
            self->friendlyLoadingView->removeFromSuperview();
          }
        }
        if (entity.is_array()) {
          // Read before commentId_ is moved on below, since the key is what tells a first page
          // from a later one. An answer that is no array leaves rows and key as they were.
          const bool firstPage = self->commentId_.empty();
          if (firstPage) self->m_dataReply_ = Json::array();
          for (const auto& row : entity) self->m_dataReply_.push_back(row);
          // A comment being answered that its writer deleted meanwhile is gone from a new first page.
          if (firstPage && !self->answeredCommentListed()) self->dropAnswerTarget();
          // The last row's id becomes the key for the next page: when the list ends with id "31",
          // the next footer pull sends commentId "31". With no rows the key is empty and the next
          // request is a first page again.
          self->commentId_ = self->m_dataReply_.empty() ? "" : GameCommon::fieldText(self->m_dataReply_.back(), "id");
          self->m_replyTabel_->reloadData();
        }
        // The answer does not know whether the header or the footer started it, so both are ended.
        self->endHeaderFreshing(*self->m_replyTabel_);
        self->endFooterFreshing(*self->m_replyTabel_);
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        // Once the loading view has been taken off, its error text would not be seen; the message
        // from showErrorMsg below tells of the failure in either case.
        if (self->friendlyLoadingView && self->friendlyLoadingView->superview() == self->view().get())
          self->errorfriendlyLoadingText();
        self->endHeaderFreshing(*self->m_replyTabel_);
        self->endFooterFreshing(*self->m_replyTabel_);
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(failure);
      },
      className());
}

// Clearing the key turns the request into a first-page one. The old rows stay on screen until the
// answer replaces them.
void ReplyViewController::headerRefreshing() {
  commentId_.clear();
  getDataByNet(true);
}

void ReplyViewController::footerRefreshing() { getDataByNet(true); }

int64_t ReplyViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataReply_.size());
}

// The text a row displays, with the answered person in front when there is one: a destUser named
// "Ann" and the comment "hi" give "回复 Ann:hi". Measuring and drawing both use this text, so the
// height fits what is shown.
std::string ReplyViewController::shownText(const Json& row) {
  const std::string comment = GameCommon::fieldText(row, "comment");
  if (row.is_object() && row.contains("destUser")) return "回复 " + replyName(row["destUser"]) + ":" + comment;
  return comment;
}

// Measures once and keeps the result in the row itself under "commentCellHeight", which is why the
// row is taken by non-const reference. Code that changes a row's text or its destUser has to
// remove that key or put in a fresh row, or the old height stays. A row that is no object is
// measured at each call.
double ReplyViewController::commentLabelHeight(Json& row) {
  if (row.is_object() && row.contains("commentCellHeight") && row["commentCellHeight"].is_number())
    return row["commentCellHeight"].get<double>();
  // The comment label's own fit: its font, the row's width, no limit on lines.
  const double width = ui::Screen::main().size().width - 75;
  const double h = ui::TextLayout::measure(UILabelPBEmojiLabel::getStr(shownText(row)), ReplyCell::commentFont(),
                                           {width, ui::TextLayout::kUnlimited})
                       .height;
  if (row.is_object()) row["commentCellHeight"] = h;
  return h;
}

// Cells are reused, so the texts, the picture and the indexes are set again for each row. The tag
// is what longPressCommentLabel reads to find the row.
std::shared_ptr<ui::TableViewCell> ReplyViewController::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ReplyCell>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<ReplyCell>(ui::TableViewCellStyle::Default, "myCell");
  cell->rowIndex = indexPath.row;
  cell->setTag(indexPath.row);
  cell->myDelegate = this;
  // An index past the rows gives a cell without new content instead of reading beyond the array;
  // heightForRow has the same guard.
  if (indexPath.row >= static_cast<int64_t>(m_dataReply_.size())) return cell;
  Json& row = m_dataReply_[static_cast<size_t>(indexPath.row)];
  const Json author = replyField(row, "commentUser");
  UIImageViewNetImage::setImageWithURL(*cell->headImageV,
                                       ImageService::getImageStr(Json(GameCommon::fieldText(author, "img")), 80),
                                       GameCommon::headPlaceholderImage(GameCommon::fieldText(author, "gender")));
  // A writer without a user id is shown by charactername, the others by alias or nickname.
  const std::string name = GameCommon::isEmtity(GameCommon::fieldText(author, "userid"))
                               ? GameCommon::fieldText(author, "charactername")
                               : replyName(author);
  cell->nickNameLabel->setText(name);
  const std::string cTime = GameCommon::fieldText(row, "cTime");
  // A comment tells its time as the friend circle does, wherever it is shown.
  cell->timeLabel->setText(GameCommon::isEmtity(cTime)
                               ? WBStatusHelper::stringWithPostTime(GameCommon::fieldText(row, "createDate"))
                               : cTime);
  cell->commentStr = shownText(row);
  UILabelPBEmojiLabel::setEmojiText(*cell->commentLabel, cell->commentStr);
  const double h = commentLabelHeight(row);
  cell->commentLabel->setFrame(ui::Rect::make(65, 28, ui::Screen::main().size().width - 75, h));
  return cell;
}

// The label begins at 28, so adding 35 leaves 7 below it, and 60 is the least height. A text 40
// high gives a row of 75; one 18 high would give 53 and so gets 60.
double ReplyViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row >= static_cast<int64_t>(m_dataReply_.size())) return 60;
  return std::max(60.0, commentLabelHeight(m_dataReply_[static_cast<size_t>(indexPath.row)]) + 35);
}

// A tap opens the keyboard on whichever row it falls. It makes the row the one to answer only when
// its writer has a user id and is not the signed-in user.
void ReplyViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  textView->becomeFirstResponder();
  if (indexPath.row >= static_cast<int64_t>(m_dataReply_.size())) return;
  const Json& row = m_dataReply_[static_cast<size_t>(indexPath.row)];
  const Json author = replyField(row, "commentUser");
  const std::string authorId = GameCommon::fieldText(author, "userid");
  const std::string me = GameCommon::myUserId();
  // The ids are compared as numbers, not as text.
  if (GameCommon::isEmtity(authorId) || std::atoll(authorId.c_str()) == std::atoll(me.c_str())) return;
  // The placeholder is more than a hint: okButtonClick sends an answer exactly when it is not
  // empty, and takes the ids from commentOffLineDict. The two must therefore be set together. The
  // row is kept as a copy, so the target stays known when the list is loaded again.
  textView->setPlaceholder("回复 " + replyName(author) + "：");
  commentOffLineDict = row;
}

void ReplyViewController::scrollViewWillBeginDragging(ui::ScrollView&) { hideKeyView(); }

// With no comment being answered the result is true, so the caller has nothing to drop.
bool ReplyViewController::answeredCommentListed() const {
  const std::string answered = GameCommon::fieldText(commentOffLineDict, "id");
  if (GameCommon::isEmtity(answered)) return true;
  for (const auto& row : m_dataReply_)
    if (GameCommon::fieldText(row, "id") == answered) return true;
  return false;
}

// An answer to a comment that is gone has nothing left to answer: what is typed stays and goes
// out as a comment on the item.
void ReplyViewController::dropAnswerTarget() {
  commentOffLineDict = Json::object();
  if (textView) textView->setPlaceholder("");
}

// ---- Sending ----

void ReplyViewController::okButtonClick() {
  const std::string typed = textView->text();
  if (GameCommon::getNewStringWithId(typed).empty()) {
    showAlertViewWithTitle("提示", "请输入评论内容", "确定");
    return;
  }
  hideEmoji();
  hideKeyBoard();
  // Has to be read before postCommentWithMsgId, which clears the placeholder on its way out.
  const bool reply = !textView->placeholder().empty();
  const Json me = DataStoreManager::getUserInfoFromDbByUserid(GameCommon::myUserId());
  Json author{{"img", GameCommon::fieldText(me, "img")},
              {"nickname", GameCommon::fieldText(me, "nickname")},
              {"superstar", GameCommon::fieldText(me, "superstar")},
              {"username", GameCommon::fieldText(me, "username")},
              {"userid", GameCommon::myUserId()}};
  // The new row has no server id yet, so this uuid is the only way to find it again when the
  // answer comes. Until then its "id" is empty, and delCellWithMsgId does nothing for it.
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  Json row{{"comment", typed},
           {"commentUser", author},
           {"uuid", uuid},
           {"id", ""},
           {"commentCellHieght", 0},
           {"createDate", GameCommon::getCurrentTime()}};
  const Json targetAuthor = replyField(commentOffLineDict, "commentUser");
  if (reply) {
    row["destUser"] = Json{{"id", GameCommon::fieldText(commentOffLineDict, "id")},
                           {"nickname", GameCommon::fieldText(targetAuthor, "nickname")},
                           {"userid", GameCommon::fieldText(targetAuthor, "userid")}};
  }
  // Goes in front of the rows. The paging key is left alone, as it stands for the far end of the
  // list.
  m_dataReply_.insert(m_dataReply_.begin(), row);
  m_replyTabel_->reloadData();
  postCommentWithMsgId(messageid_, reply ? GameCommon::fieldText(targetAuthor, "userid") : "",
                       reply ? GameCommon::fieldText(commentOffLineDict, "id") : "", typed, uuid);
}

// Searches by uuid because rows can shift between sending and the answer. Gives -1 when the local
// row is gone, as after a first page replaced the list.
int64_t ReplyViewController::rowOfUuid(const std::string& uuid) const {
  for (size_t i = 0; i < m_dataReply_.size(); ++i)
    if (GameCommon::fieldText(m_dataReply_[i], "uuid") == uuid) return static_cast<int64_t>(i);
  return -1;
}

// Sends the comment and, without waiting for the answer, empties the input. An empty destCommentId
// makes it a comment on the item itself. The uuid is not sent; it stays in the callback to find
// the local row.
void ReplyViewController::postCommentWithMsgId(const std::string& msgId, const std::string& destUserid,
                                               const std::string& destCommentId, const std::string& comment,
                                               const std::string& uuid) {
  // Judgements take the text as "content" and need the writer's id, while posts take it as
  // "comment" and get no user id.
  Json params = isPigPage_ ? Json{{"judgeId", msgId}, {"userid", GameCommon::myUserId()}, {"content", comment}}
                           : Json{{"comment", comment}, {"messageId", msgId}};
  if (!GameCommon::isEmtity(destCommentId)) {
    // An answer to a judgement's comment names only the comment.
    if (!isPigPage_) params["destUserid"] = destUserid;
    params["destCommentId"] = destCommentId;
  }
  if (isMoGirl_) sdk::Analytics::shared().event("request_MoGirlDetailDidComment");
  // The author of the comment answered, as he was when it was sent.
  const Json targetAuthor = replyField(commentOffLineDict, "commentUser");
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [self] {
        if (self->hud) {
          self->hud->setLabelText("评论中...");
          self->hud->show(true);
        }
      },
      requestCommentNum(),
      [self, uuid, targetAuthor](const io::HttpOperationRef&, const Json& entity) {
        if (self->hud) self->hud->hide(true);
        if (entity.is_object()) {
          // The answer names the writer only by id; the picture and nickname come from the local
          // store.
          const std::string userId = GameCommon::fieldText(entity, "userid");
          Json confirmed{{"comment", replyField(entity, "comment")},
                         {"createDate", replyField(entity, "createDate")},
                         {"id", replyField(entity, "id")},
                         {"commentUser",
                          {{"img", DataStoreManager::queryFirstHeadImageForUser_userManager(userId)},
                           {"nickname", DataStoreManager::queryNickNameForUser(userId)},
                           {"userid", userId}}}};
          // Missing values were put in as null and become empty strings here, so a confirmed row
          // holds text under these keys like the local one.
          for (const char* key : {"comment", "createDate", "id"})
            if (confirmed[key].is_null()) confirmed[key] = "";
          const std::string dest = GameCommon::fieldText(entity, "destUserid");
          // destUser is added only when the answer names someone, because shownText tests for the
          // key alone.
          if (!GameCommon::isEmtity(dest))
            confirmed["destUser"] = Json{{"img", GameCommon::fieldText(targetAuthor, "img")},
                                         {"nickname", GameCommon::fieldText(targetAuthor, "nickname")},
                                         {"userid", dest}};
          // The confirmed row takes the place of its own local row.
          const int64_t at = self->rowOfUuid(uuid);
          // At -1 the list was replaced meanwhile and nothing is overwritten. The confirmed row
          // carries no kept height, so it is measured afresh on the reload.
          if (at >= 0) self->m_dataReply_[static_cast<size_t>(at)] = confirmed;
          self->m_replyTabel_->reloadData();
          // The lists showing the post show the comment when the user comes back to them.
          if (!self->isPigPage_) CirclePostChange::comment(self.get(), self->messageid_, confirmed);
        }
        self->showMessageWindowWithContent("评论成功", 0);
        // The prompt for an empty list may still cover the table, and now there is a comment to
        // show.
        if (self->friendlyLoadingView) {
          self->friendlyLoadingView->hideLoadingView();
          self->friendlyLoadingView->removeFromSuperview();
        }
        // The post screen beneath counts the comment as the server does once it has loaded its
        // post again; the lists under this page learn of it when they reload.
        if (self->pageMark_ == "详情") {
          base::NotificationCenter::defaultCenter().post(
              notificationForPageMark(self->pageMark_), nullptr,
              Json{{"celltag", "0"},
                   {"indexRow", std::to_string(self->indexRow_)},
                   {"commentId", GameCommon::fieldText(entity, "id")},
                   {"messageid", self->messageid_}});
        }
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(failure);
      },
      className());
  // Runs as soon as the request is handed over, not on success; what the answer needs was copied
  // into the parameters and the callback before. Emptying the placeholder ends the answering
  // state, so the next text goes out as a plain comment.
  textView->resignFirstResponder();
  textView->setText("");
  textView->setPlaceholder("");
}

void ReplyViewController::goArticle() {
  auto article = std::make_shared<OnceDynamicViewController>();
  article->setMessageid(messageid_);
  if (auto* navigation = navigationController()) navigation->pushViewController(article, true);
}

// ---- Input bar and emoji panel ----

void ReplyViewController::keyboardWillShow(const base::Notification& notification) {
  ui::MenuController::shared().setMenuItems({});
  if (theEmojiView) theEmojiView->setHidden(true);
  commentInputType = 0;
  if (inputButton) inputButton->setSelected(false);
  double k = 0;
  if (notification.userInfo.is_object() && notification.userInfo.contains("frameEnd"))
    k = GameCommon::fieldNumber(notification.userInfo["frameEnd"], "height");
  autoMovekeyBoard(k);
}

void ReplyViewController::keyboardWillHide(const base::Notification&) { autoMovekeyBoard(0); }

// Puts the bar's lower edge h above the bottom of the view. With a view 600 high, a bar 50 high
// and h 250, its top goes to 300. The height is read from the bar itself because several lines of
// text make it taller; h 0 lays it back at the bottom.
void ReplyViewController::autoMovekeyBoard(double h) {
  if (!inPutView) return;
  auto bar = inPutView;
  const double viewHeight = view()->frame().height();
  ui::View::animate(0.3, [bar, h, viewHeight] {
    ui::Rect frame = bar->frame();
    frame.origin.y = viewHeight - (frame.height() + h);
    bar->setFrame(frame);
  });
}

// commentInputType, not the button's selected state, decides which way to switch.
void ReplyViewController::emojiBtnClicked() {
  inputButton->setSelected(!inputButton->isSelected());
  if (commentInputType == 1) showKeyboardView();
  else showEmojiScrollView();
}

// The keyboard is given up before the bar is moved: keyboardWillHide sends the bar to the bottom,
// and the move to kEmojiHeight has to follow that for the bar to rest on the panel.
void ReplyViewController::showEmojiScrollView() {
  commentInputType = 1;
  textView->resignFirstResponder();
  const double W = ui::Screen::main().size().width;
  const double viewHeight = view()->frame().height();
  auto panel = theEmojiView;
  auto self = strongSelf();
  panel->setHidden(false);
  ui::View::animate(0.3, [self, panel, W, viewHeight] {
    panel->setFrame(ui::Rect::make(0, viewHeight - kEmojiHeight, W, kEmojiHeight));
    self->autoMovekeyBoard(kEmojiHeight);
  });
}

// Moves only the panel; the bar follows through keyboardWillShow, which knows the keyboard's
// height.
void ReplyViewController::showKeyboardView() {
  commentInputType = 0;
  textView->becomeFirstResponder();
  const double W = ui::Screen::main().size().width;
  const double viewHeight = view()->frame().height();
  auto panel = theEmojiView;
  ui::View::animate(
      0.3, [panel, W, viewHeight] { panel->setFrame(ui::Rect::make(0, viewHeight, W, kEmojiHeight)); },
      [panel](bool) { panel->setHidden(true); });
}

// Closes the panel without a slide. The early return matters when the keyboard is up instead: the
// bar must not be dropped to the bottom beneath it.
void ReplyViewController::hideEmoji() {
  if (!theEmojiView || theEmojiView->isHidden()) return;
  theEmojiView->setHidden(true);
  autoMovekeyBoard(0);
  commentInputType = 0;
  inputButton->setSelected(false);
}

void ReplyViewController::hideKeyBoard() {
  if (textView && textView->isFirstResponder()) textView->resignFirstResponder();
}

// Closes whichever of the two is open, the panel with a slide. For the keyboard the bar is lowered
// by keyboardWillHide, so nothing is moved here.
void ReplyViewController::hideKeyView() {
  if (theEmojiView && !theEmojiView->isHidden()) {
    const double W = ui::Screen::main().size().width;
    const double viewHeight = view()->frame().height();
    auto panel = theEmojiView;
    ui::View::animate(
        0.3, [panel, W, viewHeight] { panel->setFrame(ui::Rect::make(0, viewHeight, W, kEmojiHeight)); },
        [panel](bool) { panel->setHidden(true); });
    autoMovekeyBoard(0);
    commentInputType = 0;
    inputButton->setSelected(false);
    return;
  }
  hideKeyBoard();
}

// The helper works out the whole new text from the old one and the chosen emoji, and the result
// replaces the text.
void ReplyViewController::selectedEmoji(const std::string& text) {
  textView->setText(EmojiView::textBySelectingEmoji(textView->text(), text));
}

void ReplyViewController::deleteEmojiStr() {
  if (textView->text().empty()) return;
  textView->setText(EmojiView::textByDeletingEmoji(textView->text()));
}

void ReplyViewController::emojiSendBtnDo() { okButtonClick(); }

// Keeps the bar's lower edge in place while the text grows or shrinks. From 29 to 47 d is -18, so
// the bar's top rises by 18 and its height gains 18; y and height must change by the same amount.
void ReplyViewController::willChangeHeight(ui::GrowingTextView& growing, double newHeight) {
  const double d = growing.frame().height() - newHeight;
  ui::Rect frame = inPutView->frame();
  frame.origin.y += d;
  frame.size.height -= d;
  inPutView->setFrame(frame);
}

// The return key gives up the keyboard and sends; the line break stays out of the text.
bool ReplyViewController::growingTextViewShouldReturn(ui::GrowingTextView&) {
  textView->resignFirstResponder();
  okButtonClick();
  return false;
}

// ---- Rows: menus, deleting, head taps ----

void ReplyViewController::longPressCommentLabel(ReplyCell& cell) {
  hideKeyBoard();
  const int64_t index = cell.tag();
  if (index < 0 || index >= static_cast<int64_t>(m_dataReply_.size())) return;
  const Json& row = m_dataReply_[static_cast<size_t>(index)];
  copyContext = GameCommon::fieldText(row, "comment");
  commentUserID = GameCommon::fieldText(replyField(row, "commentUser"), "userid");
  msgID = GameCommon::fieldText(row, "id");
  copyIndex = index;
  bool withDelete = false;
  // Deleting is offered when isPushByMyself_ is set or the comment is the signed-in user's own,
  // and not at all for judgements. The test for an empty id keeps a comment without a writer from
  // matching an empty user id.
  if (!isPigPage_) withDelete = isPushByMyself_ || (!commentUserID.empty() && GameCommon::myUserId() == commentUserID);
  // The menu is shared by the whole app and keeps its items, so they hold the page only weakly.
  std::weak_ptr<ReplyViewController> weak = strongSelf();
  std::vector<ui::MenuItem> items{ui::MenuItem{"复制", [weak] {
                                                if (auto self = weak.lock()) self->copyAction();
                                              }}};
  if (withDelete)
    items.push_back(ui::MenuItem{"删除", [weak] {
                                   if (auto self = weak.lock()) self->deleteDongtai();
                                 }});
  auto& menu = ui::MenuController::shared();
  menu.setMenuItems(std::move(items));
  const auto& target = withDelete ? cell.commentLabel : cell.nickNameLabel;
  ui::Rect rect = target->frame();
  // Moves the target down by half its height, so the menu points at the middle of the label
  // instead of its top.
  rect.origin.y += rect.height() / 2;
  menu.setTargetRect(rect, cell.commentLabel->superview());
  menu.setMenuVisible(true, true);
}

// Lays the bar back and closes the panel before leaving. A writer without a user id has no page to
// open, and nothing is pushed when the registry makes none.
void ReplyViewController::CellHeardButtonClick(int32_t rowIndex) {
  autoMovekeyBoard(0);
  hideEmoji();
  if (rowIndex < 0 || rowIndex >= static_cast<int32_t>(m_dataReply_.size())) return;
  const std::string userId = GameCommon::fieldText(replyField(m_dataReply_[static_cast<size_t>(rowIndex)], "commentUser"), "userid");
  if (GameCommon::isEmtity(userId)) return;
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   base::Json{{"userId", userId}, {"className", "ReplyViewController"}});
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void ReplyViewController::copyAction() {
  if (GameCommon::isEmtity(copyContext)) return;
  ui::Pasteboard::general().setString(copyContext);
  showMessageWindowWithContent("已复制", 0);
}

void ReplyViewController::deleteDongtai() { delCellWithMsgId(msgID); }

// The row is removed only after the server has agreed. Without an id, as for a comment not yet
// confirmed, no request is made.
void ReplyViewController::delCellWithMsgId(const std::string& commentId) {
  DetectNetwork();
  if (GameCommon::isEmtity(commentId)) return;
  auto self = strongSelf();
  RequestForResultManager::singleton().requestResult(
      Json{{"commentId", commentId}},
      [self] {
        if (self->hud) {
          self->hud->setLabelText("操作中...");
          self->hud->show(true);
        }
      },
      "195",
      [self, commentId](const io::HttpOperationRef&, const Json&) {
        if (self->hud) self->hud->hide(true);
        // The comment named when "删除" was chosen, wherever it is now; when it is gone, nothing.
        int64_t row = -1;
        for (size_t i = 0; i < self->m_dataReply_.size(); ++i)
          if (GameCommon::fieldText(self->m_dataReply_[i], "id") == commentId) row = static_cast<int64_t>(i);
        if (row >= 0) self->m_dataReply_.erase(self->m_dataReply_.begin() + row);
        // If this was the comment being answered, the answer loses its target, and the typed text
        // stays as a plain comment.
        if (GameCommon::fieldText(self->commentOffLineDict, "id") == commentId) self->dropAnswerTarget();
        self->m_replyTabel_->reloadData();
        self->showMessageWindowWithContent("删除成功", 0);
        if (!self->isPigPage_) CirclePostChange::commentDeleted(self.get(), self->messageid_, commentId);
        const std::string name = notificationForPageMark(self->pageMark_);
        // Only the pages named in notificationForPageMark listen for this; for other marks the
        // work is done.
        if (name.empty()) return;
        base::NotificationCenter::defaultCenter().post(
            name, nullptr,
            Json{{"celltag", std::to_string(row >= 0 ? row : self->copyIndex)},
                 {"indexRow", std::to_string(self->indexRow_)},
                 {"commentId", commentId},
                 {"messageid", self->messageid_}});
      },
      [self](const io::HttpOperationRef&, const Json& failure) {
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(failure);
      },
      className());
}

// ---- Leaving ----

void ReplyViewController::backButtonClick(ui::Control* sender) {
  if (theEmojiView && !theEmojiView->isHidden()) {
    hideEmoji();
    return;
  }
  if (textView && textView->isFirstResponder()) {
    textView->resignFirstResponder();
    return;
  }
  if (textView && !GameCommon::isEmtity(GameCommon::getNewStringWithId(textView->text()))) {
    // Kept in a member so that clickedButtonAtIndex can tell this alert from others by its
    // address.
    leaveAlert_ = std::make_shared<ui::AlertView>("提示", "您确定放弃已编写的评论内容吗？",
                                                  std::static_pointer_cast<ui::AlertViewDelegate>(strongSelf()), "取消",
                                                  std::vector<std::string>{"确认"});
    leaveAlert_->setTag(kLeaveAlertTag);
    leaveAlert_->show();
    return;
  }
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Any button but cancel leaves the page; cancel keeps the page and the draft. Other alerts are
// passed on to the base class.
void ReplyViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (leaveAlert_ && &alert == leaveAlert_.get()) {
    if (buttonIndex != alert.cancelButtonIndex())
      if (auto* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}
