#pragma once
// One match in the match list: a strip with the result picture and text and the match time, over
// an inner table of the players of the user's team, one row each, that never scrolls.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "characters/views/RecordInfoCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RecordCell2;

class RecordCellDelegate2 {
 public:
  virtual ~RecordCellDelegate2() = default;
  // A player row was tapped.
  virtual void selectIndex2(RecordCell2& cell, const base::Json& info) {}
  // A player's head was tapped.
  virtual void headOnClick2(RecordCell2& cell, const base::Json& info) {}
};

class RecordCell2 : public ui::TableViewCell,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public RecordInfoCellDelegate {
 public:
  static constexpr double kRowHeight = 60.5;

  RecordCell2(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The players {heroImg, charactername, standings, superStar, blame, isMe}: the inner table
  // shows them all at 60.5 a row. An empty list empties it; anything but a list changes nothing.
  void setInfoList(const base::Json& list);
  // The best-or-worst mark: "nupen_carry", "nupen_tangqiang", "nupen_tangying", "nupen_kenghuo"
  // or "".
  static std::string getRightImageName(const std::string& superStar, const std::string& blame);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void headOnClick(RecordInfoCell& cell) override;

  std::shared_ptr<ui::View> topView;
  std::shared_ptr<ui::ImageView> topImageView;
  std::shared_ptr<ui::Label> topResultView;
  std::shared_ptr<ui::Label> topTimeView;
  std::shared_ptr<ui::View> tabView;
  std::shared_ptr<ui::TableView> m_myTableView;
  base::Json data_array = base::Json::array();
  // Not owned.
  RecordCellDelegate2* delegate = nullptr;
};
