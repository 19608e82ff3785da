#pragma once
// The current match of a character ("对战信息"): his own side and the opposing side, one row per
// player with the hero, name, judged weight, record and number of judgements, and the own side's
// chance of winning. Opened by a push notification (then the root of a presented stack) or by a
// web page's command. A row or a hero picture opens the player's character page.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "judging/matches/LookCurrentCell.h"
#include "ui/TableView.h"

class LookCurrentController : public BaseViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public LookCurrentCellDelegate {
 public:
  static constexpr const char* kTitle = "对战信息";
  static constexpr const char* kNoMatchText = "当前没有比赛，轻触屏幕重新加载";
  static constexpr const char* kNetworkText = "猪皮太厚遮挡了网络信号请检查网络";
  static constexpr double kHeaderHeight = 25;
  static constexpr double kRowHeight = 50.5;

  ~LookCurrentController() override;

  void viewDidLoad() override;
  void backButtonClick(ui::Control* sender) override;
  void headerRefreshing() override { lookCurrent(); }

  // Asks "410" and shows its answer.
  void lookCurrent();
  void showfriendlyLoadingText() override;
  void hidefriendlyLoadingText(const base::Json& entity);
  using BaseViewController::hidefriendlyLoadingText;
  void errorfriendlyLoadingText() override;
  // A touch on the empty page: hides it and loads again.
  void touchesBegan();
  void intoH5CharacterInfo(const std::string& gameId, const std::string& characterId,
                           const std::string& characterName);

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override { return 2; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  double heightForHeader(ui::TableView&, int64_t) override { return kHeaderHeight; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void headOnClick(LookCurrentCell& cell) override;

  std::string pigId;
  std::string realm;
  std::string characterName;
  std::string gameid;
  base::Json data_dict = base::Json::object();
  bool isNotification = false;

  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::View>& emtyView() const { return emtyView_; }

 private:
  std::shared_ptr<LookCurrentController> strongSelf();
  // The player of the row: "myTeam" for section 0, "enemyTeam" for 1; null outside them.
  base::Json player(const ui::IndexPath& indexPath) const;

  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::View> emtyView_;
};
