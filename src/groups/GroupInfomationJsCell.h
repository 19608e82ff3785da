#pragma once
// The introduction row of the group pages: a title, the introduction text and a grid of its
// photos, three to a line; a tap on a photo is reported to the owner.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/CollectionView.h"
#include "ui/TableViewCell.h"

namespace ui {
class CollectionViewFlowLayout;
class Label;
}  // namespace ui

class GroupInfomationJsCell;

class GroupInfoCellDelegate {
 public:
  virtual ~GroupInfoCellDelegate() = default;
  virtual void bigImgWithCircle(GroupInfomationJsCell& cell, int32_t index) {}
};

class GroupInfomationJsCell : public ui::TableViewCell,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate {
 public:
  GroupInfomationJsCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  ~GroupInfomationJsCell() override;

  // The side of a photo: (screen width − 80 − 15 − 2) / 3.
  static double photoSide();

  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::CollectionViewFlowLayout> layout;
  std::shared_ptr<ui::CollectionView> photoView;
  std::vector<std::string> photoArray;
  // Not owned: the owner clears it before it goes.
  GroupInfoCellDelegate* myCellDelegate = nullptr;

  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
};
