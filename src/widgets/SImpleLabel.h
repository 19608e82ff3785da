#pragma once
// A tag button that carries the record of the tag it shows, read back when it is tapped.

#include "base/Json.h"
#include "ui/Button.h"

class SImpleLabel : public ui::Button {
 public:
  explicit SImpleLabel(const ui::Rect& frame = {});

  const base::JsonRef& tagInfo() const { return tagInfo_; }
  void setTagInfo(base::JsonRef info) { tagInfo_ = std::move(info); }

 private:
  base::JsonRef tagInfo_;
};
