/*
 * Lays out small grey labels in a bordered box and fills them one at a time from JSON values. The
 * constructor makes all the labels through createView, so setTextlabel may be called in any order
 * afterwards. Each call keeps the plain value text beside the label, which shows it behind a fixed
 * prefix.
 */
#include "characters/ZVView.h"

#include <fmt/format.h>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

// Indexed by label number minus one, so the order must match the frames in createView.
constexpr const char* kZVViewFormats[ZVView::kLabelCount] = {
    "补兵: ", "金钱: ", "最大连杀: ", "兵营: ", "推塔: ", "最大多杀: ", "总治疗: ", "输出伤害: ", "承受伤害: ",
    "给对方英雄造成总伤害: ", "给对方英雄造成的魔法伤害: ", "给对方英雄造成的物理伤害: ", "对局评价分: "};

// A value that is neither text nor number gives an empty text, which leaves the bare prefix on the
// label.
std::string zvViewText(const base::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number()) return base::toJsonText(value);
  return "";
}

// The value's number as a 32-bit float: a number, or a text that starts with one; else 0.
float zvViewNumber(const base::Json& value) {
  if (value.is_number()) return value.get<float>();
  if (value.is_string()) {
    try {
      // stof throws both for text without a leading number and for one out of range.
      return std::stof(value.get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

}  // namespace

ZVView::ZVView(const ui::Rect& frame) : ui::View(frame) { createView(); }

void ZVView::createView() {
  const double s = ui::Screen::main().size().width;
  const double c = s / 3;
  layer()->setBorderWidth(1);
  layer()->setBorderColor(ui::Color::rgb255(232, 232, 232));
  layer()->setCornerRadius(0);
  for (int i = 0; i < kLabelCount; ++i) {
    ui::Rect frame;
    // Nine labels go three to a row, the rest get a line each: i = 5 is row 1, column 2; i = 10 is
    // at y = 80.
    if (i < 9) {
      const int row = i / 3;
      const int column = i % 3;
      double y = row == 0 ? 10 : row == 1 ? 27.5 : 45;
      if (i == 4) y = 30;
      frame = ui::Rect::make(column * c + 10, y, c, 10);
    } else {
      const double ys[] = {62.5, 80, 97.5, 115};
      frame = ui::Rect::make(10, ys[i - 9], s - 20, 10);
    }
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(10));
    label->setTextColor(ui::Color::rgb255(178, 178, 178));
    addSubview(label);
    labels_[static_cast<size_t>(i)] = std::move(label);
  }
}

void ZVView::setTextlabel(int n, const base::Json& value) {
  if (n < 1 || n > kLabelCount) return;
  const size_t at = static_cast<size_t>(n - 1);
  texts_[at] = zvViewText(value);
  // For the last label 856 shows as 8.6, while texts_ keeps "856".
  const std::string shown =
      n == kLabelCount ? fmt::format("{:.1f}", zvViewNumber(value) / 100.0f) : texts_[at];
  labels_[at]->setText(kZVViewFormats[at] + shown);
}
