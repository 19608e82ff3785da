#pragma once
// The table of the record-based feed screens and post views: a touch reaches the controls in its
// rows at once (no hold before they see it), and a drag that starts on one of them still scrolls
// the table. It draws no separators.

#include "ui/TableView.h"

class FeedTableView : public ui::TableView {
 public:
  explicit FeedTableView(const ui::Rect& frame = {}, ui::TableViewStyle style = ui::TableViewStyle::Plain);

  // Controls give their touch up to a drag too.
  bool touchesShouldCancelInContentView(ui::View* view) override;
};
