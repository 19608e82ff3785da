#pragma once
// The friend picker, shown modally: picking a friend dismisses it and then tells its delegate the
// friend's record ({"userid", "alias", "nickname"}); its back button only dismisses it. For now it
// lists the people of the one-to-one conversations; the friends list comes with its own screen.

#include <memory>

#include "app/LeastScreenController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class SelectUserController;

class SelectUserControllerDelegate {
 public:
  virtual ~SelectUserControllerDelegate() = default;
  virtual void didSelectUser(SelectUserController& picker, const base::Json& userInfo) {}
};

class SelectUserController : public LeastScreenController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
 public:
  SelectUserController() : LeastScreenController("选择好友") {}
  ~SelectUserController() override;

  void viewDidLoad() override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // The people offered: {"userid", "alias", "nickname"} records.
  const base::Json& users() const { return users_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  // Not owned.
  void setDelegate(SelectUserControllerDelegate* delegate) { delegate_ = delegate; }
  SelectUserControllerDelegate* delegate() const { return delegate_; }

  // Dismisses the picker, then reports the friend to the delegate.
  void pickUser(const base::Json& userInfo);
  // The back button only dismisses the picker.
  void backButtonClick(ui::Control* sender) override;

 private:
  SelectUserControllerDelegate* delegate_ = nullptr;
  base::Json users_ = base::Json::array();
  std::shared_ptr<ui::TableView> tableView_;
};
