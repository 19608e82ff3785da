#pragma once
// The picture catalogue of a channel: its items as a grid of pictures, three to a row, each with
// its caption, paged from the bottom ("760"). A tap opens the item's web page with its counts.
// Nobody publishes here.

#include <cstdint>
#include <memory>
#include <string>

#include "app/PageCursor.h"
#include "base/Json.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "channels/base/BaseChannelContentController.h"

class ImageTextViewController : public BaseChannelContentController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegateFlowLayout {
 public:
  ~ImageTextViewController() override;

  void viewDidLoad() override;
  void requestData();
  void footerRefreshing() override;
  void baseViewReloadData() override { requestData(); }
  void referBottomView() override;

  // The value cut towards smaller values after that many decimals, as text.
  static std::string notRounding(double price, int afterPoint);
  // An item's size on the screen's width: a third of the row, the picture's height by its ratio
  // (square without a width) and 27.5 for the caption.
  static ui::Size itemSize(const base::Json& item);
  static double pictureHeight(const base::Json& item);

  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  ui::Size sizeForItem(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                       const ui::IndexPath& indexPath) override;
  double minimumLineSpacingForSection(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                      int64_t section) override {
    return 10;
  }
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

  const base::Json& dataArray() const { return dataArray_; }
  const std::string& m_LastcontentId() const { return pages_.lastId(); }
  const std::shared_ptr<ui::CollectionView>& myCollectionView() const { return myCollectionView_; }

 private:
  std::weak_ptr<ImageTextViewController> weakGrid();
  void placeFooter();

  base::Json dataArray_ = base::Json::array();
  // Absent until the first pull-up.
  PageCursor pages_{"contentId"};
  std::shared_ptr<ui::CollectionView> myCollectionView_;
};
