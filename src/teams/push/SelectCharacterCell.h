#pragma once
// The character row of the team-push form: its title, the game icon and the character's name
// with its realm, laid out against the right edge.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SelectCharacterCell : public ui::TableViewCell {
 public:
  SelectCharacterCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // Right-aligns the character text and the icon before it.
  void reloadCell();

  std::shared_ptr<ui::Label> tlb;
  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> characterLable;
};
