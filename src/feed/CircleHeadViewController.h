#pragma once
// The friend circle of the signed-in user: his and his friends' posts in pages of 20 under a
// header with the cover, his head picture, the liked-friends switch and the about-me bar. The
// first page is kept in a file, so the list shows at once on the next visit; pulling down
// reloads it, pulling past the end loads the next page. Each page is measured on a background
// queue before it reaches the table. The cover can be changed from the photo album or camera.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "device/ImagePicker.h"
#include "feed/AboutMeView.h"
#include "feed/base/BaseDynamicController.h"
#include "feed/interactions/FeedInteractions.h"
#include "feed/circle/FriendCircleTopView.h"
#include "net/CloudUploadDelegate.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

namespace base {
struct Notification;
}

namespace ui {
class ActivityIndicatorView;
class TapGestureRecognizer;
class Button;
class Image;
struct Color;
}

class PostShareSteps;
class ShareDynamicView;

class CircleHeadViewController : public BaseDynamicController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public device::ImagePickerDelegate,
                                 public CloudUploadDelegate,
                                 public FeedInteractions,
                                 public AboutMeViewDelegate,
                                 public FriendCircleTopViewDelegate {
 public:
  static constexpr const char* kCacheFilePrefix = "circleFriend_huancun_01_tq_";
  static constexpr const char* kPageSize = "20";
  static constexpr double kHeaderHeight = 370;
  static constexpr double kHeaderHeightWithAboutMe = 430;
  static constexpr int64_t kCoverSheetTag = 9999999;

  CircleHeadViewController();
  ~CircleHeadViewController() override;

  const std::string& userId() const { return userId_; }
  void setUserId(std::string value) { userId_ = std::move(value); }

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Loading and paging ----
  void scale_2();
  void getInfoFromNet(bool loadingMore);
  void initTopImage(const std::string& coverImg);
  void initDataArray(const base::Json& list);
  void initAboutFriendZan(const std::string& value);
  void saveMessageInfo(const base::Json& entity);
  void detailData(const base::Json& list);
  void stopLoding();
  void buildBottomView();
  void refreshFirstInfo();
  void refreshCircle();
  // Whether the about-me bar shows what the stored counter holds (shown with its count from 1 on).
  bool aboutMeBarShowsStoredCounter() const;
  void dynamicListAddOneDynamic(const base::Json& post);
  // Writes the rows as the first-page file (replaced whole, on the file's own queue).
  void saveinfoToUserDefaults(const base::Json& rows);
  // The first-page file of the signed-in user; none while nobody (or an unsafe id) is signed in.
  static std::optional<std::filesystem::path> cacheFile();

  // ---- Header and top bar ----
  void userHeadImageOnCLick(FriendCircleTopView& header) override;
  void backgrountImageOnCLick(FriendCircleTopView& header) override;
  void friendZanOnCLick(FriendCircleTopView& header) override;
  void friendZanMethods();
  void enterAboutMe(AboutMeView& view) override;
  void publishInfo();
  void headerRefreshing() override;
  void footerRefreshing() override;

  // ---- Cover picture ----
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  using BaseViewController::clickedButtonAtIndex;
  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;
  std::optional<std::string> writeImageToFile(const std::shared_ptr<ui::Image>& image, const std::string& imageName);
  void uploadbgImg(const std::string& path);
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void uploadsuccessImg(const std::string& key);

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void resetTableOffer(double delta);

  // ---- Keyboard and comment bar ----
  // The screen's tap recogniser: a tap anywhere closes the comment bar.
  void viewTapped(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                      ui::GestureRecognizer& other) override;
  // The post deletion's confirmation; other alerts go to the base screen.
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // ---- Sharing a post ----
  void ShowShareControl();
  // The eight entries of the post share menu, greyed where no client is installed.
  static base::Json createMenu();
  static base::Json createMenuDict(const std::string& image, const std::string& name, const std::string& isOnClick,
                                   const ui::Color& textColoc);
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  // Hands the copied post to an outside service: 1 Weibo, 2 the QQ zone, 3 WeChat moments.
  void shareToOther(int index);
  void intentToSelectFriendPage();
  void setShareView();
  void sendDynamicToFriend();
  // The friend chosen in the picker, and the confirmation panel.
  const base::Json& shareUserDic() const;
  const std::shared_ptr<ShareDynamicView>& shareView() const;

  // ---- State the other parts of the screen read ----
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::vector<base::JsonRef>& m_dataArray() const { return m_dataArray_; }
  const std::shared_ptr<FriendCircleTopView>& friendCircleTopView() const { return friendCircleTopView_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& m_loginActivity() const { return m_loginActivity_; }
  const std::string& aboutFriendIds() const { return aboutFriendIds_; }
  const std::string& methodStr() const { return methodStr_; }
  bool ishavehuancun() const { return ishavehuancun_; }
  const base::Json& cellhightarray() const { return cellhightarray_; }

 protected:
  FeedInteractions* keyboardFeed() override { return this; }
  // ---- What the comment bar, comments, likes and menus work on ----
  std::vector<base::JsonRef>& feedRows() override { return m_dataArray_; }
  ui::TableView& feedTable() override { return *m_myTableView_; }
  ui::View& feedHost() override { return *view(); }
  double feedHeaderHeight() override;
  double feedTopOffset() override { return startX; }
  base::Json& feedHeights() override { return cellhightarray_; }
  BaseDynamicCommon& feedCommon() override { return *this; }
  void saveFeedRows(const base::Json& rows) override { saveinfoToUserDefaults(rows); }
  void shiftFeedTable(double delta) override { resetTableOffer(delta); }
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
  void feedError(const base::Json& failure, const std::string& notNetWorkMsg) override;
  void feedOverlay(bool shown, const std::string& text) override;
  void feedDetectNetwork() override { DetectNetwork(); }
  std::weak_ptr<ui::AlertViewDelegate> feedAlertDelegate() override;
  void feedShare() override { ShowShareControl(); }

 private:
  std::shared_ptr<CircleHeadViewController> strongSelf();
  // The header's height for the bar it shows now.
  double headerHeight() const;
  void handlePage(const base::Json& entity);
  void mergePage(std::vector<base::JsonRef> rows);

  std::string userId_;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::vector<base::JsonRef> m_dataArray_;
  std::shared_ptr<FriendCircleTopView> friendCircleTopView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::ActivityIndicatorView> m_loginActivity_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> publishButton_;
  std::string aboutFriendIds_;
  std::string methodStr_ = "1";
  bool ishavehuancun_ = false;
  bool ishaveAboutMe_ = false;
  base::Json cellhightarray_ = base::Json::object();
  std::shared_ptr<device::ImagePicker> picker_;
  // Between viewWillAppear and viewWillDisappear: the overlay is shown only then.
  bool onScreen_ = false;
  // A new cover is on its way to the cloud: the overlay stands for it whenever the screen shows.
  bool coverUploading_ = false;
  std::shared_ptr<ui::TapGestureRecognizer> viewTap_;
  base::Json shareMenu_ = base::Json::array();
  std::unique_ptr<PostShareSteps> shareSteps_;
};
