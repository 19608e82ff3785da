#pragma once
// The gag wall's list: short complaint posts of one player about another, loaded twenty at a time
// ("412"), measured once each, shown as post cells, with likes ("406") and comments ("408")
// shown before the server answers and kept for later without a network, drafts of unfinished
// comments, a copy menu (and, for an administrator, deleting a post, "413"), the comment input bar
// and the pages of the users, characters, pictures and evidence of a post.

#include <cstdint>
#include <memory>
#include <string>

#include "boards/gagwall/GagWallBaseCell.h"
#include "feed/base/BaseDynamicView.h"
#include "ui/GestureRecognizer.h"
#include "ui/GrowingTextView.h"
#include "ui/KeyboardObserver.h"
#include "ui/MenuController.h"
#include "ui/TableView.h"
#include "messages/views/EmojiView.h"

namespace ui {
class Button;
class ImageView;
class ProgressHUD;
class TapGestureRecognizer;
}  // namespace ui

class MGagwallViewDelegate {
 public:
  virtual ~MGagwallViewDelegate() = default;
  virtual void shareToFriendCircleWithController(std::shared_ptr<ui::ViewController> controller) {}
};

class ZVGagwallView : public BaseDynamicView,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ui::GrowingTextViewDelegate,
                      public EmojiViewDelegate,
                      public ui::KeyboardObserverDelegate,
                      public ui::GestureRecognizerDelegate,
                      public ui::MenuResponder,
                      public GagWallBaseCellDelegate {
 public:
  static constexpr const char* kClassName = "ZVGagwallView";
  static constexpr double kInputBarHeight = 44;
  static constexpr double kEmojiKeyboardHeight = 253;
  // The screen's bar below the list, over which the emoji keyboard and the input bar stand.
  static constexpr double kBarsBelowHeight = 45;
  // Until a keyboard has told its height.
  static constexpr int64_t kDefaultKeyboardHeight = 250;
  static constexpr double kBarDuration = 0.3;
  static constexpr double kFlyDuration = 0.7;
  static constexpr const char* kPageSize = "20";

  static std::shared_ptr<ZVGagwallView> initWithFrame(const ui::Rect& frame);
  ~ZVGagwallView() override;

  // ---- Loading ----
  void changCharacter(const base::Json& characterDic);
  void reloadGagWall();
  void baseViewReloadData() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  void getInfoFromNet(bool more);
  void getPigDynamicFromeNet(const base::Json& params);
  // A page asked as the first page replaces the list; a later page is appended.
  void detailData(const base::Json& entity, bool firstPage);

  // Works each post's "x分钟前" out again for the time now and draws the rows again.
  void refreshTimes();

  // ---- Measuring ----
  base::Json& contentAnalyzer(base::Json& row, bool reAnalyzer) override;
  double analyImagesHeight(base::Json& row, bool reAnalyzer) override;
  double analyTotalCommentHeight(base::Json& row, bool reAnalyzer) override;
  double heightForEmojiText(const std::string& text) override;

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- Menu ----
  // The items of the menu: "复制", and "删除" for an administrator on a post's text.
  static std::vector<std::string> menuTitles(bool onPostText);
  void onLongClickContext(GagWallBaseCell& cell) override;
  void longPressCommentLabelAndCopy(GagWallBaseCell& cell, CommentCell& comment, int64_t row) override;
  void showCopyMenu(const ui::Rect& rect, ui::View& view, bool onPostText);
  // The menu shows this view's own actions only: "copyAction" and "deleteAction".
  bool canPerformAction(const std::string& actionName) const override;
  void performAction(const std::string& actionName) override;
  void copyAction();
  void deleteAction();
  void deleteContentWithId(const std::string& postId);
  void hiddenMenu();

  // ---- Likes ----
  void zanWithCircle(GagWallBaseCell& cell) override;
  void flyAnnimitation(GagWallBaseCell& cell);
  void postZanWithMsgId(const std::string& postId);
  void toZan(const std::string& postId);
  void notZan(const std::string& postId);
  // Whether two post ids name the same post: as integers when both are decimal, else as texts.
  static bool sameId(const std::string& a, const std::string& b);

  // ---- Comments ----
  void pinglunWithCircle(GagWallBaseCell& cell) override;
  void editCommentOfYouWithCircle(GagWallBaseCell& cell, CommentCell& comment, int64_t row) override;
  void enterCommentPageWithCell(GagWallBaseCell& cell) override;
  void showKeyBoardWithComment(GagWallBaseCell& cell, bool isReply);
  void setCacheDraft(const std::string& key, const std::string& placeholder, bool isReply);
  void addDraft();
  void removeDraft();
  void updateComment();
  void updateCommentInfo(const std::string& postId, const base::Json& comment);
  void postCommentWithMsgId(const std::string& postId, const std::string& destUserid, const std::string& destCommentId,
                            const std::string& comment, const std::string& uuid);
  void submitComments(const std::string& postId, const std::string& destCommentId, const std::string& comment,
                      const std::string& uuid);
  void addCommentsToArray(const std::string& postId, const std::string& uuid, const base::Json& comment);
  // A comment the server refused: the local one goes and its text comes back as the draft.
  void dropCommentWithUuid(const std::string& postId, const std::string& uuid, const std::string& text,
                           const std::string& draftKey);

  // ---- Input bar ----
  // Out of sight below the view's bottom edge until a comment starts; it rides on the system
  // keyboard or on the emoji keyboard, which the toggle on the bar switches between.
  const std::shared_ptr<EmojiView>& theEmojiView();
  void emojiBtnClicked();
  void showEmojiScrollView();
  void showKeyboardView();
  void keyboardChangedWithTransition(const ui::KeyboardTransition& transition) override;
  void keyboardDidShow(double keyboardHeight);
  void keyboardWillHide();
  // The bar's bottom edge ends distance - 2 above the view's bottom edge.
  void autoMovekeyBoard(double distance);
  void resetTableOffer(double distance);
  void hideKeyView();
  void viewTapped();
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  void willChangeHeight(ui::GrowingTextView& textView, double height) override;
  bool growingTextViewShouldReturn(ui::GrowingTextView& textView) override;
  void selectedEmoji(const std::string& text) override;
  void deleteEmojiStr() override;
  void emojiSendBtnDo() override;

  // ---- Users, characters, pictures, evidence ----
  void handleNickNameButton_HeadCell(GagWallBaseCell& cell, int64_t row) override;
  void handleDestUserNickNameButton_HeadCell(GagWallBaseCell& cell, const std::string& destUserId) override;
  void fromUserAction(GagWallBaseCell& cell) override;
  void toUserAction(GagWallBaseCell& cell) override;
  void tiezhengAction(GagWallBaseCell& cell) override;
  void bigImgWithCircle(GagWallBaseCell& cell, int64_t index) override;
  void toCharacterDetailPage(const std::string& gameId, const std::string& characterId, const std::string& realm,
                             const std::string& characterName);
  // The evidence page of the post; nothing for a game id that is not digits.
  static std::optional<std::string> evidenceAddress(const base::Json& post);
  void toNextController(std::shared_ptr<ui::ViewController> controller);

  // Not owned: the gag wall screen sets itself.
  MGagwallViewDelegate* delegatezzz() const { return delegatezzz_; }
  void setDelegatezzz(MGagwallViewDelegate* delegate) { delegatezzz_ = delegate; }

  const base::Json& m_dataArray() const { return m_dataArray_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::GrowingTextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::View>& inPutView() const { return inPutView_; }
  const std::shared_ptr<ui::Button>& senderBnt() const { return senderBnt_; }
  // Null until first used.
  const std::shared_ptr<EmojiView>& emojiViewIfMade() const { return theEmojiView_; }
  uint64_t commentInputType() const { return commentInputType_; }
  bool keyViewIsShow() const { return keyViewIsShow_; }
  int64_t keyboardHeight() const { return height_; }
  double selfheight() const { return selfheight_; }
  const std::shared_ptr<ui::ImageView>& flyAnimatation() const { return flyAnimatation_; }
  const std::string& judgeId() const { return judgeId_; }
  void setJudgeId(std::string value) { judgeId_ = std::move(value); }
  bool isLoading() const { return isLoading_; }
  bool isComeBackComment() const { return isComeBackComment_; }
  const std::string& commentMsgId() const { return commentMsgId_; }
  const std::string& copyString() const { return copyString_; }
  int64_t detailIndex() const { return detailIndex_; }
  const std::string& placeholderText() const { return placeholderText_; }

 private:
  // "x分钟前" of the post's "createDate", told now.
  static std::string postTime(const base::Json& post);
  explicit ZVGagwallView(const ui::Rect& frame);
  void build();
  void buildcommentView();
  base::Json* postOfCell(const GagWallBaseCell& cell);
  std::string draftKey() const;
  void stopLoding();

  base::Json m_dataArray_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView_;
  base::Json cellhightarray_ = base::Json::object();
  bool isLoading_ = false;
  std::string judgeId_;
  std::string copyString_;
  int64_t detailIndex_ = 0;
  // The post the menu's delete removes, kept at the long press on its text.
  std::string deleteId_;
  MGagwallViewDelegate* delegatezzz_ = nullptr;
  std::string commentMsgId_;
  std::string destMsgId_;
  std::string destuserId_;
  bool isComeBackComment_ = false;
  base::Json dictw_;
  int64_t height_ = kDefaultKeyboardHeight;
  double selfheight_ = 0;
  std::shared_ptr<ui::ImageView> flyAnimatation_;
  std::shared_ptr<ui::View> inPutView_;
  std::shared_ptr<ui::GrowingTextView> textView_;
  std::shared_ptr<ui::Button> senderBnt_;
  std::shared_ptr<EmojiView> theEmojiView_;
  uint64_t commentInputType_ = 0;
  bool keyViewIsShow_ = false;
  // Shown in the input while it is empty: "回复 name：" for a reply without a draft.
  std::string placeholderText_;
};
