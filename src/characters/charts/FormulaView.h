#pragma once
// The overlay that explains a character's combat power: a white box reading
// 基础分 + 胜率加成分 + 胜场加成分 = 战斗力 with the character's figures under the captions, over a
// dark veil. A tap anywhere makes it invisible.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Label;
}

class FormulaView : public ui::View {
 public:
  // `array`: the base score, the win-rate bonus, the wins bonus and the combat power.
  FormulaView(const ui::Rect& frame, const base::Json& array);

  void Click();

  std::shared_ptr<ui::View> ForView;
  std::shared_ptr<ui::View> LineView;
  std::shared_ptr<ui::Label> ForLabel;
  // The four figures, in the order of the captions.
  std::shared_ptr<ui::Label> figures[4];
};
