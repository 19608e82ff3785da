/*
 * Measures a label by handing its current text and font to the string measurement.
 */
#include "app/UILabelStringFrame.h"

#include "app/NSStringStringFrame.h"
#include "ui/Label.h"

ui::Size UILabelStringFrame::boundingRectWithSize(const ui::Label& label, ui::Size size) {
  return NSStringStringFrame::boundingRectWithSize(label.text(), size, label.font());
}
