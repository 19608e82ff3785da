#pragma once
// "<quantity>排行": where one character stands in one ranked quantity among the user's friends,
// in its realm and nationwide, one page each under a strip of buttons (the friends' page only for
// the user's own character). A line offers its owner's page and a report, or, for a character
// nobody bound, to bind it or invite a friend to; the top bar shares a picture of the screen.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

namespace base {
class Timer;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class Image;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

class RankingViewController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::ActionSheetDelegate {
 public:
  static constexpr int64_t kUnboundAlertTag = 1001;
  static constexpr int64_t kBoundAlertTag = 1002;
  static constexpr int64_t kCertifyAlertTag = 18;
  static constexpr double kComposerDelay = 1.0;
  static constexpr double kSlideDuration = 0.4;

  ~RankingViewController() override;

  // "1" friends, "2" realm, "3" country: the list shown first.
  const std::string& cRankvaltype() const { return cRankvaltype_; }
  void setCRankvaltype(std::string value) { cRankvaltype_ = std::move(value); }
  // The ranking category, sent as "rankvaltype".
  const std::string& dRankvaltype() const { return dRankvaltype_; }
  void setDRankvaltype(std::string value) { dRankvaltype_ = std::move(value); }
  const std::string& server() const { return server_; }
  void setServer(std::string value) { server_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& characterid() const { return characterid_; }
  void setCharacterid(std::string value) { characterid_ = std::move(value); }
  const std::string& userId() const { return userId_; }
  void setUserId(std::string value) { userId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& titleOfRanking() const { return titleOfRanking_; }
  void setTitleOfRanking(std::string value) { titleOfRanking_ = std::move(value); }
  int64_t pageCount1() const { return pageCount1_; }
  void setPageCount1(int64_t value) { pageCount1_ = value; }
  int64_t pageCount2() const { return pageCount2_; }
  void setPageCount2(int64_t value) { pageCount2_ = value; }
  int64_t pageCount3() const { return pageCount3_; }
  void setPageCount3(int64_t value) { pageCount3_ = value; }
  // "1" the user's own character, "0" someone else's.
  const std::string& COME_FROM() const { return comeFrom_; }
  void setCOME_FROM(std::string value) { comeFrom_ = std::move(value); }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  // The swipe back stays on this screen.
  void backTolastPage(ui::GestureRecognizer* sender) override {}

  // "130" for the friends', the realm's and the country's list.
  void getSortDataByNet1();
  void getSortDataByNet2();
  void getSortDataByNet3();
  void loadingFriendInfo();
  void loadingServerInfo();
  void loadingCountryInfo();
  // "115", then "118": binds a character nobody bound to the user.
  void bangdingroleWithdic(const base::Json& entry);
  void addCharacter(const std::string& gameId, const std::string& characterId);
  void shareBtnClick();
  std::shared_ptr<ui::Image> image();
  void pushSendNews();

  // Table, alerts, sheet and the paged view
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return 70; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;

  base::Json m_cArray = base::Json::array();
  base::Json m_serverArray = base::Json::array();
  base::Json m_countryArray = base::Json::array();
  std::shared_ptr<ui::TableView> m_tableView;
  std::shared_ptr<ui::TableView> m_tableviewServer;
  std::shared_ptr<ui::TableView> m_tableviewCountry;
  std::shared_ptr<ui::ScrollView> m_backgroundScroll;
  std::shared_ptr<ui::Button> m_friendBtn;
  std::shared_ptr<ui::Button> m_serverBtn;
  std::shared_ptr<ui::Button> m_countryBtn;
  std::shared_ptr<ui::ImageView> m_underListImageView;
  std::shared_ptr<ui::Label> lb1;
  std::shared_ptr<ui::ActivityIndicatorView> loginActivity;
  std::shared_ptr<ui::AlertView> alertView1;
  std::shared_ptr<ui::View> bgView;
  std::shared_ptr<ui::Button> shareButton;
  double btnWidth = 0;
  double btnOfX = 0;
  int64_t m_scroll_page = 0;
  int64_t m_tableViewNum = 0;
  int64_t m_infoNum = 0;

 private:
  std::weak_ptr<RankingViewController> weakSelf();
  bool ownCharacter() const { return comeFrom_ == "1"; }
  void buildTopBtnView();
  void buildScrollview();
  void getSortDataByNet(int64_t rankType);
  base::Json& listOf(const ui::TableView& tableView);
  base::Json& listNumbered(int64_t number);
  std::shared_ptr<ui::TableView>& tableNumbered(int64_t number);
  // Selects the list's button, slides to its page and moves the marker under the button.
  void showList(int64_t number);
  void alert(const std::string& message, int64_t tag, std::vector<std::string> buttons);
  void stopWaiting();
  void showAlert(std::shared_ptr<ui::AlertView> alert);

  std::string cRankvaltype_;
  std::string dRankvaltype_;
  std::string server_;
  std::string gameId_;
  std::string characterid_;
  std::string userId_;
  std::string characterName_;
  std::string titleOfRanking_;
  int64_t pageCount1_ = -1;
  int64_t pageCount2_ = -1;
  int64_t pageCount3_ = -1;
  std::string comeFrom_;
  bool isFirstLoading1_ = false;
  std::shared_ptr<ui::AlertView> rowAlert_;
  std::shared_ptr<base::Timer> composerTimer_;
};
