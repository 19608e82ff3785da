#include "characters/charts/FormulaView.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

FormulaView::FormulaView(const ui::Rect& frame, const base::Json& array) : ui::View(frame) {
  setBackgroundColor(ui::Color::black().withAlpha(0.7));
  auto item = [&array](size_t index) {
    return array.is_array() && index < array.size() ? GameCommon::getNewStringWithId(array[index]).value_or("")
                                                    : std::string();
  };
  const double width = frame.width();
  const double middle = frame.height() / 2;
  formula_ = std::make_shared<ui::Label>(ui::Rect::make(0, middle - 40, width, 25));
  formula_->setText(std::string("基础分") + " + " + "胜率加成分" + " + " + "胜场加成分" + " = " + "战斗力");
  values_ = std::make_shared<ui::Label>(ui::Rect::make(0, middle, width, 25));
  values_->setText(item(0) + " + " + item(1) + " + " + item(2) + " = " + item(3));
  for (const auto& label : {formula_, values_}) {
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::systemFont(14));
    label->setTextAlignment(ui::TextAlignment::Center);
    addSubview(label);
  }
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& tap) {
    if (tap.state() == ui::GestureRecognizerState::Ended) setAlpha(0);
  }));
}
