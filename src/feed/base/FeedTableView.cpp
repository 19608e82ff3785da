#include "feed/base/FeedTableView.h"

#include "ui/Control.h"

FeedTableView::FeedTableView(const ui::Rect& frame, ui::TableViewStyle style) : ui::TableView(frame, style) {
  // Our table holds touches back by itself alone (no inner view of its own does), so this is all
  // there is to switch off.
  setDelaysContentTouches(false);
  setCanCancelContentTouches(true);
  setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

bool FeedTableView::touchesShouldCancelInContentView(ui::View* view) {
  if (dynamic_cast<ui::Control*>(view) != nullptr) return true;
  return ui::TableView::touchesShouldCancelInContentView(view);
}
