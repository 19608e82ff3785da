#pragma once
// The bottom piece of a card in a game's directory: a white strip with its title on the left, an
// arrow on the right, and rounded bottom corners; grey while pressed.

#include <string>

#include "ui/Button.h"

class ChannelEndCellView;

class ChannelEndCellViewDelegate {
 public:
  virtual ~ChannelEndCellViewDelegate() = default;
  virtual void clickEndCellToScanChannelSorted(ChannelEndCellView& view) {}
  virtual void clickEndCellToAllChannel(ChannelEndCellView& view) {}
};

class ChannelEndCellView : public ui::Button {
 public:
  explicit ChannelEndCellView(const ui::Rect& frame);
  void setTheTitle(const std::string& title);
  // Kept for the owner; taps reach it as control events.
  ChannelEndCellViewDelegate* iDelegate = nullptr;
};
