#pragma once
// A small factory of plain views made from colours and fonts: a label, a text view and a
// two-picture button. Every view is new and owned by the caller.

#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

namespace ui {
class Button;
class Label;
class TextView;
}  // namespace ui

class FinderView {
 public:
  static std::shared_ptr<ui::Label> setLabelWithFrame(const ui::Rect& frame, ui::Color backgroundColor,
                                                      ui::Color textColor, const ui::Font& font);
  static std::shared_ptr<ui::TextView> setTextViewWithFrame(const ui::Rect& frame, ui::Color backgroundColor,
                                                            ui::Color textColor, const ui::Font& font);
  // Made with the frame, then centred on the point; white; the title in 12 pt. Pictures by name:
  // normal background `highlightImage`, selected background `normalImage`, normal image
  // `nextImage`, selected image `highlightImage`; the last name is not used.
  static std::shared_ptr<ui::Button> setButtonWithFrame(const ui::Rect& frame, ui::Point center,
                                                        const std::string& normalImage,
                                                        const std::string& highlightImage, const std::string& title,
                                                        const std::string& nextImage,
                                                        const std::string& unusedImage);
};
