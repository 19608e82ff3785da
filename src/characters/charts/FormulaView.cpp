/*
 * Builds the combat power overlay entirely in the constructor: the veil, a white box with title
 * and rule, then one loop that sets the four captions, their figures and the operators between
 * them. The figures are read from the list once, at construction. A finished tap leads to Click,
 * which makes the overlay invisible.
 */
#include "characters/charts/FormulaView.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

std::shared_ptr<ui::Label> formulaLabel(const ui::Rect& frame, const std::string& text, double size, ui::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

FormulaView::FormulaView(const ui::Rect& frame, const base::Json& array) : ui::View(frame) {
  const ui::Rect screen = ui::Screen::main().bounds();
  const double W = screen.width();
  const double H = screen.height();
  // Horizontal positions in the box are scaled from a 320-point design, while heights and label
  // sizes stay fixed.
  const double s = W / 320;
  setBackgroundColor(ui::Color::black().withAlpha(0.6));

  ForView = std::make_shared<ui::View>(ui::Rect::make(10, (H - 150 - 64) / 2, W - 20, 112));
  ForView->setBackgroundColor(ui::Color::whiteColor());
  ForView->layer()->setCornerRadius(5);
  addSubview(ForView);
  ForLabel = formulaLabel(ui::Rect::make((W - 20 - 150) / 2, 5, 150, 30), "战斗力计算公式", 14, ui::Color::rgb255(78, 78, 78));
  ForView->addSubview(ForLabel);
  LineView = std::make_shared<ui::View>(ui::Rect::make(0, 40, W - 20, 0.5));
  LineView->setBackgroundColor(ui::Color::rgb255(190, 190, 190));
  ForView->addSubview(LineView);

  static const char* const kCaptions[] = {"基础分", "胜率加成分", "胜场加成分", "战斗力"};
  static const char* const kOperators[] = {"+", "+", "="};
  for (int i = 0; i < 4; ++i) {
    // The size check comes before the index, so a short list leaves the later figures blank and a
    // value that is not a list leaves all four blank.
    const std::string figure =
        array.is_array() && static_cast<size_t>(i) < array.size() ? GameCommon::getNewStringWithId(array[i]).value_or("") : "";
    ForView->addSubview(formulaLabel(ui::Rect::make(8 * s * s - 5 * s + 75 * i * s, 56, 70, 15), kCaptions[i], 13,
                                     ui::Color::rgb255(153, 153, 153)));
    figures[i] = formulaLabel(ui::Rect::make(12 * s + 75 * i * s, 81, 50, 15), figure, 13, ui::Color::rgb255(17, 192, 235));
    ForView->addSubview(figures[i]);
    // Four terms need three operators, so the last round adds none.
    if (i < 3)
      ForView->addSubview(formulaLabel(ui::Rect::make(70.5 * s + 75 * i * s, 81, 10, 15), kOperators[i], 13,
                                       ui::Color::rgb255(190, 190, 190)));
  }
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& tap) {
    if (tap.state() == ui::GestureRecognizerState::Ended) Click();
  }));
}

// Only the alpha changes: the view stays in its parent.
void FormulaView::Click() { setAlpha(0); }
