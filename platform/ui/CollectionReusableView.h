#pragma once
// A view a collection view places from its layout and reuses by identifier: cells derive from it,
// and headers and footers are one.

#include <string>

#include "ui/View.h"

namespace ui {

struct CollectionViewLayoutAttributes;

class CollectionReusableView : public View {
 public:
  CollectionReusableView();
  explicit CollectionReusableView(const Rect& frame);

  // The identifier it was registered under (the collection view sets it).
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

 protected:
  // Before the collection view hands the view out again from its reuse queue.
  virtual void prepareForReuse() {}
  // After the layout's attributes were applied (frame, alpha, hidden and order already set).
  virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes) {}

 private:
  friend class CollectionView;

  std::string reuseIdentifier_;
  // The queue it returns to: cells by identifier, supplementary views by kind and identifier.
  std::string reuseKey_;
};

}  // namespace ui
