/*
 * Shows records as a horizontally scrolled row and reports taps. setDataArray() stores the records
 * and reloads; the collection view then asks back for the count, the size and the cells, and
 * cellForItem() fills a reused ScrollCollectionCell from the record at that row. A tap comes in
 * through didSelectItem(), which passes the same row's record to the delegate. Count, cells and
 * taps read m_dataArr_, which stays an array whatever is passed in.
 */
#include "discover/playing/SrollCollecttionView.h"

#include "app/GameCommon.h"
#include "discover/playing/ScrollCollectionCell.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

SrollCollecttionView::SrollCollecttionView(const ui::Rect& frame) : BaseView(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  layout->setMinimumInteritemSpacing(0);
  layout->setMinimumLineSpacing(0);
  myCollectionView_ = std::make_shared<ui::CollectionView>(ui::Rect::make(0, 0, frame.width(), frame.height()), layout);
  myCollectionView_->setBackgroundColor(ui::Color::clear());
  myCollectionView_->setShowsHorizontalScrollIndicator(false);
  myCollectionView_->registerCellClass(ScrollCollectionCell::kIdentifier, [] {
    return std::make_shared<ScrollCollectionCell>(ui::Rect::make(0, 0, kItemWidth, kItemHeight));
  });
  myCollectionView_->setDataSource(this);
  myCollectionView_->setDelegate(this);
  addSubview(myCollectionView_);
}

SrollCollecttionView::~SrollCollecttionView() {
  // The collection view is given a plain pointer to this object and is shared out by
  // myCollectionView(), so it may live longer; both links are cut here.
  myCollectionView_->setDataSource(nullptr);
  myCollectionView_->setDelegate(nullptr);
}

void SrollCollecttionView::setDataArray(const base::Json& records) {
  // Anything but an array counts as no records, so size() and the indexing below stay valid.
  m_dataArr_ = records.is_array() ? records : base::Json::array();
  myCollectionView_->reloadData();
}

int64_t SrollCollecttionView::numberOfItems(ui::CollectionView&, int64_t) {
  return static_cast<int64_t>(m_dataArr_.size());
}

ui::Size SrollCollecttionView::sizeForItem(ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath&) {
  return ui::Size{kItemWidth, kItemHeight};
}

std::shared_ptr<ui::CollectionViewCell> SrollCollecttionView::cellForItem(ui::CollectionView& collectionView,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ScrollCollectionCell>(
      collectionView.dequeueReusableCell(ScrollCollectionCell::kIdentifier, indexPath));
  if (!cell) cell = std::make_shared<ScrollCollectionCell>(ui::Rect::make(0, 0, kItemWidth, kItemHeight));
  const base::Json record =
      indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(m_dataArr_.size()) ? m_dataArr_[indexPath.row]
                                                                                      : base::Json();
  const auto placeholder = ui::Image::named("SmallPlaceholder");
  // The sizes asked for, 80 and 28, are twice the 40 and 14 point sides of the two image views.
  UIImageViewNetImage::setImageWithURL(*cell->headImg, ImageService::getImageStr(GameCommon::fieldText(record, "userImg"), 80),
                                       placeholder);
  UIImageViewNetImage::setImageWithURL(*cell->gameImg, ImageService::getImageStr(GameCommon::fieldText(record, "gameImg"), 28),
                                       placeholder);
  // A reused cell still holds the last player, so the texts and both pictures are set on every
  // pass.
  cell->playLB->setText(GameCommon::fieldText(record, "nickname") + " 在玩");
  cell->gameNameLB->setText(GameCommon::fieldText(record, "gameName"));
  return cell;
}

void SrollCollecttionView::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_dataArr_.size())) return;
  if (delegate != nullptr) delegate->didCellWithDictionary(m_dataArr_[indexPath.row]);
}
