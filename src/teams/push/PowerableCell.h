#pragma once
// The strength row of the team-push form: "与你实力接近" with a switch whose every change goes to
// the delegate.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
class Switch;
}  // namespace ui

class SwitchDelegate {
 public:
  virtual ~SwitchDelegate() = default;
  virtual void infomationAccording(ui::Switch& sender) = 0;
};

class PowerableCell : public ui::TableViewCell {
 public:
  PowerableCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void infomationAction(ui::Switch& sender);

  std::shared_ptr<ui::Label> tlb;
  std::shared_ptr<ui::Switch> soundSwitch;
  // Not owned: the form outlives its rows.
  SwitchDelegate* switchelegate = nullptr;
};
