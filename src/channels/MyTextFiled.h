#pragma once
// A text field whose text starts after a blank inset on its left.

#include "ui/TextField.h"

class MyTextFiled : public ui::TextField {
 public:
  explicit MyTextFiled(const ui::Rect& frame) : ui::TextField(frame) {}

  double offSet() const { return offSet_; }
  // Keeps the inset and gives the field a blank left view of that width, always shown.
  void setOffSet(double offSet);

 private:
  double offSet_ = 0;
};
