#pragma once
// Told by a page of the picture browser that the user tapped its picture once.

#include <cstdint>

class PictureBrowserCell;

class PictureBrowserCellDelegate {
 public:
  virtual ~PictureBrowserCellDelegate() = default;
  virtual void didTapForPictureCell(PictureBrowserCell& cell, uint64_t ofIndex) = 0;
};
