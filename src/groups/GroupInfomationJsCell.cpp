/*
 * Shows a title, a text of any length and a grid of photos in one table row. The cell is the data
 * source and delegate of its own grid, which reads photoArray whenever it asks for items, so
 * photoView has to be reloaded after the array changes. The constructor gives the text a
 * provisional frame and the grid an empty one; whoever fills the cell has to size both. Taps
 * travel from the grid through the cell to myCellDelegate.
 */
#include "groups/GroupInfomationJsCell.h"

#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/ImgCollCell.h"

double GroupInfomationJsCell::photoSide() {
  // The 2 stands for the two 1-point gaps between three photos, so it must match the layout's
  // spacing. On a screen 320 wide a side is 223 / 3, about 74.3, and a line of three with its gaps
  // takes 225.
  return (ui::Screen::main().bounds().width() - 80 - 15 - 2) / 3;
}

GroupInfomationJsCell::GroupInfomationJsCell(ui::TableViewCellStyle style,
                                             const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(10, 8, 50, 20));
  titleLabel->setFont(ui::Font::systemFont(14));
  titleLabel->setTextColor(ui::Color::rgb255(164, 164, 163));
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  titleLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel);

  contentLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 10, 50, 20));
  contentLabel->setFont(ui::Font::systemFont(14));
  contentLabel->setTextAlignment(ui::TextAlignment::Left);
  contentLabel->setNumberOfLines(0);
  contentLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentLabel);

  layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setMinimumInteritemSpacing(1);
  layout->setMinimumLineSpacing(1);
  layout->setItemSize({photoSide(), photoSide()});
  photoView = std::make_shared<ui::CollectionView>(ui::Rect{}, layout);
  photoView->setScrollEnabled(false);
  photoView->setBackgroundColor(ui::Color::clear());
  // The identifier has to be the one cellForItem dequeues with.
  photoView->registerCellClass("ImageCell", [] { return std::make_shared<ImgCollCell>(); });
  photoView->setDataSource(this);
  photoView->setDelegate(this);
  // Added to the cell itself, unlike the labels, so its frame is in the cell's coordinates and not
  // the content view's.
  addSubview(photoView);
  photoView->reloadData();
}

// The grid is shared and may outlive the cell; clearing both pointers keeps it from calling a
// destroyed object.
GroupInfomationJsCell::~GroupInfomationJsCell() {
  photoView->setDataSource(nullptr);
  photoView->setDelegate(nullptr);
}

int64_t GroupInfomationJsCell::numberOfItems(ui::CollectionView&, int64_t) {
  return static_cast<int64_t>(photoArray.size());
}

std::shared_ptr<ui::CollectionViewCell> GroupInfomationJsCell::cellForItem(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ImgCollCell>(
      collectionView.dequeueReusableCell("ImageCell", indexPath));
  if (!cell) cell = std::make_shared<ImgCollCell>();
  cell->setIndexPath(indexPath);
  const size_t item = static_cast<size_t>(indexPath.item());
  // Guards against an index from before photoArray shrank: such an item gets its cell without a
  // photo being loaded.
  if (item < photoArray.size()) {
    UIImageViewNetImage::setImageWithURL(
        *cell->imageView(), ImageService::getImageUrl4(base::Json(photoArray[item])),
        MImageCache::sharedImageCache().imageFromKey("placeholder.png"));
  }
  return cell;
}

void GroupInfomationJsCell::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
  // Without a delegate the tap is dropped. The cell passes itself along, so the owner can read
  // photoArray from it.
  if (myCellDelegate) myCellDelegate->bigImgWithCircle(*this, static_cast<int32_t>(indexPath.item()));
}
