/*
 * Measures the free room inside a post's row by bringing the row into view and comparing the
 * frames of its parts.
 */
#include "feed/FeedFixture.h"

#include "feed/cells/CircleHeadCell.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "feed/views/PictureCollectionView.h"

FeedTest::PostRoom FeedTest::roomOfPost(ui::TableView& table, int64_t row) {
  const auto path = ui::IndexPath::forRow(row, 0);
  table.scrollToRow(path, ui::TableViewScrollPosition::Top, false);
  table.layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<CircleHeadCell>(table.cellForRow(path));
  // A row without a post cell fails the test but still returns zeros, so the caller runs on with
  // them.
  if (!cell || !table.delegate()) {
    ADD_FAILURE() << "row " << row << " shows no post";
    return {};
  }
  const bool pictures = !cell->customPhotoCollectionView->isHidden();
  const double next = pictures ? cell->customPhotoCollectionView->frame().minY() : cell->timeLabel->frame().minY();
  return {next - cell->titleLabel->frame().maxY(),
          table.delegate()->heightForRow(table, path) - cell->openBtn->frame().maxY()};
}
