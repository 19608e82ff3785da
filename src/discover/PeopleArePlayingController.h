#pragma once
// "大家都在玩": what the members of a group play ("710"). A strip of players playing now over one
// row per game with the names of its players; a game opens its introduction or its outside
// link, a name the player's page.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "discover/playing/PeopleArePlayingCell.h"
#include "discover/playing/SrollCollecttionView.h"
#include "ui/TableView.h"

class PeopleArePlayingController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public PeopleArePlayingCellDelegate,
                                   public SrollCollecttionViewDelegate {
 public:
  static constexpr const char* kTitle = "大家都在玩";
  static constexpr const char* kCellIdentifier = "cell";

  ~PeopleArePlayingController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }

  void viewDidLoad() override;
  void getDataByNet();
  // The name tag records {"tagName", "userid"} of a game's players.
  static base::Json getNameArray(const base::Json& game);
  // Opens a game: its introduction for "cooperation" "0", else its outside link.
  void openGame(const base::Json& record);

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForFooter(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didDownBtnAction(PeopleArePlayingCell& cell) override;
  void clickTagWithUserid(const std::string& userId) override;
  void didCellWithDictionary(const base::Json& record) override;

  const base::Json& m_dataArray() const { return m_dataArray_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<SrollCollecttionView>& srollView() const { return srollView_; }

 private:
  std::string groupId_;
  base::Json m_dataArray_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<SrollCollecttionView> srollView_;
};
