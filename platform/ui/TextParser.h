#pragma once
// What an editable rich-text view calls after every change: it rewrites the attributed text and
// the selection in place (colours topics, turns names into pictures) and answers whether it did.

#include "ui/AttributedString.h"

namespace ui {

class TextParser {
 public:
  virtual ~TextParser() = default;
  // `selectedRange` may be null (no selection to keep).
  virtual bool parseText(AttributedString& text, TextRange* selectedRange) = 0;
};

}  // namespace ui
