#pragma once
// The characters a search by game character found ("查询结果"): each row shows whether a user
// bound the character and opens his page, or else the character's own page, from which it can be
// bound. A banner warns of more than 50 matches; the link at the bottom explains misses.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

namespace ui {
class Label;
}  // namespace ui

class SearchWithGameViewController : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "roleCell";
  static constexpr double kRowHeight = 60;
  // More matches than this bring the banner.
  static constexpr int64_t kMostWithoutBanner = 50;

  ~SearchWithGameViewController() override;

  // The whole answer of the search, its game and what to list (1: the answer's "characters").
  base::Json dataDic = base::Json::object();
  int64_t myInfoType = 0;
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string value) { gameid_ = std::move(value); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Opens the user page of the id (nothing for an empty id).
  void toUserInfoAction(const std::string& userId);
  void enterToHelpPage();
  static std::string setGenderImg(const std::string& gender);
  static std::string headPlaceholderImage(const std::string& gender);

  const base::Json& m_dataArray() const { return m_dataArray_; }
  int64_t m_infoNum() const { return m_infoNum_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::Label>& helpLabel() const { return helpLabel_; }

 private:
  std::weak_ptr<SearchWithGameViewController> weakResults();

  std::string gameid_;
  base::Json m_dataArray_ = base::Json::array();
  int64_t m_infoNum_ = 0;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::Label> helpLabel_;
};
