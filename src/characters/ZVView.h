#pragma once
// The thirteen labelled figures of one player's battle statistics in a match, shown under the
// player's row of a match record when the row is opened.

#include <array>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Label;
}

class ZVView : public ui::View {
 public:
  static constexpr int kLabelCount = 13;

  explicit ZVView(const ui::Rect& frame);

  // Label n (1 to 13) shows the value in its format; the last one the rating divided by 100.
  void setTextlabel(int n, const base::Json& value);
  void setTextlabel1(const base::Json& value) { setTextlabel(1, value); }
  void setTextlabel2(const base::Json& value) { setTextlabel(2, value); }
  void setTextlabel3(const base::Json& value) { setTextlabel(3, value); }
  void setTextlabel4(const base::Json& value) { setTextlabel(4, value); }
  void setTextlabel5(const base::Json& value) { setTextlabel(5, value); }
  void setTextlabel6(const base::Json& value) { setTextlabel(6, value); }
  void setTextlabel7(const base::Json& value) { setTextlabel(7, value); }
  void setTextlabel8(const base::Json& value) { setTextlabel(8, value); }
  void setTextlabel9(const base::Json& value) { setTextlabel(9, value); }
  void setTextlabel10(const base::Json& value) { setTextlabel(10, value); }
  void setTextlabel11(const base::Json& value) { setTextlabel(11, value); }
  void setTextlabel12(const base::Json& value) { setTextlabel(12, value); }
  void setTextlabel13(const base::Json& value) { setTextlabel(13, value); }
  // The last value given to label n, as text.
  const std::string& textlabel(int n) const { return texts_.at(static_cast<size_t>(n - 1)); }
  const std::shared_ptr<ui::Label>& label(int n) const { return labels_.at(static_cast<size_t>(n - 1)); }

 private:
  void createView();

  std::array<std::shared_ptr<ui::Label>, kLabelCount> labels_;
  std::array<std::string, kLabelCount> texts_;
};
