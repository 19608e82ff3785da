#pragma once
// The hub "添加" from which a user looks for people and things to add: a search field for users
// by id, nickname or phone number, and a fixed menu leading to the searches by game character,
// by the address book, of groups and of the current game's public accounts. It sends nothing
// itself.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

class AddFriendsViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "添加";
  static constexpr const char* kEmptyText = "请把搜索内容填写完整！";
  static constexpr double kRowHeight = 44;
  static constexpr double kHeaderHeight = 7.5;

  ~AddFriendsViewController() override;

  void viewDidLoad() override;
  // Searches users for the typed text, as typed.
  void okButtonClick();
  void resignFirstResponder();

  bool textFieldShouldReturn(ui::TextField& textField) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TextField>& searchContent() const { return searchContent_; }
  const std::shared_ptr<ui::TableView>& m_myTableview() const { return m_myTableview_; }

 private:
  const std::vector<std::string>& titlesOf(int64_t section) const;
  const std::vector<std::string>& imagesOf(int64_t section) const;

  std::shared_ptr<ui::TextField> searchContent_;
  std::shared_ptr<ui::TableView> m_myTableview_;
  std::vector<std::string> sjArray_, imageArray_;
  std::vector<std::string> sjArray2_, imageArray2_;
  std::vector<std::string> sjArray3_, imageArray3_;
};
