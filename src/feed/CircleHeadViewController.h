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
#include "feed/circle/CircleHeadDelegate.h"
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
}

class CircleHeadViewController : public BaseDynamicController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public device::ImagePickerDelegate,
                                 public CloudUploadDelegate,
                                 public CircleHeadDelegate,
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
  // The keyboard notifications, observed while the screen shows.
  void keyboardWillShow(const base::Notification& notification);
  void keyboardDidShow(const base::Notification& notification);
  void keyboardWillHide(const base::Notification& notification);
  void keyboardDidlHide(const base::Notification& notification);
  // Closes the comment bar and its keyboard.
  void hideKeyView();
  // The screen's tap recogniser: a tap anywhere closes the comment bar.
  void viewTapped(ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                      ui::GestureRecognizer& other) override;
  // A comment deleted on the comments page leaves the row it was shown under.
  void reloadCommentLabel(const base::Json& userInfo);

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
  double offer = 0;
  bool keyViewIsShow = false;
  // The last keyboard height seen (250 until a keyboard showed).
  int64_t height = 250;
  // 0: the system keyboard serves the comment bar; 1: the emoji panel does.
  uint64_t commentInputType = 0;
  // The row whose text the long-press menu copies; -1 for none.
  int64_t copyIndex = -1;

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
  std::shared_ptr<ui::TapGestureRecognizer> viewTap_;
};
