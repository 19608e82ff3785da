#pragma once
// A picture standing in a text for one object-replacement character (U+FFFC). The character's
// run takes the attachment's ascent, descent and width in the line, and the picture is painted
// inside that box, fitted with its proportions kept, within the content insets.
//
// An attachment rides on its run as a link of the "x-attachment:" scheme naming it; attachments
// are interned for the process's life (equal ones share one entry), so a text can be copied and
// laid out on any thread and still find its pictures.

#include <memory>
#include <string_view>

#include "ui/AttributedString.h"
#include "ui/Geometry.h"

namespace ui {

class Image;

struct TextAttachment {
  static constexpr std::string_view kCharacter = "\xEF\xBF\xBC";

  std::shared_ptr<Image> image;
  double ascent = 0;
  double descent = 0;
  double width = 0;
  EdgeInsets contentInsets;

  // One object-replacement character carrying the attachment.
  static AttributedString attributedString(const TextAttachment& attachment);
  // The attachment a run's attributes carry, if any.
  static std::shared_ptr<const TextAttachment> fromAttributes(const TextAttributes& attributes);
};

}  // namespace ui
