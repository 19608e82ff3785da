/*
 * Declares the level page, which is both data source and delegate of its own table. The group id
 * has to be set before the page loads, and the views and column arrays are empty until setupUI has
 * run, so the accessors return null pointers and empty lists before that.
 */
#pragma once
// The group level page: a header with the group's picture, level and experience towards the next
// level, and the fixed table of the ten levels with their experience and member capacity
// between two explanatory texts.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "ui/TableView.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class GroupLevelTopView;

// The table keeps plain pointers to this object, which the destructor clears. The page has to be
// owned by a shared pointer, since getInfoWithNet takes a weak one from it.
class NewGroupLevelPageController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
 public:
  static constexpr const char* kFirstText =
      "群内每个成员在当天登陆Zorvi都会为群贡献1点经验值，群等级越高，人数上限越高";
  static constexpr const char* kSecondText =
      "活跃分由群的经验、活跃人数所决定，活跃分越高您的群组会在热门群组中排名越高";

  ~NewGroupLevelPageController() override;

  const std::string& groupId() const { return groupId_; }
  // Both loads read the id when they run, so setting it later does not refresh the header by
  // itself.
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }

  void viewDidLoad() override;
  void setupUI();
  void getInfoWithDB();
  void getInfoWithNet();

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<std::string>& levelArray() const { return levelArray_; }
  const std::vector<std::string>& groupArray() const { return groupArray_; }
  const std::vector<std::string>& numberArray() const { return numberArray_; }
  const std::shared_ptr<GroupLevelTopView>& topView() const { return topView_; }
  const std::shared_ptr<ui::TableView>& levelTable() const { return table_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scroll_; }
  const std::shared_ptr<ui::Label>& firstLabel() const { return firstLabel_; }
  const std::shared_ptr<ui::Label>& secondLabel() const { return secondLabel_; }

 private:
  std::string groupId_;
  // This column sets the number of rows. groupArray_ and numberArray_ are read at the same index
  // and must be at least as long.
  std::vector<std::string> levelArray_;
  std::vector<std::string> groupArray_;
  std::vector<std::string> numberArray_;
  std::shared_ptr<ui::ScrollView> scroll_;
  // Created in setupUI and filled twice, by getInfoWithDB and by getInfoWithNet.
  std::shared_ptr<GroupLevelTopView> topView_;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::Label> firstLabel_;
  std::shared_ptr<ui::Label> secondLabel_;
};
