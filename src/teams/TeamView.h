#pragma once
// The team list of a chosen character's game: pages of 20 teams ("264") with pull-down and
// pull-up, one row per team (BaseItemCell for game "2", OldTeamTableViewCell otherwise), taps
// that open the team's chat or its information page, and, for game "2", the user's current team
// in the team bar with going online, quitting and dissolving.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "teams/OldTeamTableViewCell.h"
#include "teams/TeamMessageView.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

namespace ui {
class ViewController;
}

class BaseItemCell;

// The host of a team list: shows the pages the list opens.
class TeamViewDelegate {
 public:
  virtual ~TeamViewDelegate() = default;
  virtual void didClickTableViewCellEnterNextPageWithController(
      std::shared_ptr<ui::ViewController> controller) {}
};

class TeamView : public BaseView,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate,
                 public OldTeamTableViewCellDelegate,
                 public TeamMessageViewDelagate,
                 public ui::AlertViewDelegate {
 public:
  static constexpr int64_t kPageSize = 20;
  static constexpr int64_t kGoneAlertTag = 9999;
  static constexpr int64_t kDissolveAlertTag = 10000001;
  static constexpr int64_t kQuitAlertTag = 10000002;
  static constexpr const char* kEmptyText = "暂无数据!";
  static constexpr const char* kDissolvedText = "我的亲娘，您的队伍解散咯";
  static constexpr const char* kNotInTeamText = "很抱歉，您已经不在队伍里";
  static constexpr const char* kTeamGoneCode = "1000104";

  // Builds the list and its bar; nothing is loaded before changCharacter.
  static std::shared_ptr<TeamView> initWithFrame(const ui::Rect& frame);
  explicit TeamView(const ui::Rect& frame);
  ~TeamView() override;

  // Not retained.
  TeamViewDelegate* delegate() const { return delegate_; }
  void setDelegate(TeamViewDelegate* delegate) { delegate_ = delegate; }

  // The chosen character changed: the list loads its game's first page (null is ignored).
  void changCharacter(const base::Json& character);
  // The host came into view: shows the bar of the stored current team, or ends it.
  void viewWillApear();

  void headerRefreshing() override;
  void footerRefreshing() override;
  void baseViewReloadData() override;
  void reloTeamListWithIsRefer(bool isRefre);
  void getInfoFromNetWithDic(const std::string& gameId, const std::string& characterId, bool isRefre);
  void hidefriendlyLoadingText(const base::Json& entity);

  // ---- The table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void enterPersonInfoPage(OldTeamTableViewCell& cell) override;

  // Hands a page to the delegate to show.
  void initNextIntent(std::shared_ptr<ui::ViewController> controller);
  static std::string getMyRank(const std::string& rank);
  static std::string genderImage(const std::string& gender);
  // The row height of the chosen character's game.
  double rowHeight() const;
  bool usesNewRows() const;

  // ---- The current team ----
  void end(const std::string& groupId, const std::string& roomId);
  void onClickViewAction(TeamMessageView& bar) override;
  void onClickOutAction(TeamMessageView& bar) override;
  void countdownEnded(TeamMessageView& bar) override;
  void handlerTeam(int64_t role);
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  const base::Json& selectCharacter() const { return selectCharacter_; }
  const base::Json& dataArray() const { return m_dataArray_; }
  int64_t currentPage() const { return m_currentPage_; }
  const std::shared_ptr<ui::TableView>& m_myTabelView() const { return m_myTabelView_; }
  const std::shared_ptr<TeamMessageView>& teamMessageView() const { return teamMessageView_; }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

 private:
  void setUp();
  void fillBaseItemCell(BaseItemCell& cell, const base::Json& team);
  void fillOldCell(OldTeamTableViewCell& cell, const base::Json& team);
  void refreshMyList();
  void updateRoomList(const std::string& roomId, const std::string& gameId);
  void onDisbandGroup(const std::string& groupId);
  // The user was removed from (or left) the team of this chat group: its rows stay, as the team
  // goes on, but no longer as his, so they lead to the team's page rather than into its chat.
  void onLeftTeam(const std::string& groupId);
  void removeCharacterFromMenuList(const std::string& characterId);
  void joinTeamChatRoomNotifacation(const base::Json& team);
  void exitTeamChatRoomNotifacation(const base::Json& exit);
  void showAlert(int64_t tag, const std::string& message, const std::vector<std::string>& buttons);
  void slideBarIn();
  void slideBarOut();
  void clearTeamKeys(const std::string& groupId, const std::string& roomId);
  base::Json exitDictionary() const;
  std::shared_ptr<TeamView> self();

  TeamViewDelegate* delegate_ = nullptr;
  base::Json selectCharacter_;
  base::Json m_dataArray_ = base::Json::array();
  int64_t m_currentPage_ = 0;
  std::shared_ptr<ui::TableView> m_myTabelView_;
  std::shared_ptr<TeamMessageView> teamMessageView_;
  std::shared_ptr<ui::AlertView> alert_;
};
