#pragma once
// The "全体成员" row of the group member picker: a member row with the number of all-member
// mentions left at its right end.

#include <memory>
#include <string>

#include "chat/screen/GroupSelectUserCell.h"

class AiAllCell : public GroupSelectUserCell {
 public:
  AiAllCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~AiAllCell() override;

  const std::shared_ptr<ui::Label>& aicount() const { return aicount_; }

 private:
  std::shared_ptr<ui::Label> aicount_;
};
