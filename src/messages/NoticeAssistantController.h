#pragma once
// The group notice assistant: the notices the user sent to groups, as cards with their read and
// unread counts, asked of the server on every opening and again whenever the list shows again
// (back from a notice's detail); a card opens the notice's detail.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class NoticeAssistantController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr double kMinimumRowHeight = 120;

  NoticeAssistantController();
  ~NoticeAssistantController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Request "717" for the signed-in user's notices.
  void getInfoFromNet();
  void reload() { getInfoFromNet(); }
  void baseViewReloadData() override { reload(); }
  // One content height per notice, appended as "%f" text.
  void getCellHeight(const base::Json& notices);
  void backButtonClick(ui::Control* sender) override;

  const base::Json& m_array() const { return m_array_; }
  const std::vector<std::string>& sizeArray() const { return sizeArray_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  std::string channelId;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  // The integer part of the row's content height (0 without heights).
  int64_t contentHeight(int64_t row) const;

  base::Json m_array_ = base::Json::array();
  std::vector<std::string> sizeArray_;
  std::shared_ptr<ui::TableView> m_myTableView_;
  // Whether the screen came into view before, and whether an answer filled the list.
  bool appeared_ = false;
  bool loaded_ = false;
};
