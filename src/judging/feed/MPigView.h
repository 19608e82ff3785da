#pragma once
// The judgements written about one character, in a list under his profile page: newest first, 20
// to a page; pulling down reloads the first page, pulling past the end loads the next. Each row
// is a post of the feed's cell with the friend circle's likes, comments, menus and comment bar
// ("406" likes, "408" comments, "pigZan"/"pigComment" offline); a like adds 1 to the weight
// shown and flies "1kg" up the screen. The first page is kept in a file of the signed-in user.
// OtherMPigView supplies the loads by profile; the hosting screen shows the screens opened from
// the rows (View1Delegate).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "feed/interactions/FeedInteractions.h"
#include "judging/profile/BasePigView.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableView.h"

namespace base {
struct Notification;
}

namespace ui {
class ImageView;
class TapGestureRecognizer;
class ViewController;
}

// The screen that hosts the feed.
class View1Delegate {
 public:
  virtual ~View1Delegate() = default;
  // Shows a screen opened from a row (the host pushes it).
  virtual void shareToFriendCircleWithController(const std::shared_ptr<ui::ViewController>& controller) {}
};

class MPigView : public BasePigView,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate,
                 public ui::GestureRecognizerDelegate,
                 public FeedInteractions {
 public:
  static constexpr const char* kCacheFilePrefix = "pig_huancun_01_tq_";
  static constexpr const char* kPageSize = "20";
  // What the page grows by while it tells that there are no judgements.
  static constexpr double kEmptyPanelHeight = 100;
  static constexpr double kFlyDuration = 1.5;
  static constexpr const char* kNetworkErrorText = "猪皮太厚遮挡了网络信号请检查网络";

  ~MPigView() override;

  // Not held: the hosting screen outlives the view.
  View1Delegate* delegatezzz() const { return delegatezzz_; }
  void setDelegatezzz(View1Delegate* delegate) { delegatezzz_ = delegate; }

  // The paging key of the load under way: empty for a first page, else the "id" of the last row.
  std::string judgeId;

  // ---- Loading and paging ----
  // Sends "403" with the parameters; the answer is taken as a first or a following page by the
  // "judgeId" the request carried.
  void getPigDynamicFromeNet(const base::Json& params);
  // Takes an answer into the rows, as a first page while judgeId is empty.
  void detailData(const base::Json& entity);
  // Shows or hides the page's no-judgements panel for the answer.
  void initEmtyView(const base::Json& entity);
  void stopLoding();
  // A failed request: the server's "failMessage" as a toast (nothing for the expired session),
  // "猪皮太厚遮挡了网络信号请检查网络" when no answer came (a transport failure).
  void showPigError(const base::Json& failure);
  // The paging loads of the profile shown (supplied by OtherMPigView).
  virtual void pullToReferPigDunamic(const std::string& judgeId) {}
  virtual void footToReferPigDynamic(const std::string& judgeId) {}
  void headerRefreshing() override;
  void footerRefreshing() override;

  // ---- First-page file ----
  // Replaces the file whole with the rows (a temporary file renamed over it, on the file's own
  // queue); nothing while nobody (or an id unfit for a file name) is signed in.
  void saveinfoToUserDefaults(const base::Json& rows);
  // The file's rows; null when there is none.
  base::Json getChaceData();
  static std::optional<std::filesystem::path> cacheFile();

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- Follow state, weight, scrolling ----
  // "friendState" {userid, shiptype}: every row of that author takes the relation.
  // The follow buttons of a judgement: follows (or befriends) its author.
  void changeShiptypeWithCell(CircleHeadCell& cell) override;
  void notiReloadData(const base::Json& userInfo);
  void changUserShipType(const std::string& userId, const std::string& shipType);
  void flyAnnimitation();
  void animationDidStop();
  void resetTableOffer(double delta);
  void scrollerTableViewToTop();
  // Asks the host to show the screen.
  void toNextController(const std::shared_ptr<ui::ViewController>& controller);

  // ---- Keyboard and comment bar ----
  void keyboardDidShow(const base::Notification& notification);
  void keyboardWillHide(const base::Notification& notification);
  void viewTapped(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

  // ---- State ----
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::vector<base::JsonRef>& m_dataArray() const { return m_dataArray_; }
  const base::Json& cellhightarray() const { return cellhightarray_; }
  const std::shared_ptr<ui::ImageView>& flyAnimatation() const { return flyAnimatation_; }
  double selfheight() const { return selfheight_; }

 protected:
  MPigView(const ui::Rect& frame, bool isMe);
  // Builds the list, its pull controls, the comment bar and the observers (after construction,
  // once the view is shared).
  void build();
  // The parameters of "403" for a page of the profile; null when there is no profile id.
  static base::Json pageParams(const std::string& ptmId, const std::string& judgeId);
  // The paging loads without a profile end the controls' refreshing and send nothing.
  void loadPage(const std::string& ptmId, const std::string& judgeId);

  // ---- What the comment bar, comments, likes and menus work on ----
  std::vector<base::JsonRef>& feedRows() override { return m_dataArray_; }
  ui::TableView& feedTable() override { return *m_myTableView_; }
  ui::View& feedHost() override { return *this; }
  double feedHeaderHeight() override;
  double feedTopOffset() override { return 0; }
  base::Json& feedHeights() override { return cellhightarray_; }
  BaseDynamicCommon& feedCommon() override { return *this; }
  void saveFeedRows(const base::Json& rows) override { saveinfoToUserDefaults(rows); }
  void shiftFeedTable(double delta) override { resetTableOffer(delta); }
  void openFeedScreen(const std::shared_ptr<ui::ViewController>& screen) override { toNextController(screen); }
  void openUserPage(const base::Json& user) override { toUserInfoPage(user); }
  void openUserPageById(const std::string& userId) override { toUserInfoPageByUserId(userId); }
  void openPictures(const std::string& pictures, int64_t index, ImgCollCell* from) override;
  std::string feedOwner() const override { return className(); }
  std::weak_ptr<void> feedAlive() override { return weak_from_this(); }
  bool feedReachable() override { return isEnableNetwork(); }
  void feedToast(const std::string& text) override { showMessageWithContent(text); }
  void feedToastAt(const std::string& text) override { showMessageWithContent(text); }
  void feedNotice(const std::string& text, int64_t imageType) override { showMessageWindowWithContent(text, imageType); }
  void feedAlert(const std::string& title, const std::string& message, const std::string& button) override {
    showAlertViewWithTitle(title, message, button);
  }
  void feedError(const base::Json& failure, const std::string& notNetWorkMsg) override { showPigError(failure); }
  void feedOverlay(bool shown, const std::string& text) override;
  void feedDetectNetwork() override { DetectNetwork(); }
  std::weak_ptr<ui::AlertViewDelegate> feedAlertDelegate() override { return {}; }
  void feedLikeWeight(int64_t delta, bool fly) override;
  double feedBarBottom() override { return selfheight_ + 2; }

 private:
  std::shared_ptr<MPigView> strongSelf();
  void takePage(const base::Json& entity, bool firstPage);
  void showEmptyPanel(const base::Json& entity, bool firstPage);

  View1Delegate* delegatezzz_ = nullptr;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::vector<base::JsonRef> m_dataArray_;
  base::Json cellhightarray_ = base::Json::object();
  std::shared_ptr<ui::ImageView> flyAnimatation_;
  std::shared_ptr<ui::TapGestureRecognizer> viewTap_;
  double selfheight_ = 0;
  // Counts the first-page loads: a following page asked for before the latest one began is
  // dropped when it answers.
  uint64_t firstPageLoads_ = 0;
};
