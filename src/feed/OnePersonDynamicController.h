/*
 * Declares a screen that is at once its own table data source, table delegate and feed: the code
 * behind likes, comments and menus reaches the rows, the table and the row heights through the
 * protected feed hooks. The rows live in m_dataArray_ and the heights in cellhightarray_; both are
 * lent out by reference, so the screen and the interactions work on the same data. Sharing has a
 * helper object of its own, reached through shareSteps(). Several hooks rely on a table and a view
 * that already exist, and feedAlive() relies on a shared_ptr owning the screen.
 */
#pragma once
// "个人动态": the friend-circle posts of one user under his cover, head picture and name, paged by
// 20 ("331"), with likes, comments, menus and sharing of the rows, and at the bottom a bar that
// follows the user or makes a fan a friend.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "feed/base/BaseDynamicController.h"
#include "feed/interactions/FeedInteractions.h"
#include "ui/TableView.h"
#include "web/ChannelSendCircleController.h"

namespace base {
struct Notification;
}

namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

class PostShareSteps;
class ShareDynamicView;

class OnePersonDynamicController : public BaseDynamicController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public FeedInteractions,
                                   public TableViewDatasourceDidChange {
 public:
  static constexpr const char* kTitle = "个人动态";
  // Held as text, so any arithmetic with it needs a conversion first.
  static constexpr const char* kPageSize = "20";
  static constexpr double kBarHeight = 40;

  // The constructor and destructor are defined outside the header because shareSteps_ is a
  // unique_ptr to a type that is incomplete here. Defaulting them in this class would need code
  // that deletes a PostShareSteps it cannot see, which does not compile.
  OnePersonDynamicController();
  ~OnePersonDynamicController() override;

  // This field and shipType start out empty, and empty is none of the four relations listed below,
  // so whoever makes the screen has to fill in both.
  std::string userId;
  // The signed-in user's relation to the user: "1", "2", "3" or "unkown".
  std::string shipType;

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // ---- The list ----
  void getInfoFromNet();
  void detailData(const base::Json& list);
  void stopLoding();
  void headerRefreshing() override;
  void footerRefreshing() override;
  void dynamicListAddOneDynamic(const base::Json& post) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  // Comment texts carry nicknames only on this page.
  std::string getCommentUserNickName(const base::Json& comment) override;
  std::string getDestUserNickName(const base::Json& comment) override;

  // ---- The relation bar and the header ----
  void addFriendClick();
  void attentionClick();
  void addFriend(const std::string& type);
  void enterPersonViewController();
  // Overridden with an empty body, so a call that arrives for a row's head picture has no effect
  // on this screen, where the rows belong to the user whose page is already open.
  void handleUserHeadImage(CircleHeadCell& cell) override {}

  // ---- Leaving: the list's position is kept under kPositionTag ----
  static constexpr const char* kPositionTag = "cpyfriendcircle";
  void backButtonClick(ui::Control* sender) override;
  void saveTableLastPosition();

  // ---- Keyboard ----
  void viewTapped(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // ---- Sharing a post ----
  void ShowShareControl();
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void intentToSelectFriendPage();
  void setShareView();
  void sendDynamicToFriend();
  // The friend chosen in the picker.
  const base::Json& shareUserDic() const;
  // Dereferences without a check, so shareSteps_ must hold an object. The reference is good for as
  // long as the screen lives.
  PostShareSteps& shareSteps() { return *shareSteps_; }

  // ---- State read by tests ----
  const std::vector<base::JsonRef>& m_dataArray() const { return m_dataArray_; }
  // Like its neighbours, this returns a reference to the member and not a snapshot: what was read
  // changes along with the screen, so a comparison of before and after has to copy the value
  // first.
  const std::string& aboutFriendIds() const { return aboutFriendIds_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::View>& footView() const { return footView_; }
  // Spins while a page is asked for.
  const std::shared_ptr<ui::ActivityIndicatorView>& loginActivity() const { return m_loginActivity_; }
  const std::shared_ptr<ui::Button>& shipTypeBtn() const { return shipTypeBtn_; }
  const std::shared_ptr<ui::Label>& nickNameLabel() const { return nickNameLabel_; }
  const base::Json& shareMenu() const;
  const std::shared_ptr<ShareDynamicView>& shareView() const;

 protected:
  // A bare pointer to the screen, which does not keep it alive; code that waits for an answer
  // pairs it with feedAlive().
  FeedInteractions* keyboardFeed() override { return this; }
  // Lends the live list for writing. A row added or removed through it is changed for the whole
  // screen at once, but the table view still has to be told.
  std::vector<base::JsonRef>& feedRows() override { return m_dataArray_; }
  // Needs m_myTableView_ to be set: the pointer is null after construction, and dereferencing it
  // then is undefined behaviour.
  ui::TableView& feedTable() override { return *m_myTableView_; }
  ui::View& feedHost() override { return *view(); }
  double feedHeaderHeight() override;
  double feedTopOffset() override { return startX; }
  base::Json& feedHeights() override { return cellhightarray_; }
  BaseDynamicCommon& feedCommon() override { return *this; }
  // Rows handed over for saving are dropped here; a change made by the interactions stays in
  // m_dataArray_ and this hook writes it nowhere.
  void saveFeedRows(const base::Json&) override {}
  void shiftFeedTable(double delta) override;
  void openFeedScreen(const std::shared_ptr<ui::ViewController>& screen) override;
  void openUserPage(const base::Json& user) override { toUserInfoPage(user); }
  void openUserPageById(const std::string& id) override { toUserInfoPageByUserId(id); }
  void openPictures(const std::string& pictures, int64_t index, ImgCollCell* from) override;
  std::string feedOwner() const override { return className(); }
  // A weak hold lets a late callback find out whether the screen still exists without prolonging
  // its life. It cannot be asked for while the constructor runs, since no shared_ptr owns the
  // object yet.
  std::weak_ptr<void> feedAlive() override { return shared_from_this(); }
  bool feedReachable() override { return isEnableNetwork(); }
  void feedToast(const std::string& text) override { showMessageWithContent(text); }
  // Behaves exactly like feedToast, so the two hooks cannot be told apart on this screen.
  void feedToastAt(const std::string& text) override { showMessageWithContent(text); }
  void feedNotice(const std::string& text, int64_t imageType) override { showMessageWindowWithContent(text, imageType); }
  void feedAlert(const std::string& title, const std::string& message, const std::string& button) override {
    showAlertViewWithTitle(title, message, button);
  }
  // The second argument is ignored; the message is made from the failure record alone.
  void feedError(const base::Json& failure, const std::string&) override { showErrorMsg(failure); }
  void feedOverlay(bool shown, const std::string& text) override;
  void feedDetectNetwork() override { DetectNetwork(); }
  std::weak_ptr<ui::AlertViewDelegate> feedAlertDelegate() override;
  void feedShare() override { ShowShareControl(); }

 private:
  std::shared_ptr<OnePersonDynamicController> strongSelf();
  void removeBar();

  std::vector<base::JsonRef> m_dataArray_;
  std::string aboutFriendIds_;
  std::string imageIds_;
  // An object despite its name, so entries are found by key and not by position. It starts as an
  // empty object instead of null and is lent for writing by feedHeights().
  base::Json cellhightarray_ = base::Json::object();
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::View> topVIew_;
  std::shared_ptr<ui::ImageView> topImageView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> nickNameLabel_;
  std::shared_ptr<ui::View> footView_;
  std::shared_ptr<ui::Button> shipTypeBtn_;
  std::shared_ptr<ui::ActivityIndicatorView> m_loginActivity_;
  std::shared_ptr<ui::TapGestureRecognizer> viewTap_;
  // Declared last and therefore destroyed first among these members, while the rows, the table and
  // the other views still exist.
  std::unique_ptr<PostShareSteps> shareSteps_;
};
