#pragma once
// The page of one topic: the topic's head (picture, description, details), the tabs "最新" and
// "热门" over the topic's posts in two lists paged by 20 ("321", "322"), each with its first page
// kept in a file per user and topic and its own scroll position, the post rows with likes,
// comments and menus, a button that writes a post into the topic and, for topics the server
// marks, a bar to the new-game introduction.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "feed/base/BaseDynamicController.h"
#include "feed/interactions/FeedInteractions.h"
#include "feed/topic/TopicHeadView.h"
#include "feed/topic/TopicTopView.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"
#include "web/ChannelSendCircleController.h"

namespace base {
struct Notification;
}

namespace ui {
class ActivityIndicatorView;
class Button;
class TapGestureRecognizer;
}  // namespace ui

class PostShareSteps;
class ShareDynamicView;

class TopicInfoListController : public BaseDynamicController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::ActionSheetDelegate,
                                public FeedInteractions,
                                public TableViewDatasourceDidChange,
                                public TopicTopViewDeletage,
                                public TopicHeadViewDeletage {
 public:
  static constexpr const char* kTitle = "话题";
  static constexpr const char* kPageSize = "20";
  static constexpr int64_t kLatest = 0;
  static constexpr int64_t kHot = 1;
  static constexpr int64_t kShareSheetTag = 20000000;
  static constexpr double kBlueBarHeight = 60;

  TopicInfoListController();
  ~TopicInfoListController() override;

  const std::string& dynamicTopyId() const { return dynamicTopyId_; }
  void setDynamicTopyId(const std::string& value) { dynamicTopyId_ = value; }
  const std::string& gameId() const { return gameId_; }
  void setGameId(const std::string& value) { gameId_ = value; }

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void backButtonClick(ui::Control* sender) override;

  // ---- Start, topic and lists ----
  // 1 opens on the hot list, 0 on the latest.
  void initdata(int64_t type);
  void refreshFirstInfo();
  void requestTopicInfo();
  void initTopicInfo(const base::Json& topic);
  void changeActivityPositionWithTitle(const std::string& title);
  void startToRequestFromeNet(bool pulled, bool firstPage);
  void startRequestLatsterFromeNet(bool pulled, bool reload, bool firstPage);
  void startRequestHotFromeNet(bool pulled, bool reload, bool firstPage);
  void requestLatsterFromeNet(bool pulled, bool reload);
  void requestHotFromeNet(bool pulled, bool reload);
  void detailLatsterMessageData(const base::Json& list, bool reload);
  void detailHotMessageData(const base::Json& list, bool reload);
  void resetTableViewData(const std::shared_ptr<std::vector<base::JsonRef>>& list, int64_t type);
  void stopLoding();
  void headerRefreshing() override;
  void footerRefreshing() override;
  void dynamicListAddOneDynamic(const base::Json& post) override;

  // ---- Caches ----
  // The first-page file of a list of this topic; none for an unsafe user or topic id.
  std::optional<std::filesystem::path> cachePath(int64_t type) const;
  std::optional<base::Json> getTempLatsterInfo() const;
  std::optional<base::Json> getTempHotInfo() const;
  void cacheTempLatsterInfo(const base::Json& list);
  void cacheTempHotInfo(const base::Json& list);
  void cacheUnknownInfo(const base::Json& list);
  // Replaces the file whole (a temporary file renamed over it).
  static void saveCacheData(const base::Json& list, const std::filesystem::path& path);

  // ---- Tabs, positions and the head ----
  void onClickLates(TopicHeadView& view) override;
  void onClickHot(TopicHeadView& view) override;
  void saveTableLastPosition(int64_t type);
  void saveTableLastPosition(int64_t type, float y);
  void resetPisition(int64_t type);
  void onClickTopView(TopicTopView& view) override;
  // The address of the topic's web page: its "href" with the user's token, id and the topic id
  // when the href is a page of the application server (another host's href goes without them);
  // without an href the topic's "urlLink"; "" when it has neither.
  static std::string topicPageAddress(const base::Json& topic, const std::string& topicId);
  void publishInfo();
  void pushToSecond();

  // ---- Rows ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void changeShiptypeWithCell(CircleHeadCell& cell) override;
  void notiReloadData(const base::Notification& notification);
  void changUserShipType(const std::string& userId, const std::string& shipType);

  // ---- Keyboard ----
  void viewTapped(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                      ui::GestureRecognizer& other) override;

  // ---- Sharing a post ----
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void intentToSelectFriendPage();
  void setShareView();
  void sendDynamicToFriend();
  // The friend chosen in the picker.
  const base::Json& shareUserDic() const;
  PostShareSteps& shareSteps() { return *shareSteps_; }

  // ---- State read by tests ----
  const base::Json& tempTopicInfoDict() const { return tempTopicInfoDict_; }
  const std::shared_ptr<TopicTopView>& topVIew() const { return topVIew_; }
  const std::shared_ptr<TopicHeadView>& headMenuView() const { return headMenuView_; }
  const std::shared_ptr<ui::View>& blueTopicView() const { return blueTopicView_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::vector<base::JsonRef>& m_dataArray() const { return *m_dataArray_; }
  const std::vector<base::JsonRef>& tempLatsterArray() const { return *tempLatsterArray_; }
  const std::vector<base::JsonRef>& tempHotArray() const { return *tempHotArray_; }
  bool isChooseLatster() const { return isChooseLatster_; }
  bool isChooseHot() const { return isChooseHot_; }
  const std::string& latsterTopicIndexId() const { return latsterTopicIndexId_; }
  const std::string& hotTopicIndexId() const { return hotTopicIndexId_; }
  const std::shared_ptr<ShareDynamicView>& shareView() const;

 protected:
  FeedInteractions* keyboardFeed() override { return this; }
  std::vector<base::JsonRef>& feedRows() override { return *m_dataArray_; }
  ui::TableView& feedTable() override { return *m_myTableView_; }
  ui::View& feedHost() override { return *view(); }
  double feedHeaderHeight() override { return topVIew_ ? topVIew_->frame().height() : 0; }
  double feedTopOffset() override { return startX; }
  base::Json& feedHeights() override { return cellhightarray_; }
  BaseDynamicCommon& feedCommon() override { return *this; }
  void saveFeedRows(const base::Json& rows) override { cacheUnknownInfo(rows); }
  // The post in the list not shown (the latest while the hot one shows, and the other way).
  std::vector<base::JsonRef> feedOtherRows(const std::string& rowId) override;
  // The post leaves the shown rows, the latest list and the hot list, wherever it stands.
  int64_t deleteMessageFromTempData(const std::string& msgId) override;
  void shiftFeedTable(double delta) override;
  void openFeedScreen(const std::shared_ptr<ui::ViewController>& screen) override;
  void openUserPage(const base::Json& user) override { toUserInfoPage(user); }
  void openUserPageById(const std::string& userId) override { toUserInfoPageByUserId(userId); }
  void openPictures(const std::string& pictures, int64_t index, ImgCollCell* from) override;
  std::string feedOwner() const override { return className(); }
  std::weak_ptr<void> feedAlive() override { return shared_from_this(); }
  bool feedReachable() override { return isEnableNetwork(); }
  void feedToast(const std::string& text) override { showMessageWithContent(text); }
  void feedToastAt(const std::string& text) override;
  void feedNotice(const std::string& text, int64_t imageType) override { showMessageWindowWithContent(text, imageType); }
  void feedAlert(const std::string& title, const std::string& message, const std::string& button) override {
    showAlertViewWithTitle(title, message, button);
  }
  void feedError(const base::Json& failure, const std::string& notNetWorkMsg) override { showErrorMsg(failure); }
  void feedOverlay(bool shown, const std::string& text) override;
  void feedDetectNetwork() override { DetectNetwork(); }
  std::weak_ptr<ui::AlertViewDelegate> feedAlertDelegate() override;
  void feedShare() override;

 private:
  using Rows = std::vector<base::JsonRef>;
  std::shared_ptr<TopicInfoListController> strongSelf();
  void requestList(int64_t type, bool pulled, bool reload);
  void detailMessageData(int64_t type, const base::Json& list, bool reload);
  std::string positionTag(int64_t type) const;
  static base::Json plainRows(const Rows& rows);
  static std::shared_ptr<Rows> rowsOf(const std::optional<base::Json>& list);

  std::string dynamicTopyId_;
  std::string gameId_;
  std::shared_ptr<Rows> tempLatsterArray_ = std::make_shared<Rows>();
  std::shared_ptr<Rows> tempHotArray_ = std::make_shared<Rows>();
  std::shared_ptr<Rows> m_dataArray_ = std::make_shared<Rows>();
  std::string latsterTopicIndexId_;
  std::string hotTopicIndexId_;
  bool isChooseLatster_ = false;
  bool isChooseHot_ = false;
  bool isFirstInit_ = false;
  base::Json tempTopicInfoDict_;
  base::Json cellhightarray_ = base::Json::object();
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<TopicTopView> topVIew_;
  std::shared_ptr<TopicHeadView> headMenuView_;
  std::shared_ptr<ui::View> blueTopicView_;
  std::shared_ptr<ui::ActivityIndicatorView> m_loginActivity_;
  std::shared_ptr<ui::TapGestureRecognizer> viewTap_;
  std::unique_ptr<PostShareSteps> shareSteps_;
};
