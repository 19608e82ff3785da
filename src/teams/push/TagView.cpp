/*
 * Shows a grid of tag cells and reports the tapped one. setDate stores the array and reloads the
 * grid, which then asks numberOfItems and cellForItem for its contents. Each cell carries its
 * index as its tag, and tagOnClick uses that index to find the entry to pass to tagDelegate. A tap
 * gesture covers the whole view but gives way to the cells. Both routes end in hiddenSelf.
 */
#include "teams/push/TagView.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/TextLayout.h"

namespace {
constexpr const char* kTagViewCellIdentifier = "ImageCell";
}  // namespace

TagView::TagView(const ui::Rect& frame) : ui::View(frame) {
  layout = std::make_shared<ui::CollectionViewFlowLayout>();
  // Three 88-point cells with two 10-point gaps take 284 of the grid's 300 points; a fourth would
  // need 382, so a row holds three tags.
  layout->setItemSize(ui::Size{88, 30});
  layout->setMinimumInteritemSpacing(10);
  layout->setMinimumLineSpacing(10);
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  customPhotoCollectionView =
      std::make_shared<ui::CollectionView>(ui::Rect::make(10, 10, 300, frame.height() - 20), layout);
  customPhotoCollectionView->setScrollEnabled(true);
  customPhotoCollectionView->setShowsVerticalScrollIndicator(false);
  customPhotoCollectionView->setShowsHorizontalScrollIndicator(false);
  customPhotoCollectionView->setBackgroundColor(ui::Color::clear());
  customPhotoCollectionView->setDataSource(this);
  customPhotoCollectionView->setDelegate(this);
  customPhotoCollectionView->registerCellClass(kTagViewCellIdentifier, [] { return std::make_shared<TagCell>(); });
  // The grid stays hidden until setDate supplies tags, apart from the view's own hidden state.
  customPhotoCollectionView->setHidden(true);
  addSubview(customPhotoCollectionView);

  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizerState::Ended) hiddenSelf();
  });
  tap->setDelegate(this);
  addGestureRecognizer(tap);
}

TagView::~TagView() {
  // The grid and the recognizers hold plain pointers to this view, so they are cleared in case
  // another owner keeps those objects alive longer.
  customPhotoCollectionView->setDataSource(nullptr);
  customPhotoCollectionView->setDelegate(nullptr);
  for (const auto& recognizer : gestureRecognizers()) recognizer->setDelegate(nullptr);
}

void TagView::setDate(const base::Json& tags) {
  tagArray = tags.is_array() ? tags : base::Json::array();
  resetTableFrame();
}

void TagView::resetTableFrame() {
  customPhotoCollectionView->setHidden(false);
  customPhotoCollectionView->reloadData();
}

void TagView::showSelf() {
  setHidden(false);
  // The animation holds a shared pointer, so the view must itself be owned by one.
  auto self = shared_from_this();
  ui::View::animate(kFadeDuration, [self] { self->setAlpha(1); });
}

void TagView::hiddenSelf() {
  auto self = shared_from_this();
  // The view is hidden only when the fade ends; hiding it at once would cut the fade short.
  ui::View::animate(
      kFadeDuration, [self] { self->setAlpha(kHiddenAlpha); }, [self](bool) { self->setHidden(true); });
}

int64_t TagView::numberOfItems(ui::CollectionView&, int64_t) { return static_cast<int64_t>(tagArray.size()); }

std::shared_ptr<ui::CollectionViewCell> TagView::cellForItem(ui::CollectionView& collectionView,
                                                             const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<TagCell>(collectionView.dequeueReusableCell(kTagViewCellIdentifier, indexPath));
  if (!cell) cell = std::make_shared<TagCell>();
  const size_t item = static_cast<size_t>(indexPath.row);
  cell->setTag(indexPath.row);
  cell->setDelegate(this);
  cell->titleLabel()->setText(item < tagArray.size() ? GameCommon::fieldText(tagArray[item], "value") : "");
  cell->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
  cell->titleLabel()->setFont(ui::Font::systemFont(14));
  return cell;
}

void TagView::tagOnClick(TagCell& cell) {
  // The grid closes even when the index turns out to be stale and nothing is reported.
  hiddenSelf();
  const int64_t index = cell.tag();
  if (index < 0 || index >= static_cast<int64_t>(tagArray.size())) return;
  // A copy, so the delegate may call setDate without changing the tag it is reading.
  const base::Json tag = tagArray[static_cast<size_t>(index)];
  if (tagDelegate != nullptr) tagDelegate->tagType(tag);
}

bool TagView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  // A touch on a tag goes to the tag; one anywhere else, between the tags too, closes the view.
  for (const ui::View* view = touch.view(); view && view != this; view = view->superview()) {
    if (dynamic_cast<const TagCell*>(view)) return false;
  }
  return true;
}
