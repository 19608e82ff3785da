/*
 * Declares a view that is its own collection view's data source and delegate: records go in
 * through setDataArray() and come out again, one at a time, through SrollCollecttionViewDelegate.
 * The delegate is a plain pointer that may be null, in which case taps do nothing.
 */
#pragma once
// The sideways strip of players playing now, each with the game he plays; a tapped item goes
// to the delegate with its record.

#include <memory>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class SrollCollecttionViewDelegate {
 public:
  virtual ~SrollCollecttionViewDelegate() = default;
  // The record is a reference into the view's own array, good until the next setDataArray(); copy
  // it to keep it.
  virtual void didCellWithDictionary(const base::Json& record) {}
};

class SrollCollecttionView : public BaseView,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegateFlowLayout {
 public:
  // ScrollCollectionCell's frames are fixed to fit these: its furthest right edge is 58 + 88 =
  // 146, its lowest edge 60.
  static constexpr double kItemWidth = 150;
  static constexpr double kItemHeight = 80;

  explicit SrollCollecttionView(const ui::Rect& frame);
  ~SrollCollecttionView() override;

  void setDataArray(const base::Json& records);

  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  ui::Size sizeForItem(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                       const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

  // Not owned.
  SrollCollecttionViewDelegate* delegate = nullptr;

  const std::shared_ptr<ui::CollectionView>& myCollectionView() const { return myCollectionView_; }
  const base::Json& m_dataArr() const { return m_dataArr_; }

 private:
  std::shared_ptr<ui::CollectionView> myCollectionView_;
  base::Json m_dataArr_ = base::Json::array();
};
