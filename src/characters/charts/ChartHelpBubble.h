#pragma once
// The help bubble of the chart rows: a blue box under the question-mark button that fades in and
// out, taking no touches while it is faded out.

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

struct ChartHelpBubble {
  static constexpr double kFadeDuration = 0.5;

  // The bubble for the screen width, faded out, with its text.
  static std::shared_ptr<ui::View> make(double screenWidth, const std::string& text, std::shared_ptr<ui::Label>& label);
  // The question-mark button at the row's top right corner.
  static std::shared_ptr<ui::Button> makeButton(double screenWidth);
  // Fades the bubble in or out.
  static void fade(const std::shared_ptr<ui::View>& bubble, bool shown);
};
