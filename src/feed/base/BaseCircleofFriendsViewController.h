#pragma once
// The base of the lists that show posts as status views: a table of post rows drawn from their
// prepared layouts, and what a user does to a post there — the like and comment pop-up, a comment
// bar over the keyboard with a draft per target, comments and likes shown at once and sent (a
// refused one is put back), deleting one's own comments and posts, the copy and forward menus,
// and the pages behind every tap. A subclass loads the posts and fills `layouts`.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "feed/cells/WBStatusCellDelegate.h"
#include "feed/comments/CommentBottomView.h"
#include "ui/KeyboardObserver.h"
#include "ui/TableView.h"

namespace base {
struct Notification;
}

namespace ui {
class AlertView;
class TapGestureRecognizer;
}

class AlbumOperationView;
class PostShareSteps;
class WBComment;
class WBDestUser;
class WBStatus;
class WBUser;
class ZVCircleofFriendsLayout;

class BaseCircleofFriendsViewController : public BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public WBStatusCellDelegate,
                                          public CommentBottomViewDelegate,
                                          public ui::KeyboardObserverDelegate {
 public:
  static constexpr double kFirstKeyboardHeight = 286;
  static constexpr int64_t kDeleteCommentTag = 1000;
  static constexpr int64_t kDeletePostTag = 2000;

  BaseCircleofFriendsViewController();
  ~BaseCircleofFriendsViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // Shown again: the posts tell their times as of now.
  void viewWillAppear(bool animated) override;

  // ---- What a subclass overrides or calls ----
  virtual void pullToReferMessage() {}
  virtual void loadMoreMessage() {}
  void headerRefreshing() override { pullToReferMessage(); }
  void footerRefreshing() override { loadMoreMessage(); }
  void stopLoding();

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  std::vector<std::shared_ptr<ZVCircleofFriendsLayout>>& layouts() { return layouts_; }
  const std::shared_ptr<CommentBottomView>& bottomView() const { return bottomView_; }
  const std::shared_ptr<AlbumOperationView>& operationView() const { return operationView_; }
  std::optional<int64_t> selectedIndexPath;
  int64_t selectCommentIndexPath = -1;
  bool replyOther = false;
  bool keyBorIsShow = false;
  double keyborHeight = kFirstKeyboardHeight;

  // ---- Comment bar ----
  void createBottomView();
  void endFirstResponderWanEdited();
  // The keyboard's frame (in the screen's view) after a change; a height of 0 keeps 286.
  void keyboardChangedWithTransition(const ui::Rect& toFrame, double duration = 0, int curve = 0);
  void keyboardChangedWithTransition(const ui::KeyboardTransition& transition) override;
  void sendMessageAction(CommentBottomView& view, const std::string& textMessage) override;
  void commitCommentText(const std::string& text);

  // ---- Drafts ("<post>_<user>", "<post>_<comment>_<user>") ----
  std::string cacheKey() const;
  void setCache();
  std::string getCache() const;
  void removeCache();
  void setCache(const std::string& key, const std::string& text) { memoryCache_[key] = text; }
  std::string getCache(const std::string& key) const;
  void removeCache(const std::string& key) { memoryCache_.erase(key); }

  // ---- Records made here ----
  static std::shared_ptr<WBUser> createCommentUser();
  static std::shared_ptr<WBDestUser> createDestUser(const WBUser& author);
  static std::shared_ptr<WBComment> createWBComment(const std::string& text, std::shared_ptr<WBDestUser> destUser = nullptr);

  // ---- Actions ----
  void operationSelected(int64_t index);
  void likeSelectedPost();
  // A like, a comment or a deleted comment another screen made on a post (CirclePostChange),
  // applied to the rows of the post unless they show it already.
  void takePostChange(const base::Notification& notification);
  void deleteCommentConfirmed();
  void deletePostConfirmed();
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void actionToUserInfoPage(const std::string& userId);
  void userHeadImageOnCLick();
  // The article id of a link: what follows "infoId=" up to the first "&"; empty unless the link
  // holds "infoId=" exactly once.
  static std::string articleIdOfLink(const std::string& link);

  // ---- Sharing the post of the selected row ----
  void copyAction();
  // "转发": the share menu of eight entries over the window.
  void forwardingAction();
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void sendDynamicToFriend();
  // The friend chosen in the picker.
  const base::Json& shareUserDic() const;
  PostShareSteps& shareSteps() { return *shareSteps_; }

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- Rows ----
  void cellDidClickImageAtIndex(ZVCircleofFriendsTableViewCell& cell, uint64_t index) override;
  void cellDidClickCommentUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) override;
  void cellDidClickDestUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) override;
  void cellDidClickZanUser(ZVCircleofFriendsTableViewCell& cell, const base::Json& user) override;
  void cellDidClickMoreComment(ZVCircleofFriendsTableViewCell& cell, const std::shared_ptr<WBStatus>& status) override;
  void cellDidClickLineCar(ZVCircleofFriendsTableViewCell& cell, const std::shared_ptr<ZVCircleofFriendsLayout>& layout) override;
  void cellDidClickUserHead(ZVCircleofFriendsTableViewCell& cell) override;
  void cellDidClickComment(ZVCircleofFriendsTableViewCell& cell, int64_t commentIndex) override;
  void cellDidLongClickComment(ZVCircleofFriendsTableViewCell& cell, int64_t commentIndex, ui::Point location,
                               ui::View& longClickView) override;
  void cellDidLongClickStatu(ZVCircleofFriendsTableViewCell& cell, ui::Point location, ui::View& longClickView) override;
  void cellDidDeleteStatu(ZVCircleofFriendsTableViewCell& cell) override;
  void cellDidMoreZanStatu(ZVCircleofFriendsTableViewCell& cell) override;
  void cellDidClickEditMenu(ZVCircleofFriendsTableViewCell& cell, ui::Button& button) override;
  // A tap anywhere on the screen closes the like and comment pop-up.
  void viewTapped(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                      ui::GestureRecognizer& other) override;

 protected:
  // The layout of a row, or null.
  std::shared_ptr<ZVCircleofFriendsLayout> layoutAt(std::optional<int64_t> row) const;
  // The row now showing a post (layouts are found by identity: rows may have moved meanwhile).
  std::optional<int64_t> rowOfLayout(const ZVCircleofFriendsLayout& layout) const;
  void reloadLayout(const std::shared_ptr<ZVCircleofFriendsLayout>& layout);
  void pushScreen(const std::shared_ptr<ui::ViewController>& screen);

 private:
  std::shared_ptr<BaseCircleofFriendsViewController> strongSelf();
  void openCommentBar(int64_t row, std::optional<int64_t> commentIndex);
  void showAlert(const std::string& message, int64_t tag);
  void copyText(const std::string& text);

  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::shared_ptr<ZVCircleofFriendsLayout>> layouts_;
  std::shared_ptr<CommentBottomView> bottomView_;
  std::shared_ptr<AlbumOperationView> operationView_;
  std::shared_ptr<ui::TapGestureRecognizer> viewTap_;
  std::map<std::string, std::string> memoryCache_;
  // The comment the open delete alert names (found by id when answered).
  std::string deleteCommentId_;
  std::shared_ptr<ZVCircleofFriendsLayout> deleteLayout_;
  std::shared_ptr<ui::AlertView> alert_;
  std::unique_ptr<PostShareSteps> shareSteps_;
};
