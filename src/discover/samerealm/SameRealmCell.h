#pragma once
// A row of the same-realm lists: the player's avatar and gender, character name, badge and
// detail, the card's text, the last active time and up to three tags. Also the row height both
// lists use.

#include <memory>
#include <string>

#include "base/Json.h"
#include "discover/samerealm/TabCloudView.h"
#include "ui/Color.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class TableView;
}  // namespace ui

class SameRealmCell;

class SameRealmCellDelegate {
 public:
  virtual ~SameRealmCellDelegate() = default;
  virtual void tagOnClick(SameRealmCell& cell, SameRealmTagVIew& tagView, const std::string& tagId) {}
  virtual ui::Color getTagColor(SameRealmCell& cell, const std::string& tagId) { return ui::Color::clear(); }
};

class SameRealmCell : public ui::TableViewCell, public TabCloudViewDelegate {
 public:
  static constexpr const char* kIdentifier = "myCell";
  static constexpr double kTagHeight = 20;
  static constexpr double kTagMargin = 2;
  static constexpr int64_t kMostTags = 3;
  static constexpr double kPlainHeight = 69.5;

  explicit SameRealmCell(const std::string& reuseIdentifier);

  // The tag strip and the row's geometry.
  void setTags(const base::Json& tags);
  void tagOnClick(TabCloudView& cloud, SameRealmTagVIew& tagView, const base::Json& tagInfo) override;

  // Fills the row from a same-realm entry; the detail line ends `detailRightInset` points before
  // the screen's right edge.
  void fill(const base::Json& entry, double detailRightInset = 0);
  // The height of an entry's row: 69.5 without tags, else the strip's height + 89.5.
  static double rowHeight(const base::Json& entry);
  // Takes the cards of a user out of a list's rows (a user just put on the black list); whether
  // any went.
  static bool removeEntriesOfUser(base::Json& rows, const std::string& userId);
  // A reusable cell of the table, or a new one, filled from the entry with the delegate set.
  static std::shared_ptr<SameRealmCell> cellFor(ui::TableView& tableView, const base::Json& entry,
                                                SameRealmCellDelegate* delegate, double detailRightInset = 0);

  // Not owned.
  SameRealmCellDelegate* delegate = nullptr;

  std::shared_ptr<ui::ImageView> backgroudImageV;
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::ImageView> sexImg;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Label> extraLable;
  std::shared_ptr<ui::Label> characterDetailLable;
  std::shared_ptr<ui::Label> distLabel;
  std::shared_ptr<ui::View> lineLabel1;
  std::shared_ptr<TabCloudView> tempView;
  std::shared_ptr<ui::View> lineView2;
};
