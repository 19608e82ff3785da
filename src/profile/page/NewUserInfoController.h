#pragma once
// The page of one user, another's or the signed-in user's own: pictures, counts, level, latest
// post, signature, title, characters, channels and groups in one table, with the relation
// actions (follow, add as friend, unfollow, delete, black list, remark, report, chat, ban).
// It shows an archived or provisional copy at once and the server's copy once it arrives.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "net/HostInfo.h"
#include "profile/editor/PhotoWallView.h"
#include "profile/page/FenghaoView.h"
#include "profile/page/UserInfoBottomView.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

class NewUserInfoController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::ActionSheetDelegate,
                              public PhotoWallViewDelegate,
                              public UserInfoBottomViewDelegate,
                              public FenghaoViewDelegate {
 public:
  static constexpr int64_t kSections = 8;
  static constexpr double kSectionStrip = 7.5;
  static constexpr double kBottomBarHeight = 45;
  // Tags of the page's confirmation alerts.
  static constexpr int64_t kBlackListAlertTag = 101;
  static constexpr int64_t kDeleteFriendAlertTag = 102;
  static constexpr int64_t kCancelAttentionAlertTag = 103;

  NewUserInfoController();
  ~NewUserInfoController() override;

  // ---- What the opener sets ----
  const std::string& userId() const { return userId_; }
  void setUserId(const std::string& userId) { userId_ = userId; }
  // The opener's class name, sent with "201" as "trace".
  const std::string& getClassName() const { return className_; }
  void setClassName(const std::string& className) { className_ = className; }
  const base::Json& tempUserInfo() const { return tempUserInfo_; }
  void setTempUserInfo(const base::Json& info) { tempUserInfo_ = info; }
  bool isFansPage() const { return isFansPage_; }
  void setIsFansPage(bool fansPage) { isFansPage_ = fansPage; }
  int64_t fansTestRow() const { return fansTestRow_; }
  void setFansTestRow(int64_t row) { fansTestRow_ = row; }
  const std::string& gender() const { return gender_; }
  void setGender(const std::string& gender) { gender_ = gender; }

  // ---- Loaded state ----
  const std::shared_ptr<HostInfo>& hostInfo() const { return hostInfo_; }
  void setHostInfo(std::shared_ptr<HostInfo> info) { hostInfo_ = std::move(info); }
  const base::Json& myChannelList() const { return myChannelList_; }
  int64_t channelNum() const { return channelNum_; }
  const base::Json& tqSDArray() const { return tqSDArray_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<PhotoWallView>& m_photoWall() const { return m_photoWall_; }
  const std::shared_ptr<UserInfoBottomView>& userInfoBottomView() const { return userInfoBottomView_; }
  const std::shared_ptr<FenghaoView>& fenghaoView() const { return fenghaoView_; }
  const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
  // The own page's edit button (pictures "bianji-a.png" and "bianji-b.png").
  const std::shared_ptr<ui::Button>& myEditButton() const { return myEditButton_; }
  bool isOwnPage() const;

  // ---- Loading, state and refresh ----
  void viewDidLoad() override;
  // Shown again: the latest post tells its time as of now.
  void viewWillAppear(bool animated) override;
  void buildView();
  void initData();
  base::Json getUserInfo(const std::string& userId) const;
  void saveUserInfo(const std::string& userId, const base::Json& info);
  base::Json getLocalInfo() const;
  void initLocalData(const base::Json& info);
  void getInfoFromUserManager(const base::Json& info);
  void refreUserInfo();
  void notiReloadData(const base::Json& userInfo);
  void changeRemarkName(const base::Json& userInfo);
  void setDateToView();
  using BaseViewController::setTitleText;
  void setTitleText();
  base::Json imageToURL() const;
  void getChannelList();
  void actionChannelItem(const base::Json& channel);

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override { return kSections; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return kSectionStrip; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // ---- Relation actions ----
  void moreButtonAction();
  using BaseViewController::clickedButtonAtIndex;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void editButtonClick();
  void deleteFriend();
  void cancelAttentionClick();
  void addFriend(const std::string& type);
  void cancelFriend(const std::string& type);
  void pullBlackUser();
  void updateDb(const std::string& type);
  void getSayHello();
  static bool isFriendShipType(const std::string& relation);
  void startChat(UserInfoBottomView& view) override;
  void addFriendClick(UserInfoBottomView& view) override;
  void attentionClick(UserInfoBottomView& view) override;
  void didBackBtnAction() override;
  void didWhyBtnAction() override;
  void editMYUserInfo();
  void photoWallPhotoTaped(uint64_t index, PhotoWallView& photoWall) override;
  void photoWallDelPhotoAtIndex(int64_t index) override {}

 private:
  std::weak_ptr<NewUserInfoController> weakPage();
  void pushScreen(const std::shared_ptr<ui::ViewController>& screen, bool hideTabBar);
  void popPage();
  void blackListStep();
  void changeRelation(const char* code, const std::string& type, bool follow);
  // A relation change asked for on the page, as its answer needs it.
  struct RelationChange {
    std::string userId;
    std::string type;
    bool fromFansList = false;
    int64_t fansRow = 0;
  };
  // Once the answer of "109", "110" or "226" is stored: the store, the archive, the counts and
  // the notifications follow even when the page has gone meanwhile; the page's own steps (its
  // overlay, its greeting list, the toasts, leaving) only while it is there.
  static void followStored(const std::weak_ptr<NewUserInfoController>& weak, const RelationChange& change,
                           const std::string& relation);
  static void unfollowStored(const std::weak_ptr<NewUserInfoController>& weak, const RelationChange& change,
                             const std::string& relation);
  static void storeRelation(const std::string& userId, const std::string& type);
  static void writeArchivedRelation(const std::string& userId, const std::string& relation);
  static void sayHello(const std::weak_ptr<NewUserInfoController>& weak, const std::string& userId);
  bool hasLoadedUser() const;
  std::string loadedUserId() const;
  // The more menu's entries in order, "取消" last.
  std::vector<std::string> menuTitles() const;

  std::string userId_;
  std::string className_;
  base::Json tempUserInfo_;
  bool isFansPage_ = false;
  int64_t fansTestRow_ = 0;
  std::string gender_;
  std::shared_ptr<HostInfo> hostInfo_;
  base::Json myChannelList_ = base::Json::array();
  int64_t channelNum_ = 0;
  base::Json tqSDArray_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<PhotoWallView> m_photoWall_;
  std::shared_ptr<UserInfoBottomView> userInfoBottomView_;
  std::shared_ptr<FenghaoView> fenghaoView_;
  std::shared_ptr<ui::Button> editButton_;
  std::shared_ptr<ui::Button> myEditButton_;
  std::shared_ptr<ui::ActionSheet> menu_;
};
