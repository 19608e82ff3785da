#pragma once
// The base of the picture pager's page cells: the identifier the pager pools the cell under, and
// a hook called before a pooled cell is handed out again.

#include <optional>
#include <string>

#include "ui/View.h"

class BroadcastViewCell : public ui::View {
 public:
  // Without a reuse identifier.
  BroadcastViewCell();
  explicit BroadcastViewCell(const ui::Rect& frame);
  // Stores the identifier and switches exclusive touch on.
  explicit BroadcastViewCell(std::string reuseIdentifier);
  ~BroadcastViewCell() override;

  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }

  // Called by the pager before it hands out this pooled cell again; subclasses reset their
  // content here.
  virtual void prepareForReuse() {}

 private:
  std::optional<std::string> reuseIdentifier_;
};
