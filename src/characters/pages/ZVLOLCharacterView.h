#pragma once
// The native page of a League of Legends character: its base data, its battles page by page and
// its hero and position statistics, in one table with two segments, "个人战绩" (the battles) and
// "状态评估" (the charts). It offers its screen a record screenshot, binding the shown character
// to the signed-in user, and the detail screens it opens.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "characters/records/MiddleTableViewCell.h"
#include "ui/TableView.h"

namespace ui {
class Control;
class Image;
class ScrollView;
class SegmentedControl;
class ViewController;
}  // namespace ui

class BarChartsCell;
class PieChartCell;
class SpiderCell;
class ZVScreenshotViewController;

class ZVLOLCharacterViewDelegate {
 public:
  virtual ~ZVLOLCharacterViewDelegate() = default;
  virtual void didClickTableViewCellEnterNextPageWithController(const std::shared_ptr<ui::ViewController>& controller) {}
};

class ZVLOLCharacterView : public BaseView,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public lookviewdelegate {
 public:
  static constexpr const char* kBattlesSegment = "个人战绩";
  static constexpr const char* kChartsSegment = "状态评估";
  static constexpr const char* kNoMoreText = "没有更多数据";
  static constexpr const char* kEmptyText = "挨嘛,数据咋没了";
  static constexpr const char* kBoundText = "绑定成功";
  static constexpr const char* kNoRecordsCode = "200001";
  static constexpr const char* kPageSize = "10";
  static constexpr double kHeadRowHeight = 100;
  static constexpr double kEntryRowHeight = 105;
  static constexpr double kBattleRowHeight = 60;
  static constexpr double kSectionHeaderHeight = 35;
  static constexpr double kBarRowHeight = 316.5;
  // The most battle rows a screenshot pictures.
  static constexpr int64_t kShotRows = 20;

  ZVLOLCharacterView(const ui::Rect& frame, bool m_isSwitch, std::string m_characterName, bool m_isbtn,
                     std::string m_realm, std::string m_characterId, std::string m_gameId);
  ~ZVLOLCharacterView() override;

  // Builds the table, the loading overlay and the progress overlay (after the view is shared).
  static std::shared_ptr<ZVLOLCharacterView> create(const ui::Rect& frame, bool isSwitch,
                                                    std::string characterName, bool isbtn, std::string realm,
                                                    std::string characterId, std::string gameId);

  // ---- Properties the creator sets ----
  bool isSwitch = false;
  bool isbtn = false;
  std::string characterName;
  std::string realm;
  std::string characterId;
  std::string gameId;
  ZVLOLCharacterViewDelegate* delegate = nullptr;

  // ---- Showing a character ----
  void selectCharacter(const base::Json& characterDic);
  void baseViewReloadData() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  void Datarequest(const std::string& name, const std::string& realmName);
  void downRequest(int64_t offset);
  void myThreadMainMethod(bool unused);
  void empty();
  void errorTableview();
  void segmentCtrlValuechange(ui::SegmentedControl& segment);

  // ---- Actions ----
  void saveScreenImage();
  // The screenshot of the list as it shows now, pushed.
  void pushScreenshot();
  std::shared_ptr<ui::Image> captureScrollView(ui::ScrollView& scrollView);
  void bangdingrole();
  void addCharacter(const std::string& gameid, const std::string& characterid);
  void nav(int64_t tag) override;
  void pushController(const std::shared_ptr<ui::ViewController>& controller);
  void LcvelClick();

  // ---- The table ----
  int64_t numberOfSections(ui::TableView& tableView) override { return 2; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- State (read by the screen and tests) ----
  std::string gamename;
  std::string gamerealm;
  std::string shownCharacterId;
  std::string gameid;
  base::Json mutabDic;  // null when absent
  base::Json detailsArray;
  int64_t number = 0;
  base::Json chartDic;
  base::Json BartArray;
  base::Json SpiderArray;
  base::Json imageDic;
  bool isHud = false;
  float pieHeight = 0;
  float barHeight = 0;
  float spiderHeight = 0;
  std::shared_ptr<ui::View> errorview;
  // The screenshot screen last made, while it is shown: the page does not keep it once it was left.
  std::shared_ptr<ZVScreenshotViewController> screenshot() const { return screenshot_.lock(); }
  std::shared_ptr<ui::TableView> Tableview;
  std::shared_ptr<ui::SegmentedControl> vosegment;
  std::shared_ptr<PieChartCell> m_pieChartCell;
  std::shared_ptr<BarChartsCell> m_barChartsCell;
  std::shared_ptr<SpiderCell> m_spiderCell;

  // The battle badge pictures by code.
  static base::Json battleBadges();
  // The count of "list" in the base data (0 when there is none).
  int64_t listCount() const;
  // Battle `index` of "list" (an empty dictionary when there is none).
  base::Json battleAt(int64_t index) const;

 private:
  void GreatTableview();
  void removeFooter();
  std::shared_ptr<ui::TableViewCell> headCell(ui::TableView& tableView);
  std::shared_ptr<ui::TableViewCell> battleCell(ui::TableView& tableView, int64_t row);
  // Whether an answer sent for that selection still belongs to the one shown.
  bool isCurrent(uint64_t selection) const { return selection == selection_; }

  uint64_t selection_ = 0;
  // Not owned: a screenshot screen that was left goes with its pictures.
  std::weak_ptr<ZVScreenshotViewController> screenshot_;
  // A screenshot waits for the list's pictures: a second tap meanwhile makes no second one.
  bool screenshotWaiting_ = false;
};
