#pragma once
// The information page of a group seen from outside its chat (from notices, lists, searches):
// the group's header and rows, and one action for the viewer: the group chat for a member,
// applying to join for anybody else, withdrawing a pending application.

#include <cstdint>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "groups/GroupInfoPage.h"

class MyGroupInfomationController2 : public GroupInfoPage {
 public:
  MyGroupInfomationController2();
  ~MyGroupInfomationController2() override;

  void viewDidLoad() override;

  void getInfoWithNet();
  void initBottomView(int64_t shipType) override;
  void buildbelowbutotnWithArray(int64_t kind) override;
  void seeLv(ui::Control* sender);

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::weak_ptr<MyGroupInfomationController2> weakPage();

  base::NotificationCenter::Token joinedToken_ = 0;
};
