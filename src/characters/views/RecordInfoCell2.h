#pragma once
// A player row of a match in the match list: a larger head, the name with the "自己" mark, the
// best-or-worst mark, and kills, deaths and assists each beside its small icon.

#include <memory>
#include <string>

#include "characters/views/RecordInfoCell.h"

class RecordInfoCell2 : public RecordInfoCell {
 public:
  RecordInfoCell2(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> image1;
  std::shared_ptr<ui::Label> label1;
  std::shared_ptr<ui::ImageView> image2;
  std::shared_ptr<ui::Label> label2;
  std::shared_ptr<ui::ImageView> image3;
  std::shared_ptr<ui::Label> label3;
};
