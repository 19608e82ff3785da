#pragma once
// The pictures of one post as a grid of square thumbnails, three to a row with 1-point gaps; a tap
// on a thumbnail goes to the post cell through PictureCollectionViewDelegate. It never scrolls:
// its owner gives it the height of its rows.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/CollectionView.h"

class ImgCollCell;
class PictureCollectionView;

class PictureCollectionViewDelegate {
 public:
  virtual ~PictureCollectionViewDelegate() = default;
  // The tapped thumbnail's cell first, then the plain report; each only when answered.
  virtual void pictureViewImgCollCell(PictureCollectionView& grid, const ui::IndexPath& indexPath,
                                      ImgCollCell& imgCollCell) {}
  virtual void pictureView(PictureCollectionView& grid, const ui::IndexPath& indexPath) {}
};

class PictureCollectionView : public ui::CollectionView,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "ImageCell";
  // Every thumbnail is asked for at this width (and height).
  static constexpr int64_t kThumbnailWidth = 160;

  explicit PictureCollectionView(const ui::Rect& frame);
  PictureCollectionView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout);
  ~PictureCollectionView() override;

  // The side of a thumbnail: (W - 72) / 3 in single precision.
  static double itemSide();

  // A list replaces the pictures and reloads; null keeps them.
  void setPictures(const base::Json& pictures);
  const std::vector<std::string>& collArray() const { return collArray_; }
  void setCollArray(std::vector<std::string> pictures) { collArray_ = std::move(pictures); }
  PictureCollectionViewDelegate* pictureCollectionViewDelegate() const { return delegate_; }
  void setPictureCollectionViewDelegate(PictureCollectionViewDelegate* delegate) { delegate_ = delegate; }

  using ui::CollectionView::cellForItem;
  using ui::CollectionView::numberOfItems;
  using ui::CollectionView::numberOfSections;
  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

 private:
  void setUp();

  std::vector<std::string> collArray_;
  PictureCollectionViewDelegate* delegate_ = nullptr;
};
