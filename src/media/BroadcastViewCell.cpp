/*
 * Constructs the pager's cells; one built without an identifier is pooled but never matched by the
 * pager's lookup.
 */
#include "media/BroadcastViewCell.h"

BroadcastViewCell::BroadcastViewCell() = default;

BroadcastViewCell::BroadcastViewCell(const ui::Rect& frame) : ui::View(frame) {}

BroadcastViewCell::BroadcastViewCell(std::string reuseIdentifier) : reuseIdentifier_(std::move(reuseIdentifier)) {
  setExclusiveTouch(true);
}

BroadcastViewCell::~BroadcastViewCell() = default;
