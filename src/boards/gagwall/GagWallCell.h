#pragma once
// The post cell the gag wall creates: it lays a whole post out from the heights the wall cached.

#include "boards/gagwall/GagWallBaseCell.h"

class GagWallCell : public GagWallBaseCell {
 public:
  using GagWallBaseCell::GagWallBaseCell;

  void setMessageInfoDict(const base::Json& post) override;
};
