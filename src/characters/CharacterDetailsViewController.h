#pragma once
// A character's standing in the hero list: the header (name, guild, level, realm, picture,
// certification), and the same category rows in up to three ranking lists (friends, realm,
// country-wide), a row opening the category's full ranking. The update button asks the hero
// list to update the character ("159": queued, updated — then "160" fetches the rankings — or
// the fresh rankings at once). The top bar shares a screenshot of the screen.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "characters/CharacterDetailsView.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

namespace ui {
class ActivityIndicatorView;
class Image;
}  // namespace ui

class CharacterDetailsViewController : public BaseViewController,
                                       public MyCharacterDelegate,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::ActionSheetDelegate {
 public:
  static constexpr const char* kTitle = "角色详情";
  static constexpr const char* kReuseIdentifier = "userCell";
  static constexpr const char* kNotRankedText = "暂未上榜";
  static constexpr const char* kQueueText = "进入更新队列,目前队列位置：%@，预计更新时间：%@";
  static constexpr const char* kFetchedText = "获取成功";
  static constexpr double kQueueNoticeSeconds = 3;
  static constexpr double kFetchedNoticeSeconds = 2;
  static constexpr double kComposerDelay = 1.0;
  static constexpr double kListHeight = 310;
  static constexpr const char* kImageFolder = "tempImage";

  ~CharacterDetailsViewController() override;

  // ---- What the opener sets ----
  std::string characterId;
  std::string gameId;
  // 1: one of the user's own characters (three lists), 0: someone else's (two).
  int64_t myViewType = 0;
  std::string userId;

  void viewDidLoad() override;

  // The height of a row whose description is that text.
  static double rowHeight(const std::string& description);
  // "小于1分钟" or "<m>分钟" for a wait in milliseconds.
  static std::string waitText(const base::Json& time);

  // ---- The server ----
  void getUserInfoByNet();
  void getUserLineInfoByNet();
  void reLoadingUserInfoFromNet();
  void reLoadingList(CharacterDetailsView& view) override;

  // ---- Sharing ----
  void shareBtnClick();
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  using BaseViewController::clickedButtonAtIndex;
  void pushSendNews();
  static std::string writeImageToFile(const std::shared_ptr<ui::Image>& picture, const std::string& imageName);
  std::shared_ptr<ui::Image> image();
  void enterTohelpPage();

  // ---- Lists ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  base::Json m_titleDic = base::Json::object();
  base::Json m_nameArray = base::Json::array();
  base::Json m_infoDic = base::Json::object();
  base::Json m_tabListArray = base::Json::array();
  std::string m_characterName;
  std::shared_ptr<CharacterDetailsView> m_charaDetailsView;
  std::shared_ptr<ui::TableView> m_contentTableView;
  std::shared_ptr<ui::TableView> m_reamlTableView;
  std::shared_ptr<ui::TableView> m_countryTableView;
  std::shared_ptr<ui::ActivityIndicatorView> loginActivity;
  std::shared_ptr<ui::ProgressHUD> noticeHud;
  std::shared_ptr<ui::Image> sharedImage;

 private:
  std::weak_ptr<CharacterDetailsViewController> weakDetails();
  void buildScrollView();
  void showDetails(const base::Json& entity);
  // The rankings replaced, the lists reloaded, the button titled and the time stored.
  void takeRankings(const base::Json& rankings);
  void reloadLists();
  // "1", "2" or "3": the ranking list a table shows.
  std::string listKey(const ui::TableView& tableView) const;
  void showNotice(const std::string& label, const std::string& detail, bool check, double seconds);

  std::shared_ptr<base::Timer> composerTimer_;
};
