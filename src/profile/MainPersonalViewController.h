#pragma once
// The own tab: the signed-in user's head row, the four relation counters, the entries to add
// friends, to the groups, the friend circle, the public accounts and the daily tasks, and the
// top bar's button to the personal settings menu.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseScrollerController.h"
#include "base/Json.h"
#include "profile/personal/PersonalMenuCell.h"
#include "ui/TableView.h"

namespace base {
struct Notification;
}

class MainPersonalViewController : public BaseScrollerController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public PersonalMenuCellDelegate {
 public:
  static constexpr const char* kTitle = "个人";
  // The friend-circle row: section 2, row 0.
  static constexpr int64_t kFriendCircleSection = 2;

  ~MainPersonalViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // The top bar's right button: the personal settings menu.
  void rightBtnOnClick(BaseTopTitleView& strip, int64_t index) override;
  using BaseScrollerController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;

  int64_t numberOfSections(ui::TableView& tableView) override { return 4; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 8; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void actionFriend(PersonalMenuCell& cell) override;
  void actionAttention(PersonalMenuCell& cell) override;
  void actionFans(PersonalMenuCell& cell) override;
  void actionVisitors(PersonalMenuCell& cell) override;

  // "517": the relation counters.
  void requestUserShipTypeNumber();
  // Counters that arrived: stored per user, shown when they are a dictionary.
  void detailUserShipTypeNum(const base::Json& entity);
  // "375": the newest public-account news of a game.
  void requestNewRRS(const std::string& gameId);
  // A news item: announced once per game and phone number.
  void detailHotRssInfo(const base::Json& item);

  const std::shared_ptr<ui::TableView>& tableView() const { return m_myTableView_; }
  const base::Json& numberInfo() const { return numberInfo_; }
  const base::Json& rssDicts() const { return rssDicts_; }

 private:
  void registeredNotification();
  void userShipTypeNumberNotification(const base::Notification& notification);
  // The counters of an answer or of the pull service: the change flag goes, then they show.
  void takeCounters(const base::Json& entity);
  void push(std::shared_ptr<ui::ViewController> screen);
  std::weak_ptr<MainPersonalViewController> weakSelf();

  std::shared_ptr<ui::TableView> m_myTableView_;
  base::Json numberInfo_;
  base::Json rssDicts_ = base::Json::object();
};
