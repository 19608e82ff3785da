#pragma once
// What a user does with the posts of a feed without leaving the list: the comment bar with its
// emoji panel and drafts, comments and replies shown at once and sent (or queued offline),
// deleting comments, likes, the like-and-comment menu, links, user pages, pictures, the
// long-press menus and deleting a post. A feed (the friend circle, the judgement feed) derives
// from it next to its base, gives it the rows, the table and the screens it opens through the
// hooks below, and names what it does differently in its FeedKind.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "feed/circle/CircleHeadDelegate.h"
#include "ui/GrowingTextView.h"
#include "messages/views/EmojiView.h"

namespace base {
struct Notification;
}

namespace ui {
class AlertView;
class AlertViewDelegate;
class Button;
class GestureRecognizer;
class TableView;
class Touch;
class View;
class ViewController;
}

class BaseDynamicCommon;

class FeedInteractions : public CircleHeadDelegate,
                         public ui::GrowingTextViewDelegate,
                         public EmojiViewDelegate {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kEmojiPanelHeight = 253;
  static constexpr int64_t kFirstKeyboardHeight = 250;
  static constexpr double kLikersRowHeight = 30;
  // Rows past this many are not written to the first-page file after a change.
  static constexpr size_t kCachedRowLimit = 100;

  // What one feed does differently.
  struct FeedKind {
    std::string addCommentCode = "186";
    std::string rowKey = "messageId";
    std::string commentKey = "comment";
    // An answer also names the user answered ("destUserid").
    bool replyNamesUser = true;
    // The signed-in user's id goes along as "userid".
    bool sendsUserId = false;
    std::string likeCode = "185";
    std::string deleteCommentCode = "195";
    std::string offlineType;
    std::string offlineLikeType;
    std::string networkErrorText = "网络异常，请检查网络";
    // The toast on a blank comment ("" shows none).
    std::string blankCommentText = "评论不能回复空内容";
    std::string newLikeText = "赞已成功";
    // The row's menu button opens the like-and-comment menu (else it starts a comment).
    bool menuButtonOpensMenu = true;
    // A tapped comment without author opens no answer.
    bool answerNeedsAuthor = false;
    std::string pageMark = "朋友圈";
    bool pigPage = false;
    // A post sharing a public-account article opens the article (else its link card opens the
    // post page, whatever the link).
    bool sharedArticleOpensArticle = true;
    // After deleting a post the signed-in user's record is fetched again (else his latest post).
    bool refreshesUserAfterDeletion = false;
    // The menu over a post's text offers "转发" after "复制" (a feed that shares nothing offers
    // copying alone).
    bool textMenuForwards = true;
    // A comment kept for the offline sender stays the draft of its target, to come back when the
    // bar opens there again (else, as once sent, it is no draft any more).
    bool offlineCommentStaysDraft = true;
  };

  explicit FeedInteractions(FeedKind kind);
  ~FeedInteractions() override;

  // ---- Comment bar ----
  void buildcommentView();
  void pinglunWithCircle(CircleHeadCell& cell) override;
  void editCommentOfYouWithCircle(CircleHeadCell& cell, int64_t withIndexPath) override;
  void showKeyBoardWithComment(CircleHeadCell& cell, bool isreply);
  void keyboardLocation(CircleHeadCell& cell);
  void setCacheDraft(const std::string& targetId, const std::string& placeholderText, bool isreply);
  void addDraft();
  void removeDraft();
  // The emoji panel, made on first use.
  const std::shared_ptr<EmojiView>& theEmojiView();
  void emojiBtnClicked();
  void showEmojiScrollView();
  void showKeyboardView();
  void selectedEmoji(const std::string& text) override;
  void deleteEmojiStr() override;
  void emojiSendBtnDo() override;
  void willChangeHeight(ui::GrowingTextView& view, double height) override;
  bool growingTextViewShouldReturn(ui::GrowingTextView& view) override;
  void feedKeyboardDidShow(const base::Notification& notification);
  // The height of the keyboard's end frame a keyboard notification reports (0 for a keyboard
  // without keys on the screen).
  static double keyboardHeightOf(const base::Notification& notification);
  void feedKeyboardWillHide(const base::Notification& notification);
  void autoMovekeyBoard(double v);
  // Closes the bar, keeping what was typed as the draft of its target.
  void hideKeyView();

  // ---- Comments ----
  void updateComment();
  void updateCommentInfo(const std::string& rowId, const base::Json& echo);
  void postCommentWithMsgId(const std::string& msgId, const std::string& destUserid, const std::string& destCommentId,
                            const std::string& comment, const std::string& uuid);
  void submitComments(const std::string& msgId, const std::string& destUserid, const std::string& destCommentId,
                      const std::string& comment, const std::string& uuid);
  void addCommentsToArray(const std::string& rowId, const std::string& uuid, const base::Json& commentsDic);
  // A comment deleted on the comments page ({"messageid", "indexRow", "commentId"}).
  void reloadCommentLabel(const base::Json& userInfo);
  void delcomment();
  // A like, a comment or a deleted comment another screen made on a post (CirclePostChange),
  // applied to every row of the post unless the rows show it already.
  void takePostChange(const base::Notification& notification);
  void enterCommentPageWithCell(CircleHeadCell& cell) override;

  // ---- Likes ----
  void zanWithCircle(CircleHeadCell& cell) override;
  void changZanState(const base::Json& row);
  void changMessage(const base::Json& row);
  void toZan(const std::string& rowId);
  void notZan(const std::string& rowId);
  void postZanWithMsgId(const std::string& rowId);
  void tapZanNickNameWithCell(CircleHeadCell& cell) override;

  // ---- Links, menus and actions ----
  void openMenuCell(CircleHeadCell& cell) override;
  void hideOpenMenu();
  void handleUrlLinkMessage(CircleHeadCell& cell) override;
  void topicOnClick(CircleHeadCell& cell) override;
  void handleUserHeadImage(CircleHeadCell& cell) override;
  void handleNickNameButton_HeadCell(CircleHeadCell& cell, int64_t withIndexPathRow) override;
  void handleDestUserNickNameButton_HeadCell(CircleHeadCell& cell, const std::string& destUserId) override;
  void bigImgWithCircleImgCollCell(CircleHeadCell& cell, int64_t withIndexPath, ImgCollCell& imgCollCell) override;
  void onLongClickContext(CircleHeadCell& cell) override;
  void longPressCommentLabelAndCopy(CircleHeadCell& cell, CommentCell& commentCell, int64_t withIndexPath) override;
  void copyAction();
  void deleteAction();
  void forwardingAction();
  void delCellWithCell(CircleHeadCell& cell) override;
  // The answer of the post deletion's confirmation.
  void deletionConfirmed(int64_t buttonIndex);
  void delCellWithMsgId(const std::string& msgId);

  // Rows match by the integer value of their ids; an id that is no number matches only the same
  // text, and an empty id none.
  static bool sameRowId(const std::string& a, const std::string& b);

  // ---- State ----
  std::shared_ptr<ui::View> inPutView;
  std::shared_ptr<ui::GrowingTextView> textView;
  std::shared_ptr<ui::Button> senderBnt;
  uint64_t commentInputType = 0;
  bool keyViewIsShow = false;
  int64_t height = kFirstKeyboardHeight;
  double offer = 0;
  std::string commentMsgId;
  std::string destuserId;
  std::string destMsgId;
  bool isComeBackComment = false;
  int64_t copyIndex = -1;
  std::string copyContext;
  base::Json copyDic = base::Json::object();
  std::string sharethumbImage;
  // The comment the delete item names: {"mycell", "row", "commentId"}.
  base::Json delcommentDic = base::Json::object();
  // The post the deletion confirmation names: its row and id, taken when it showed.
  int64_t delCellCount = -1;
  std::string delCellMsgId;
  std::shared_ptr<ui::AlertView> delCellAlertView;
  // The tag of the cell whose like-and-comment menu is open (0: none).
  int64_t tempOpenMenuTag = 0;

 protected:
  // ---- What the host gives ----
  virtual std::vector<base::JsonRef>& feedRows() = 0;
  virtual ui::TableView& feedTable() = 0;
  // The view that holds the bar and the emoji panel.
  virtual ui::View& feedHost() = 0;
  virtual double feedHeaderHeight() = 0;
  // The top of the list under the top bar.
  virtual double feedTopOffset() = 0;
  virtual base::Json& feedHeights() = 0;
  virtual BaseDynamicCommon& feedCommon() = 0;
  virtual void saveFeedRows(const base::Json& rows) = 0;
  virtual void shiftFeedTable(double delta) = 0;
  virtual void openFeedScreen(const std::shared_ptr<ui::ViewController>& screen) = 0;
  virtual void openUserPage(const base::Json& user) = 0;
  virtual void openUserPageById(const std::string& userId) = 0;
  virtual void openPictures(const std::string& pictures, int64_t index, ImgCollCell* from) = 0;
  virtual std::string feedOwner() const = 0;
  virtual std::weak_ptr<void> feedAlive() = 0;
  virtual bool feedReachable() = 0;
  virtual void feedToast(const std::string& text) = 0;
  virtual void feedToastAt(const std::string& text) = 0;
  virtual void feedNotice(const std::string& text, int64_t imageType) = 0;
  virtual void feedAlert(const std::string& title, const std::string& message, const std::string& button) = 0;
  virtual void feedError(const base::Json& failure, const std::string& notNetWorkMsg) = 0;
  virtual void feedOverlay(bool shown, const std::string& text) = 0;
  // Warns when the network is away (the caller goes on).
  virtual void feedDetectNetwork() = 0;
  // The delegate of the deletion confirmation (the host itself).
  virtual std::weak_ptr<ui::AlertViewDelegate> feedAlertDelegate() = 0;
  // The share sheet of a copied post (the friend circle's own).
  virtual void feedShare() {}
  // A like (+1, flown) or its taking back (-1) changed what the row weighs; a like the server
  // refused gives its weight back. Only feeds that show a weight take it.
  virtual void feedLikeWeight(int64_t delta, bool fly) {}
  // Where the comment bar's bottom sits while nothing covers it (the screen's bottom edge by
  // default; a feed view hosted below a top bar gives its own).
  virtual double feedBarBottom();

  const FeedKind& feedKind() const { return kind_; }
  // The row of a cell (tag − 100), or null.
  base::JsonRef rowOfCell(const CircleHeadCell& cell);
  // Every row (ids compared by sameRowId) of the id.
  std::vector<base::JsonRef> rowsWithId(const std::string& rowId);
  // The rows of the id in the lists the feed keeps besides the shown one, which a like changes
  // as well (none by default).
  virtual std::vector<base::JsonRef> feedOtherRows(const std::string& rowId) { return {}; }
  // Takes a deleted post out of the feed's lists: the first shown row of the id by default. The
  // place it had among the shown rows, or -1.
  virtual int64_t deleteMessageFromTempData(const std::string& msgId);
  void saveRowsWhenFew();
  // Tells the other feeds of the comment the server took (found in the rows by its echo's uuid).
  void announceComment(const std::string& rowId, const std::string& uuid);
  // The rows a like of the id changes: the shown ones and those of the other lists.
  std::vector<base::JsonRef> likedRows(const std::string& rowId);
  // The height of the row at the index: measured once, its "cellHieght" + 8, 20 more with a
  // topic; kept in feedHeights() under the row's "id".
  double feedRowHeight(size_t index);
  // Whether the host's tap recogniser (which closes the bar) takes the touch: not on a button,
  // nor on a scroll view itself. Every touch it sees forgets the copy target.
  bool feedTapReceives(const ui::Touch& touch);
  std::string draftTarget() const;
  double hostHeight(bool bounds);

 private:
  FeedKind kind_;
  std::shared_ptr<EmojiView> theEmojiView_;
  std::shared_ptr<ui::View> barBackground_;
  std::shared_ptr<ui::View> boxBackground_;
  std::shared_ptr<ui::View> emojiHost_;
};
