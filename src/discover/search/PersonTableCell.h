#pragma once
// A row of the user search: head picture, name, the gender-and-age badge, the title line, the
// time-and-distance text and a strip of up to three game icons after the badge.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class PersonTableCell : public ui::TableViewCell {
 public:
  static constexpr int64_t kGameStripTag = 122222;
  static constexpr int64_t kHeadWidth = 80;

  PersonTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Fills the row from a user entry; the entry is not kept.
  void setMessageInfoDict(const base::Json& entry);
  static std::shared_ptr<ui::Image> headPlaceholderImage(const std::string& gender);
  // Sizes the badge to its text.
  void refreshCell();
  // Replaces the row's game-icon strip.
  void setGameIconUIView(const std::vector<std::string>& gameIds);
  std::shared_ptr<ui::View> getGameIconUIView(const std::vector<std::string>& gameIds, double x, double y,
                                              double width, double height) const;
  // The strip on the row now, if any.
  std::shared_ptr<ui::View> gameStrip() const;

  std::shared_ptr<ui::ImageView> backgroudImageV;
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> ageLabel;
  std::shared_ptr<ui::Label> distLabel;
  std::shared_ptr<ui::Label> timeLabel;

 private:
  double badgeTextWidth() const;
};
