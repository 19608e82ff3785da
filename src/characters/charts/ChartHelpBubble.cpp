#include "characters/charts/ChartHelpBubble.h"

#include <algorithm>
#include <cmath>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

std::shared_ptr<ui::View> ChartHelpBubble::make(double screenWidth, const std::string& text,
                                                std::shared_ptr<ui::Label>& label) {
  // The sentence takes as many lines as it needs in the label's width, and the bubble grows with
  // them: two lines of the font are taller than the 25 points the box leaves them.
  const ui::Font font = ui::Font::systemFont(10);
  const double lines = ui::TextLayout::measure(text, font, {208, ui::TextLayout::kUnlimited}).height;
  const double height = std::max(25.0, std::ceil(lines));
  auto bubble = std::make_shared<ui::View>(ui::Rect::make(screenWidth - 238, 29, 228, height + 10));
  bubble->setBackgroundColor(ui::Color::rgb255(69, 112, 149));
  bubble->setAlpha(0);
  label = std::make_shared<ui::Label>(ui::Rect::make(10, 5, 208, height));
  label->setText(text);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(font);
  label->setNumberOfLines(0);
  bubble->addSubview(label);
  return bubble;
}

std::shared_ptr<ui::Button> ChartHelpBubble::makeButton(double screenWidth) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(screenWidth - 24, 10, 24, 24));
  button->setBackgroundImage(ui::Image::named("wenhao"), ui::ControlState::Normal);
  button->setUserInteractionEnabled(true);
  return button;
}

void ChartHelpBubble::fade(const std::shared_ptr<ui::View>& bubble, bool shown) {
  if (!bubble) return;
  ui::View::animate(kFadeDuration, [bubble, shown] { bubble->setAlpha(shown ? 1 : 0); });
}
