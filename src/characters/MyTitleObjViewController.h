#pragma once
// "管理头衔": every title the signed-in user's characters hold, one row each, the stored list at
// once and the server's after it. The eye of a row makes that title the one shown (only one is);
// a row opens the title cards at it.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "characters/MyTitleObjShowCell.h"
#include "ui/TableView.h"

namespace base {
class Timer;
}

class MyTitleObjViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public MyTitleEditDelegate {
 public:
  static constexpr const char* kTitle = "管理头衔";
  static constexpr const char* kNoTitleText = "您没有获得头衔";
  static constexpr const char* kChangedText = "修改成功";
  // After the store took a change the notice waits this long; eye taps wait longer after the
  // answer.
  static constexpr double kNoticeDelay = 0.6;
  static constexpr double kTapPause = 1.6;

  ~MyTitleObjViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // The stored titles of the signed-in user.
  void loadTitlesFromDB();
  // "352": the server's titles, stored when there are any.
  void loadTitlesFromNet();
  void backButtonClick(ui::Control* sender) override;

  // MyTitleEditDelegate
  void showCellSelectClick(MyTitleObjShowCell& cell) override;
  void eyeBtnCick(MyTitleObjShowCell& cell) override;

  // "353" for the row's holding; `showIsChanging` false changes it silently.
  void eyeBtnCickByRow(int64_t row, bool showIsChanging);
  // That holding shown, every other row hidden.
  void changTitleState(const std::string& holdingId);
  // With no title shown the first becomes the shown one; more than one shown lets every eye send.
  void checkDataSourceAdjust(const base::Json& titles);

  // Table
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override {
    return MyTitleObjShowCell::kRowHeight;
  }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<ui::TableView> m_showTitleObjTable;
  base::Json m_showDataArray = base::Json::array();
  bool flagCanClick = false;
  bool flagMoreThanOneLight = false;

 private:
  std::weak_ptr<MyTitleObjViewController> weakSelf();

  std::shared_ptr<base::Timer> noticeTimer_;
  std::shared_ptr<base::Timer> tapPauseTimer_;
};
