/*
 * Insets the text by placing an empty view before it.
 */
#include "channels/MyTextFiled.h"

void MyTextFiled::setOffSet(double offSet) {
  offSet_ = offSet;
  setLeftView(std::make_shared<ui::View>(ui::Rect::make(0, 0, offSet, frame().height())));
  setLeftViewMode(ui::TextFieldViewMode::Always);
}
