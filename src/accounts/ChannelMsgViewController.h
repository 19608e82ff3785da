#pragma once
// The directory of one game's public accounts, "游戏公众号": the ranking of its accounts (or
// three recommended ones with the way to the ranking), its hot articles with their accounts and
// subscribe buttons, and the latest articles page by page. The last directory is kept in a file
// per user and shown at once on opening, before the fresh one ("355") arrives.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class ChannelHotMsgCell;
class ChannelRecommendCell;
class ChannelSortedCell;
class RSSButton;
class ChannelHotCellClickHeadView;

class ChannelMsgViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "游戏公众号";
  static constexpr const char* kCacheFilePrefix = "ChannelAll_activeDic_";
  static constexpr double kRankedRowHeight = 60;
  static constexpr double kEndRowHeight = 40;
  static constexpr double kRecommendRowHeight = 143;
  static constexpr double kHotRowHeight = 268;
  static constexpr double kLastHotRowHeight = 248;
  static constexpr double kHeaderHeight = 30;

  ~ChannelMsgViewController() override;

  const base::Json& iDataSource() const { return iDataSource_; }
  const base::Json& iHotMsgArr() const { return iHotMsgArr_; }
  const base::Json& iLastMsgArr() const { return iLastMsgArr_; }
  const base::Json& iSortedArr() const { return iSortedArr_; }
  const base::Json& iRecomArr() const { return iRecomArr_; }
  bool isShowMoreChannel() const { return isShowMoreChannel_; }
  bool isFirstComeIn() const { return isFirstComeIn_; }
  // The game shown; unset, the stored game choice of the user.
  const std::string& gameId();
  void setGameId(std::string value) { gameId_ = std::move(value); }
  bool whichPage = false;
  // The cache file of the signed-in user; none for a user id that cannot name a file.
  std::optional<std::filesystem::path> pathSaveData() const;
  const std::shared_ptr<ui::TableView>& iTabView() const { return iTabView_; }

  void viewDidLoad() override;
  void setupTabView();
  void getDataFromNet();
  void addHistoryDataSource();
  void headerRefreshing() override { getDataFromNet(); }
  void footerRefreshing() override { addHistoryDataSource(); }
  void getDataFromFile();
  void saveDataToFile(const base::Json& directory);
  // The items of the page that are not among the current ones; the current list when the page
  // is no list.
  static base::Json getDifferentByCurrData(const base::Json& current, const base::Json& page);
  static bool compareHotMsgDict1(const base::Json& first, const base::Json& second);
  void rssBtnClick(RSSButton& button);
  void resetRssBtnUsingChlId(const base::Json& userInfo);
  void setup3Icon(ChannelRecommendCell& cell);
  void setMoreSmallIconType(int32_t row, ChannelSortedCell& cell);
  void hotCellClickViewClick(ChannelHotCellClickHeadView& view);
  void pushToXiangQing(size_t index);
  void btnClickScanChannel();
  void clickEndCellToScanChannelSorted___();
  void backButtonClick(ui::Control* sender) override;

  // ---- The table ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::weak_ptr<ChannelMsgViewController> weakDirectory();
  void applyDirectory(const base::Json& directory);
  std::shared_ptr<ui::TableViewCell> articleCell(const base::Json& record, int64_t row, bool latest);
  void pushArticle(const base::Json& record);

  base::Json iDataSource_ = base::Json::object();
  base::Json iHotMsgArr_ = base::Json::array();
  base::Json iLastMsgArr_ = base::Json::array();
  base::Json iSortedArr_ = base::Json::array();
  base::Json iRecomArr_ = base::Json::array();
  bool isFirstComeIn_ = true;
  bool isShowMoreChannel_ = true;
  std::optional<std::string> gameId_;
  std::shared_ptr<ui::TableView> iTabView_;
};
