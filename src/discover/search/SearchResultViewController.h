/*
 * Declares a screen that is its own table's data source and delegate and keeps the search text,
 * the page number and the accumulated JSON rows together. Header and footer refreshes and the
 * network answer all work on that shared state.
 */
#pragma once
// The users found for a typed id, nickname or phone number ("214"), page by page, with the
// total in the title; a row opens the user's page.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class SearchResultViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "myCell";
  static constexpr double kRowHeight = 70;
  static constexpr const char* kNobodyText = "搜索的用户不存在";

  ~SearchResultViewController() override;

  // A single piece of text despite its name, so callers pass one string and not a list.
  const std::string& nickNameList() const { return nickNameList_; }
  void setNickNameList(std::string text) { nickNameList_ = std::move(text); }

  void viewDidLoad() override;
  // Request "214" for page m_pageNum.
  void getNearByDataByNet();
  void headerRefreshing() override;
  void footerRefreshing() override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  int32_t m_pageNum() const { return m_pageNum_; }
  const base::Json& m_tabelData() const { return m_tabelData_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::Label>& m_titleLabel() const { return m_titleLabel_; }

 private:
  std::weak_ptr<SearchResultViewController> weakResults();
  void endRefreshing();
  void answered(const base::Json& entity);

  std::string nickNameList_;
  int32_t m_pageNum_ = 0;
  // Starts as an empty array and not as null, so it counts as zero rows before an answer is in.
  base::Json m_tabelData_ = base::Json::array();
  // Null at construction; users of m_myTableView() must allow for an empty pointer until the table
  // is made.
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::Label> m_titleLabel_;
};
