#pragma once
// One row of the battle-record guide: the tag's icon, its name and what it means.

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class GuideTagView2 : public ui::View {
 public:
  explicit GuideTagView2(const ui::Rect& frame);

  // The description under the tag's name, the name and the icon.
  void setMsgText(const std::string& msgText, const std::string& msgText2, std::shared_ptr<ui::Image> image);

  std::shared_ptr<ui::ImageView> imageV;
  std::shared_ptr<ui::Label> labelV1;
  std::shared_ptr<ui::Label> labelV2;
};
