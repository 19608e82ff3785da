/*
 * Shows a list of picture ids as a grid that acts as its own data source and delegate. setPictures
 * turns the incoming list into collArray_ and reloads; the reload asks for the item count and the
 * cells, which read collArray_ by row. setCollArray only swaps that list, so its caller has to
 * trigger the reload.
 */
#include "feed/views/PictureCollectionView.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "widgets/ImgCollCell.h"

namespace {

std::shared_ptr<ui::CollectionViewFlowLayout> pictureGridLayout() {
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setMinimumInteritemSpacing(1);
  layout->setMinimumLineSpacing(1);
  const double side = PictureCollectionView::itemSide();
  layout->setItemSize(ui::Size{side, side});
  return layout;
}

}  // namespace

// 70 points are taken off the screen's width for what surrounds the grid and 2 for the two gaps
// between three thumbnails. At a width of 320 that is 248 / 3, about 82.67. The layout and the
// registered cells both use this value, so they must keep getting it from here.
double PictureCollectionView::itemSide() {
  return static_cast<double>(static_cast<float>((ui::Screen::main().size().width - 70 - 2) / 3));
}

PictureCollectionView::PictureCollectionView(const ui::Rect& frame)
    : PictureCollectionView(frame, pictureGridLayout()) {}

PictureCollectionView::PictureCollectionView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout)
    : ui::CollectionView(frame, std::move(layout)) {
  setUp();
}

// Its own data source and delegate: nothing to let go of.
PictureCollectionView::~PictureCollectionView() = default;

void PictureCollectionView::setUp() {
  setScrollEnabled(false);
  setDataSource(this);
  setDelegate(this);
  // The thumbnail fills a cell made at the item's size.
  registerCellClass(kCellIdentifier, [] {
    const double side = itemSide();
    return std::make_shared<ImgCollCell>(ui::Rect::make(0, 0, side, side));
  });
  setBackgroundColor(ui::Color::clear());
}

// A value that is neither null nor a list empties the grid. An id that cannot be turned into text
// is kept as an empty string, so each picture's row still equals its position in the incoming
// list, which the delegate relies on when it gets an index path.
void PictureCollectionView::setPictures(const base::Json& pictures) {
  if (pictures.is_null()) return;
  collArray_.clear();
  if (pictures.is_array())
    for (const auto& id : pictures) collArray_.push_back(GameCommon::getNewStringWithId(id).value_or(""));
  reloadData();
}

int64_t PictureCollectionView::numberOfItems(ui::CollectionView&, int64_t) {
  return static_cast<int64_t>(collArray_.size());
}

std::shared_ptr<ui::CollectionViewCell> PictureCollectionView::cellForItem(ui::CollectionView& collectionView,
                                                                           const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ImgCollCell>(collectionView.dequeueReusableCell(kCellIdentifier, indexPath));
  if (!cell) cell = std::make_shared<ImgCollCell>();
  cell->setIndexPath(indexPath);
  // The list can be shorter than at the last reload, since setCollArray does not reload; a row
  // past its end gets an empty id instead of reading outside the vector.
  const std::string id = indexPath.row < static_cast<int64_t>(collArray_.size()) ? collArray_[indexPath.row] : "";
  UIImageViewNetImage::setImageWithURL(*cell->imageView(), ImageService::getImageUrl3(id, kThumbnailWidth),
                                       ui::Image::named("placeholder"));
  return cell;
}

void PictureCollectionView::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
  if (!delegate_) return;
  // The qualified call looks up the existing cell through the base class instead of this class's
  // data source method, which would dequeue and set up another one. When there is no such cell,
  // only the plain report is sent.
  if (auto cell = std::dynamic_pointer_cast<ImgCollCell>(ui::CollectionView::cellForItem(indexPath)))
    delegate_->pictureViewImgCollCell(*this, indexPath, *cell);
  // Checked again because the first callback may have cleared the delegate.
  if (delegate_) delegate_->pictureView(*this, indexPath);
}
