#pragma once
// A row of the picker's album list: the album's name and count in 18-point text.

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class PhotoAlbumCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "PhotoAlbumCell";

  PhotoAlbumCell();

  // Right-aligned, left empty.
  const std::shared_ptr<ui::Label>& lbAlbumName() const { return lbAlbumName_; }
  // The "name (count)" text.
  const std::shared_ptr<ui::Label>& lbCount() const { return lbCount_; }
  // The chosen album's row shows its text in blue on dark grey.
  void setChosen(bool chosen);

 private:
  std::shared_ptr<ui::Label> lbAlbumName_;
  std::shared_ptr<ui::Label> lbCount_;
};
