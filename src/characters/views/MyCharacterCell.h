#pragma once
// The row of one game character: head picture with its certification badge, name, realm, the
// game's icon and the character's number with its caption; the section caption and separators.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class MyCharacterCell : public ui::TableViewCell {
 public:
  MyCharacterCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> heardImg;
  std::shared_ptr<ui::ImageView> authBg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> realmLabel;
  std::shared_ptr<ui::ImageView> gameImg;
  std::shared_ptr<ui::Label> pveLabel;
  std::shared_ptr<ui::Label> pveTitle;
  std::shared_ptr<ui::Label> noCharacterLabel;
  std::shared_ptr<ui::Label> roleLabel;
  // The entry that leads to managing the game characters.
  std::shared_ptr<ui::Label> editLabel;
  std::shared_ptr<ui::Label> LongLineLabel;
  std::shared_ptr<ui::Label> shortLineLabe;

  int64_t rowIndex() const { return rowIndex_; }
  void setRowIndex(int64_t row) { rowIndex_ = row; }

 private:
  int64_t rowIndex_ = 0;
};
