#pragma once
// The black list "黑名单": the users the signed-in user blocked, as the local store keeps them.
// A swipe removes one (request "227"; the local record goes only when the server agrees), the
// top bar's button removes all of them, and a tap opens the user's page.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

class BlackListViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "黑名单";
  static constexpr double kRowHeight = 60;
  // The alert of a finished clear-all, whose button leaves the screen.
  static constexpr int64_t kClearedAlertTag = 5730;

  BlackListViewController() = default;
  ~BlackListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Removes every listed user; the alert "黑名单清空完成" shows once all of them are removed,
  // the failure otherwise (the users not removed stay listed).
  void removeBlackList();
  // Removes one user from the black list.
  void getUserInfoByNetWithUserid(const std::string& userId);

  // ---- Table ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  base::Json m_dataArray = base::Json::array();
  std::shared_ptr<ui::TableView> m_myTableView;
  std::shared_ptr<ui::Button> clearButton;

 private:
  // What a clear-all waits for.
  struct Clearing {
    size_t pending = 0;
    bool failed = false;
    base::Json firstError;
  };
  using Done = std::function<void(bool removed, const base::Json& error)>;
  void removeUser(const std::string& userId, Done done);
  void reloadFromStore();
};
