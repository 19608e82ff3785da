#pragma once
// The listener of an article card's tap.

class RSSListCell;

class RSSListCellDetegate {
 public:
  virtual ~RSSListCellDetegate() = default;
  virtual void didCellActionWith(RSSListCell& cell) {}
};
