#pragma once
// The grid in which a user ticks the channels of a game to subscribe to: a tile per channel
// record under a title picture, and the subscribe button "订阅" in a bar at the bottom. The
// records are the owner's: a tick writes "isSelected" ("1" or "0") into the record itself.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "ui/CollectionViewFlowLayout.h"
#include "discover/views/FindPageHobbyCollectionCell.h"

namespace ui {
class Button;
class CollectionView;
}  // namespace ui

class FindPageSetHobbyViewDelegate {
 public:
  virtual ~FindPageSetHobbyViewDelegate() = default;
  // The ids of the chosen channels, sorted as text and joined by ",".
  virtual void didDingYueAction(const std::string& ids) {}
  // The id of a tapped tile.
  virtual void didItem(const std::string& channelId) {}
};

class FindPageSetHobbyView : public BaseView,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegateFlowLayout,
                             public FindPageHobbyCollectionCellDelegate {
 public:
  static constexpr const char* kCellIdentifier = "cell";
  static constexpr double kTitleHeight = 107.5;
  static constexpr double kBarSpace = 70;
  static constexpr int64_t kPictureWidth = 180;

  explicit FindPageSetHobbyView(const ui::Rect& frame);
  ~FindPageSetHobbyView() override;

  void setSubView(const ui::Rect& frame);
  // Keeps the records (shared with the owner) and reloads the grid.
  void setDataForCollectionView(std::vector<base::JsonRef> records);
  void selectBtnAction(ui::Button& button) override;
  void didDingyueBtnAction(ui::Button& button);
  // The ids of the chosen records, sorted as text and joined by ",".
  static std::string chosenIds(const std::vector<base::JsonRef>& records);

  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  ui::Size sizeForItem(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                       const ui::IndexPath& indexPath) override;
  ui::EdgeInsets insetForSection(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                 int64_t section) override;

  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<ui::Button>& dingyueButton() const { return dingyueButton_; }
  const std::vector<base::JsonRef>& records() const { return m_array_; }
  // Non-owning; the owner clears it before it goes.
  FindPageSetHobbyViewDelegate* delegate = nullptr;

 private:
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> dingyueButton_;
  std::vector<base::JsonRef> m_array_;
};
