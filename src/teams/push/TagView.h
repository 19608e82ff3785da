#pragma once
// A pop-up grid of tags over a screen's content: a tap on a tag hands it to the delegate, a tap
// anywhere else closes the grid.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/CollectionView.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "profile/views/TagCell.h"

namespace ui {
class CollectionViewFlowLayout;
}

class TagDelegate {
 public:
  virtual ~TagDelegate() = default;
  virtual void tagType(const base::Json& tag) = 0;
};

class TagView : public ui::View,
                public ui::CollectionViewDataSource,
                public ui::CollectionViewDelegate,
                public ui::GestureRecognizerDelegate,
                public TagOnCLicklDelegate {
 public:
  static constexpr double kFadeDuration = 0.2;
  static constexpr double kHiddenAlpha = 0.2;

  explicit TagView(const ui::Rect& frame);
  ~TagView() override;

  // Takes the tags as they are, then shows and reloads the grid.
  void setDate(const base::Json& tags);
  void resetTableFrame();
  void showSelf();
  void hiddenSelf();

  base::Json tagArray = base::Json::array();
  std::shared_ptr<ui::CollectionViewFlowLayout> layout;
  std::shared_ptr<ui::CollectionView> customPhotoCollectionView;
  // Not owned: the owning screen outlives the view.
  TagDelegate* tagDelegate = nullptr;

  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  void tagOnClick(TagCell& cell) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                           const ui::Touch& touch) override;
};
