/*
 * Sets up a custom-type button that takes touches and centres its content both ways.
 */
#include "widgets/SImpleLabel.h"

SImpleLabel::SImpleLabel(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  setUserInteractionEnabled(true);
  setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
}
