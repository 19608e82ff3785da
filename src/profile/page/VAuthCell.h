#pragma once
// The verification row of a verified user: a profile field row with the verified mark between
// the caption and the text.

#include <memory>
#include <string>

#include "profile/editor/BaseUserInfoCell.h"

namespace ui {
class ImageView;
}

class VAuthCell : public BaseUserInfoCell {
 public:
  VAuthCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> stateImage;
};
