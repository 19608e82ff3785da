#pragma once
// The recent matches of the selected character, newest first, one card per match with the
// players of his own team, to choose a teammate: in judging mode ("选择吐槽对象") a teammate opens
// the judgement composer, in look-up mode ("选择召唤师") his profile screen, under a button that
// searches characters by name. A hero picture opens the player's character page. The matches come
// one at a time: the newest on opening, an older one per "查看更多战绩", a newer one on a pull.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"
#include "characters/views/RecordCell2.h"
#include "characters/views/RecordFootCell.h"
#include "characters/views/RecordHeadCell.h"

class RecordController : public BaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public RecordHeadCellDelegate,
                         public RecordFootCellDelegate,
                         public RecordCellDelegate2 {
 public:
  static constexpr const char* kJudgingTitle = "选择吐槽对象";
  static constexpr const char* kLookUpTitle = "选择召唤师";
  static constexpr const char* kMoreTitle = "查看更多战绩";

  ~RecordController() override;

  const std::string& pigId() const { return pigId_; }
  void setPigId(std::string value) { pigId_ = std::move(value); }
  bool isLookCurrentMatch() const { return isLookCurrentMatch_; }
  void setIsLookCurrentMatch(bool value) { isLookCurrentMatch_ = value; }
  const base::Json& data_array() const { return data_array_; }
  void setData_array(base::Json value) { data_array_ = std::move(value); }

  void viewDidLoad() override;
  void headerRefreshing() override;

  // One "405" for the match at `index` and its merge; `footootCell` is the load-more row, if any.
  void lookOtherPeople(int64_t index, RecordFootCell* footootCell, bool isRefer);
  void ttt(const base::Json& player, const std::string& gid);
  void ppp(const base::Json& player);
  void intoH5CharacterInfo(const std::string& gameId, const std::string& characterId, const std::string& charactername);
  // The height of a match card.
  float cellHeight(const ui::IndexPath& indexPath) const;
  void endRefering();

  // ---- Cells ----
  void headBtnOnClick(RecordHeadCell& cell) override;
  void footBtnOnClick(RecordFootCell& cell) override;
  void selectIndex2(RecordCell2& cell, const base::Json& info) override;
  void headOnClick2(RecordCell2& cell, const base::Json& info) override;

  // ---- Table ----
  int64_t numberOfSections(ui::TableView&) override { return 3; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }

 private:
  std::shared_ptr<RecordController> strongSelf();

  std::string pigId_;
  bool isLookCurrentMatch_ = false;
  base::Json data_array_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView_;
};
