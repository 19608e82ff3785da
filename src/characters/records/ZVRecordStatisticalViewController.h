#pragma once
// "战绩统计": the statistics of one League of Legends match of a character: when and how long it
// was played, the totals of both teams and one row per player that opens onto thirteen figures.
// A player's row opens his character page, a user's name his user page; the top bar has the
// badges' help and a screenshot of the whole table.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

namespace ui {
class Image;
class ScrollView;
}  // namespace ui

class ZVDetailInsiteCell;
class ZVScreenshotViewController;

class ZVRecordStatisticalViewController : public BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "战绩统计";
  // A row grows by this much when it opens.
  static constexpr double kOpenGrowth = 135;

  ~ZVRecordStatisticalViewController() override;

  // Set by the opener: the match's character and the match id ("gid").
  std::string GameId;
  std::string realm;
  std::string characterName;
  std::string characterId;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void baseViewReloadData() override;

  // "803" {realm, characterName, gid}; nothing while one of them is empty.
  void getRecordStatistical();
  // The expand buttons of the winning and the losing rows; the index is the row.
  void onClick(int64_t row);
  void onClick1(int64_t row);
  // The name taps: the own user page, another user's.
  void tap();
  void tap1(const std::string& userId);
  void rButtonAction();
  void rButtonTwoAction();
  // The screenshot of the record as it shows now, pushed.
  void pushScreenshot();
  // The whole content of the scroll view, at the width of the screen and the given height.
  static std::shared_ptr<ui::Image> captureScrollView(ui::ScrollView& scrollView, double height);
  // Lays every row of the scroll view out, as the capture draws them, and runs `then` once the
  // pictures they ask for are held (at once when none is on its way), so that the capture shows
  // them instead of their placeholders.
  static void whenPicturesArrive(ui::ScrollView& scrollView, std::function<void()> then);

  // Table
  int64_t numberOfSections(ui::TableView& tableView) override { return 4; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const base::Json& winArray() const { return winArray_; }
  const base::Json& loseArray() const { return loseArray_; }
  const base::Json& commonInfo() const { return commonInfo_; }
  double extraHeight() const { return extraHeight_; }
  // The screenshot screen last made, while it is shown.
  std::shared_ptr<ZVScreenshotViewController> screenshot() const { return screenshot_.lock(); }
  const std::shared_ptr<ui::Button>& helpButton() const { return helpButton_; }
  const std::shared_ptr<ui::Button>& screenshotButton() const { return screenshotButton_; }
  // The screenshot's height: both bars, the rows closed and the opened rows' growth.
  int64_t screenshotHeight() const;

 private:
  std::weak_ptr<ZVRecordStatisticalViewController> weakSelf();
  base::Json& playerAt(bool winning, int64_t row);
  void toggle(bool winning, int64_t row);
  std::shared_ptr<ui::TableViewCell> headerCell();
  std::shared_ptr<ui::TableViewCell> defeatCell();
  std::shared_ptr<ui::TableViewCell> playerCell(ui::TableView& tableView, bool winning, int64_t row);
  // The name's one tap action, for the user the row shows.
  void setNameTap(ZVDetailInsiteCell& cell, const base::Json& player);

  std::shared_ptr<ui::TableView> tableView_;
  base::Json winArray_ = base::Json::array();
  base::Json loseArray_ = base::Json::array();
  base::Json commonInfo_ = base::Json::object();
  double extraHeight_ = 0;
  // Not owned: a screenshot screen that was left goes with its pictures.
  std::weak_ptr<ZVScreenshotViewController> screenshot_;
  // A screenshot waits for the record's pictures: a second tap meanwhile makes no second one.
  bool screenshotWaiting_ = false;
  std::shared_ptr<ui::Button> helpButton_;
  std::shared_ptr<ui::Button> screenshotButton_;
};
