#pragma once
// A main row of an expandable table. Marked expandable it shows an expand mark on the right,
// turned down while its sub-rows show.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {

class Label;

class ExpandableTableViewCell : public TableViewCell {
 public:
  explicit ExpandableTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                   std::string reuseIdentifier = {});

  bool isExpandable() const { return expandable_; }
  void setExpandable(bool expandable);
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);

  // The mark on the right while expandable, else null.
  const std::shared_ptr<Label>& expandMark() const { return expandMark_; }

  void prepareForReuse() override;

 private:
  void updateMark();

  bool expandable_ = false;
  bool expanded_ = false;
  std::shared_ptr<Label> expandMark_;
};

}  // namespace ui
