#pragma once
// A profile field row: the caption at the left, a content label that can wrap, an end label at
// the right edge and the line under the row. The screens set texts and frames; the cell keeps
// no data.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class BaseUserInfoCell : public ui::TableViewCell {
 public:
  BaseUserInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::Label> titleTextLable;
  std::shared_ptr<ui::Label> contentTextLable;
  std::shared_ptr<ui::Label> endTextLable;
  std::shared_ptr<ui::Label> lineLabel2;
};
