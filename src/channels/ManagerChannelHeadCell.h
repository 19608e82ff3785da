#pragma once
// The head band of a channel's management menu: the theme colour, nothing on it.

#include <string>

#include "ui/TableViewCell.h"

class ManagerChannelHeadCell : public ui::TableViewCell {
 public:
  ManagerChannelHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
};
