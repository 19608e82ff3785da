#pragma once
// A guild found by the search by game and name: the guild picture, its name and member count.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GuildCell : public ui::TableViewCell {
 public:
  GuildCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> gameImageView;
  std::shared_ptr<ui::Label> guildLabel;
  std::shared_ptr<ui::Label> guildsNumLabel;
};
