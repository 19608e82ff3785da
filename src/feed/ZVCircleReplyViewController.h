#pragma once
// The comments page of one friend-circle post ("评论"): its comments twenty a page as reply rows,
// newest first, and a comment bar over the keyboard to comment on the post or answer another
// user's comment (shown at once). A long press copies a comment or, for its writer and the
// post's author, deletes it; head pictures and answered names open the user's page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "feed/cells/ZVCircleReplyTableViewCell.h"
#include "feed/comments/CommentBottomView.h"
#include "ui/KeyboardObserver.h"
#include "ui/TableView.h"

namespace base {
struct Notification;
}

namespace ui {
class AlertView;
}

class ReplyStatus;
class WBDestUser;
class WBUser;
class ZVCircleReplyLayout;

class ZVCircleReplyViewController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public WBReplyStatusCellDelegate,
                                    public CommentBottomViewDelegate,
                                    public ui::KeyboardObserverDelegate {
 public:
  static constexpr const char* kPageSize = "20";
  static constexpr int64_t kDeleteAlertTag = 1000;

  ZVCircleReplyViewController();
  ~ZVCircleReplyViewController() override;

  // ---- What the opener sets ----
  std::string messageid;
  std::string dynamicUserId;
  // A teammate judgement instead of a post: its own codes and keys, nothing deleted.
  bool isPigPage = false;

  std::string requestNum() const { return isPigPage ? "411" : "328"; }
  std::string requestCommentNum() const { return isPigPage ? "408" : "186"; }

  void viewDidLoad() override;

  // ---- The list ----
  void getDataByNet();
  void headerRefreshing() override;
  void footerRefreshing() override;
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::vector<std::shared_ptr<ZVCircleReplyLayout>>& layouts() const { return layouts_; }
  const std::shared_ptr<CommentBottomView>& bottomView() const { return bottomView_; }
  // The paging key of the next request: the last row's id for a further page, empty for the first.
  const std::string& commentId() const { return commentId_; }
  bool replyOther = false;
  std::optional<int64_t> selectedIndexPath;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- Posting ----
  void sendMessageAction(CommentBottomView& view, const std::string& textMessage) override;
  void commitCommentText(const std::string& text);
  void submitComments(const base::Json& params, const std::shared_ptr<ReplyStatus>& record);
  static std::shared_ptr<WBUser> createCommentUser();
  static std::shared_ptr<WBDestUser> createDestUser(const WBUser& user);
  static std::shared_ptr<ReplyStatus> createWBComment(const std::string& text, std::shared_ptr<WBDestUser> destUser = nullptr);
  void endFirstResponderWanEdited();

  // ---- The long-press menu ----
  // The row's long press when it begins.
  void longPressRow(ZVCircleReplyTableViewCell& cell, ui::Point location);
  std::vector<std::string> detailMenus() const;
  void copyAction();
  void deleteAction();
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void deleteCommentAction(const std::string& replyId, const std::shared_ptr<ZVCircleReplyLayout>& removed, size_t row);
  void menuControllerWillHideMenu();

  // ---- Users ----
  void actionToUserInfoPage(const std::string& userId);
  void cellDidClickDestUser(ZVCircleReplyTableViewCell& cell, const std::shared_ptr<WBDestUser>& user) override;
  void cellDidClickUserHead(ZVCircleReplyTableViewCell& cell) override;

  // ---- Keyboard ----
  void keyboardChangedWithTransition(const ui::KeyboardTransition& transition) override;

 private:
  std::shared_ptr<ZVCircleReplyViewController> strongSelf();
  std::shared_ptr<ZVCircleReplyLayout> layoutAt(std::optional<int64_t> row) const;
  std::optional<size_t> rowOfLayout(const ZVCircleReplyLayout& layout) const;
  void applyPage(const base::Json& entity, const std::string& forKey);

  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::shared_ptr<ZVCircleReplyLayout>> layouts_;
  std::shared_ptr<CommentBottomView> bottomView_;
  std::string commentId_;
  // Counts first-page requests: a further page asked before the latest one is stale.
  uint64_t firstPageGeneration_ = 0;
  // The row the open delete alert names (found by identity when answered).
  std::shared_ptr<ZVCircleReplyLayout> deleteLayout_;
  std::shared_ptr<ui::AlertView> alert_;
};
