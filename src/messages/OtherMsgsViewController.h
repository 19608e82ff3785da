#pragma once
// The character-dynamics list: the stored notices about the user's characters, newest first; a
// tap opens the page a notice is about, a swipe deletes one, the top bar's button clears them all.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class OtherMsgsViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  static constexpr int64_t kClearAlertTag = 345;
  static constexpr double kOneLineHeight = 61;
  static constexpr double kTwoLineHeight = 80;
  static constexpr double kContentLineSpacing = 3.5;

  OtherMsgsViewController();
  ~OtherMsgsViewController() override;

  void viewDidLoad() override;
  void deleteButtonClick();
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  static std::string getTitleHeardImgWithID(const std::string& rarity);
  static std::string getPveScoreHeardWithID(const std::string& classId);
  static std::string getCharacterHeardWithID(const std::string& gameId);

  const base::Json& m_tableData() const { return m_tableData_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;

 private:
  // Whether the row's text takes one line at font 12 in W − 92.
  bool isOneLine(int64_t row) const;

  base::Json m_tableData_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::AlertView> clearAlert_;
};
