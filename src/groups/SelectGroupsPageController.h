#pragma once
// The first step of creating a group: the group types the current character's game allows
// (same city, same server, same tier, fans, interest; games "1" and "3" only same city, fans and
// interest). Fans groups need 2000 fans; interest groups go straight to the name step, the
// others to the invitation of candidates.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

namespace ui {
class AlertView;
}

class SelectGroupsPageController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 80;
  static constexpr int64_t kFansNeeded = 2000;
  static constexpr int64_t kGoneAlertTag = 1402;
  static constexpr const char* kGoneText = "当前角色不存在,暂时无法创建群组";
  static constexpr const char* kFansText = "粉丝数大于2000人才能创建粉丝群";

  SelectGroupsPageController() = default;
  ~SelectGroupsPageController() override;

  void viewDidLoad() override;
  void initCharacterInfoForRequest(const base::Json& characterInfo);
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  // The group type (0 to 4) of a row.
  int64_t groupTypeOfRow(int64_t row) const;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::string& gameid() const { return gameid_; }
  const std::string& characterID() const { return characterID_; }
  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }
  const std::shared_ptr<ui::AlertView>& goneAlert() const { return goneAlert_; }

 private:
  std::string gameid_;
  std::string characterID_;
  std::shared_ptr<ui::TableView> m_tableView_;
  std::shared_ptr<ui::AlertView> goneAlert_;
};
