#pragma once
// The overlay that explains a character's combat power: 基础分 + 胜率加成分 + 胜场加成分 = 战斗力,
// each with its value. A tap makes it invisible.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Label;
}

class FormulaView : public ui::View {
 public:
  // `array`: the base score, the win-rate value, the wins and the combat power.
  FormulaView(const ui::Rect& frame, const base::Json& array);

  const std::shared_ptr<ui::Label>& formulaLabel() const { return formula_; }
  const std::shared_ptr<ui::Label>& valuesLabel() const { return values_; }

 private:
  std::shared_ptr<ui::Label> formula_;
  std::shared_ptr<ui::Label> values_;
};
