#pragma once
// A pay-type row: its name and a selection mark at the right end (the row takes the tap).

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
struct PayTypeDom;

class PayTypeTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "PayTypeTableViewCell";
  static constexpr double kMarkSize = 25;

  explicit PayTypeTableViewCell(std::string reuseIdentifier = kIdentifier);
  // Shows the pay type's name and selection; the row keeps no reference to it.
  void setPayTypeDom(const PayTypeDom& payTypeDom);

  std::shared_ptr<ui::Button> btn;
  std::shared_ptr<ui::Label> label;

 protected:
  void layoutSubviews() override;
};
