#pragma once
// The bubble of one article of a public account: the channel's picture as the head and the
// article title as the text.

#include "chat/bubbles/KKMessageCell.h"

class RSSChatCell : public KKMessageCell {
 public:
  using KKMessageCell::KKMessageCell;

  void setInfoDict(const base::JsonRef& message) override;
  // The size of the text laid out at most W - 130 wide (W the screen width).
  static ui::Size sizeForEmojiText(const std::string& text);
};
