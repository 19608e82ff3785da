#include "app/NSStringStringFrame.h"

#include "device/DeviceInfo.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

ui::Size NSStringStringFrame::boundingRectWithSize(const std::string& text, ui::Size size, const ui::Font& font) {
  // TruncateTail wraps by words and truncates the last line that fits, as the newer measuring
  // does; the older one broke lines at any character.
  const ui::LineBreakMode mode = device::DeviceInfo::shared().systemVersionNumber() >= 7.0
                                     ? ui::LineBreakMode::TruncateTail
                                     : ui::LineBreakMode::CharWrap;
  return ui::TextLayout::measure(text, font, size, mode, /*numberOfLines=*/0);
}
