#include "characters/charts/ChartHelpBubble.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"

std::shared_ptr<ui::View> ChartHelpBubble::make(double screenWidth, const std::string& text,
                                                std::shared_ptr<ui::Label>& label) {
  auto bubble = std::make_shared<ui::View>(ui::Rect::make(screenWidth - 238, 29, 228, 35));
  bubble->setBackgroundColor(ui::Color::rgb255(69, 112, 149));
  bubble->setAlpha(0);
  label = std::make_shared<ui::Label>(ui::Rect::make(10, 5, 208, 25));
  label->setText(text);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFont(10));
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
