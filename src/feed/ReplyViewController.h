#pragma once
// The comments page of a post, a photo or a judgement: its comments page by page, newest first,
// with an input bar (keyboard or emoji panel) to add a comment or to answer someone else's. A
// new comment shows at once and takes its server id when the answer comes. A long press copies
// a comment or, where the user may, deletes it; the screen that opened the page hears of the
// deletion by the notification its page mark names.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "feed/cells/ReplyCell.h"
#include "ui/GrowingTextView.h"
#include "ui/TableView.h"
#include "messages/views/EmojiView.h"

namespace base {
struct Notification;
}

namespace ui {
class Button;
class View;
}

class ReplyViewController : public BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::GrowingTextViewDelegate,
                            public EmojiViewDelegate,
                            public replayCellDelegate {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kEmojiHeight = 253;
  static constexpr const char* kPageSize = "20";
  static constexpr int64_t kLeaveAlertTag = 100;

  ReplyViewController();
  ~ReplyViewController() override;

  // ---- What the opener sets ----
  bool isPushByMyself() const { return isPushByMyself_; }
  void setIsPushByMyself(bool value) { isPushByMyself_ = value; }
  const std::string& messageid() const { return messageid_; }
  void setMessageid(const std::string& value) { messageid_ = value; }
  bool isHaveArticle() const { return isHaveArticle_; }
  void setIsHaveArticle(bool value) { isHaveArticle_ = value; }
  bool isPigPage() const { return isPigPage_; }
  void setIsPigPage(bool value) { isPigPage_ = value; }
  bool isMoGirl() const { return isMoGirl_; }
  void setIsMoGirl(bool value) { isMoGirl_ = value; }
  const std::string& pageMark() const { return pageMark_; }
  void setPageMark(const std::string& value) { pageMark_ = value; }
  int64_t indexRow() const { return indexRow_; }
  void setIndexRow(int64_t value) { indexRow_ = value; }
  const std::string& pigId() const { return pigId_; }
  void setPigId(const std::string& value) { pigId_ = value; }

  // The list and send codes of the item's kind.
  std::string requestNum() const { return isPigPage_ ? "411" : "328"; }
  std::string requestCommentNum() const { return isPigPage_ ? "408" : "186"; }
  // The notification a deletion posts for a page mark ("" for none).
  static std::string notificationForPageMark(const std::string& pageMark);

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- The list ----
  void getDataByNet(bool isRefresh);
  void headerRefreshing() override;
  void footerRefreshing() override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- Sending ----
  void okButtonClick();
  void postCommentWithMsgId(const std::string& msgId, const std::string& destUserid, const std::string& destCommentId,
                            const std::string& comment, const std::string& uuid);
  void goArticle();

  // ---- Input bar and emoji panel ----
  void keyboardWillShow(const base::Notification& notification);
  void keyboardWillHide(const base::Notification& notification);
  void autoMovekeyBoard(double h);
  void emojiBtnClicked();
  void showEmojiScrollView();
  void showKeyboardView();
  void hideEmoji();
  void hideKeyBoard();
  void hideKeyView();
  void selectedEmoji(const std::string& text) override;
  void deleteEmojiStr() override;
  void emojiSendBtnDo() override;
  void willChangeHeight(ui::GrowingTextView& view, double height) override;
  bool growingTextViewShouldReturn(ui::GrowingTextView& view) override;

  // ---- Rows: menus, deleting, head taps ----
  void longPressCommentLabel(ReplyCell& cell) override;
  void CellHeardButtonClick(int32_t rowIndex) override;
  void copyAction();
  void deleteDongtai();
  void delCellWithMsgId(const std::string& commentId);

  // ---- Leaving ----
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // ---- State ----
  const base::Json& m_dataReply() const { return m_dataReply_; }
  const std::string& commentId() const { return commentId_; }
  const std::shared_ptr<ui::TableView>& m_replyTabel() const { return m_replyTabel_; }
  std::shared_ptr<ui::GrowingTextView> textView;
  std::shared_ptr<ui::View> inPutView;
  std::shared_ptr<ui::Button> inputButton;
  std::shared_ptr<EmojiView> theEmojiView;
  base::Json commentOffLineDict = base::Json::object();
  uint64_t commentInputType = 0;
  std::string copyContext;
  std::string commentUserID;
  std::string msgID;
  int64_t copyIndex = -1;

 private:
  std::shared_ptr<ReplyViewController> strongSelf();
  // The comment as it is shown ("回复 name:text" for an answer).
  static std::string shownText(const base::Json& row);
  double commentLabelHeight(base::Json& row);
  // The row of the uuid, else the top row (-1 when there is none).
  int64_t rowOfUuid(const std::string& uuid) const;
  // Whether the comment being answered (commentOffLineDict) is among the rows; true when none is.
  bool answeredCommentListed() const;
  // Forgets the comment being answered and takes its hint out of the bar.
  void dropAnswerTarget();

  bool isPushByMyself_ = false;
  std::string messageid_;
  bool isHaveArticle_ = false;
  bool isPigPage_ = false;
  bool isMoGirl_ = false;
  std::string pageMark_;
  int64_t indexRow_ = 0;
  std::string pigId_;

  base::Json m_dataReply_ = base::Json::array();
  std::string commentId_;
  std::shared_ptr<ui::TableView> m_replyTabel_;
  std::shared_ptr<ui::AlertView> leaveAlert_;
};
