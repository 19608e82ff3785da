/*
 * Draws a radar chart from a JSON object of names and scores, one axis per key. The setters, a
 * reload and a size change all go through recalculate, which rebuilds rings, plot and labels and
 * asks for a redraw; drawRect only paints the stored points. Names, values and angles are parallel
 * lists, so one index means the same axis in each. Recalculating can raise maxValue_ but not lower
 * it, so the scale carries over to the next data.
 */
#include "widgets/SpiderPlotterView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/NumberText.h"
#include "base/Text.h"
#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/Path.h"

namespace {

ui::Point onAxis(double cx, double cy, double length, double angle) {
  return {cx + length * std::cos(angle), cy + length * std::sin(angle)};
}

ui::Path polygon(const std::vector<ui::Point>& points, bool backToFirst) {
  ui::Path path;
  // Needs at least one point, so drawRect leaves out empty lists before calling.
  path.moveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  if (backToFirst) path.lineTo(points.front());
  return path;
}

// The name with the part from the first "(" to the first ")" after it in the score's look.
ui::AttributedString labelText(const std::string& name) {
  ui::AttributedString text(name);
  const size_t open = name.find('(');
  if (open == std::string::npos) return text;
  const size_t close = name.find(')', open);
  if (close == std::string::npos) return text;
  // find counts bytes, while the attribute range counts UTF-16 units. In a UTF-8 name such as
  // "中路(85)" the bracket is at byte 6 but at location 2, and the length is 4.
  const size_t location = base::utf16Length(std::string_view(name).substr(0, open));
  const size_t length = base::utf16Length(std::string_view(name).substr(open, close - open + 1));
  ui::TextAttributes score;
  score.foregroundColor = ui::Color::rgb255(106, 162, 221);
  score.font = ui::Font::systemFont(11);
  text.addAttributes(score, {location, length});
  return text;
}

}  // namespace

SpiderPlotterView::SpiderPlotterView(const ui::Rect& frame, const base::Json&) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
}

SpiderPlotterView::~SpiderPlotterView() = default;

ui::Color SpiderPlotterView::ringColor(size_t drawIndex) {
  // The index counts from the outermost ring: the two outer rings are the lightest, the next two
  // darker, and those further in the darkest.
  if (drawIndex < 2) return ui::Color::rgb255(196, 215, 234);
  if (drawIndex < 4) return ui::Color::rgb255(167, 194, 222);
  return ui::Color::rgb255(155, 185, 217);
}

void SpiderPlotterView::recalculate() {
  calculateAllPoints();
  setNeedsDisplay();
}

void SpiderPlotterView::setValueDivider(double divider) {
  valueDivider_ = divider;
  recalculate();
}

void SpiderPlotterView::setMaxValue(double value) {
  maxValue_ = value;
  recalculate();
}

void SpiderPlotterView::setDrawboardColor(ui::Color color) {
  drawboardColor_ = color;
  recalculate();
}

void SpiderPlotterView::setPlotColor(ui::Color color) {
  plotColor_ = color;
  recalculate();
}

void SpiderPlotterView::reloadSpiderPlotter(const base::Json& valueDictionary) {
  // Anything but an object becomes an empty one, which clears the plot and the labels.
  valueDictionary_ = valueDictionary.is_object() ? valueDictionary : base::Json::object();
  recalculate();
}

void SpiderPlotterView::didChangeBoundsSize(ui::Size) { recalculate(); }

std::vector<double> SpiderPlotterView::getAngleArrayFromNumberOfSection(int sections) {
  std::vector<double> angles;
  for (int i = 0; i < sections; ++i) {
    // Spreads the axes evenly over a full turn from angle 0: with five sections, index 1 lies at
    // about 1.257, or 72 degrees. With no sections the loop does not run, so nothing is divided by
    // 0.
    angles.push_back(static_cast<float>(static_cast<float>(i) / static_cast<float>(sections) * 2 *
                                        static_cast<float>(std::numbers::pi)));
  }
  return angles;
}

std::vector<double> SpiderPlotterView::getValueArrayFromDictionary(const base::Json& dictionary,
                                                                   const std::vector<std::string>& keys) {
  std::vector<double> values;
  for (const auto& key : keys) {
    const auto it = dictionary.find(key);
    // A missing key or a value of another kind stays 0 and still gets its entry, which keeps the
    // result parallel to the keys.
    float value = 0;
    if (it != dictionary.end() && it->is_number()) value = static_cast<float>(it->get<double>());
    // Scores often come as decimal texts.
    if (it != dictionary.end() && it->is_string()) value = static_cast<float>(base::doubleValue(it->get<std::string>()));
    values.push_back(value);
  }
  return values;
}

double SpiderPlotterView::getMaxValueFromValueArray(const std::vector<double>& values) {
  // Starting from 0 makes the result 0 for an empty list or one with only negative values.
  float largest = 0;
  for (double value : values) largest = std::max(largest, static_cast<float>(value));
  return largest;
}

std::vector<double> SpiderPlotterView::getLengthArrayWithLengthUnit(double unit, double maxLength) {
  std::vector<double> lengths;
  // A step of 0, a negative or an endless one makes no rings (and no endless loop).
  if (!(unit > 0) || !std::isfinite(unit)) return lengths;
  for (int step = 1;; ++step) {
    // Multiplied afresh each time, so rounding errors do not add up from ring to ring. A unit of
    // 20 with a maximum of 85 gives 20, 40, 60 and 80.
    const double length = unit * step;
    if (length > maxLength) break;
    lengths.push_back(length);
  }
  return lengths;
}

std::vector<ui::Point> SpiderPlotterView::getPlotPointWithLength(double length,
                                                                 const std::vector<double>& angles) const {
  std::vector<ui::Point> points;
  for (double angle : angles) points.push_back(onAxis(centerX_, centerY_, length, angle));
  return points;
}

void SpiderPlotterView::calculateAllPoints() {
  rings_.clear();
  plot_.clear();
  names_.clear();
  for (const auto& item : valueDictionary_.items()) names_.push_back(item.key());
  // The mid lane is always the fourth axis.
  for (size_t i = 0; i < names_.size() && names_.size() > 3; ++i) {
    // A swap keeps every name: the one that was fourth takes the place the mid lane came from.
    if (i != 3 && names_[i].find(kMidLane) != std::string::npos) std::swap(names_[i], names_[3]);
  }
  // Read only after the swap, so that the values follow the final order of the names.
  const auto values = getValueArrayFromDictionary(valueDictionary_, names_);
  // A largest score of 87.3 raises the maximum to 88, unless it was already higher.
  maxValue_ =
      std::max(maxValue_, static_cast<double>(std::ceil(static_cast<float>(getMaxValueFromValueArray(values)))));
  const auto angles = getAngleArrayFromNumberOfSection(static_cast<int>(names_.size()));
  const ui::Rect own = bounds();
  centerX_ = own.width() / 2;
  centerY_ = own.height() / 2;
  // A view of 200 x 200 gives a radius of 85, which leaves room around the chart for the labels at
  // 1.1 times that length.
  const double length = std::min(own.width(), own.height()) * 17 / 40;

  // The number of whole dividers in the maximum: 100 with a divider of 20 makes five rings, 17
  // apart at length 85. A maximum below the divider gives 0, so the step becomes infinite and no
  // rings are made.
  const double rings = std::trunc(maxValue_ / valueDivider_);
  for (double radius : getLengthArrayWithLengthUnit(length / rings, length)) {
    rings_.push_back(getPlotPointWithLength(radius, angles));
  }
  // Guards the division below. A score of 50 out of 100 lies at 42.5 on an axis of 85.
  if (maxValue_ > 0) {
    for (size_t i = 0; i < values.size(); ++i) {
      plot_.push_back(onAxis(centerX_, centerY_, length * values[i] / maxValue_, angles[i]));
    }
  }
  drawLabelWithMaxLength(length, names_, angles);
}

void SpiderPlotterView::drawLabelWithMaxLength(double length, const std::vector<std::string>& names,
                                               const std::vector<double>& angles) {
  // A copy of the list, so removing children does not disturb the loop. The tag limits the removal
  // to labels made here and spares other subviews.
  const auto children = subviews();
  for (const auto& child : children) {
    if (child->tag() == kLabelTag) child->removeFromSuperview();
  }
  for (size_t i = 0; i < names.size() && i < angles.size(); ++i) {
    const ui::Point p = onAxis(centerX_, centerY_, 1.1 * length, angles[i]);
    // The default box, centred sideways on the axis point, serves index 3 and those from 5 on; the
    // others get their own offsets.
    ui::Rect frame = ui::Rect::make(p.x - 47.5, p.y - 11.5, 95, 15);
    if (i == 2) {
      frame = ui::Rect::make(p.x - 66.5, p.y + 26.5, 95, 13);
    } else if (i == 4) {
      frame = ui::Rect::make(p.x - 21.5, p.y - 36, 95, 13);
    } else if (i == 0) {
      frame = ui::Rect::make(p.x - 27.5, p.y - 21, 95, 13);
    } else if (i == 1) {
      frame = ui::Rect::make(p.x - 56.5, p.y + 19, 95, 13);
    }
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(ui::Color::rgb255(78, 78, 78));
    label->setTextAlignment(ui::TextAlignment::Center);
    // The same as a turn of -0.3 pi, or -54 degrees.
    label->setTransform(ui::AffineTransform::rotation(-2.3 * std::numbers::pi));
    if (base::utf16Length(names[i]) > 3) {
      ui::AttributedString text = labelText(names[i]);
      ui::TextAttributes own;
      own.font = label->font();
      own.foregroundColor = label->textColor();
      ui::AttributedString styled(names[i], own);
      // The label's own look covers the whole text first, then the runs go on top, so the
      // bracketed score keeps its colour and smaller font.
      for (const auto& run : text.runs()) styled.addAttributes(run.attributes, run.range);
      label->setAttributedText(styled);
    }
    label->setTag(kLabelTag);
    addSubview(label);
  }
}

void SpiderPlotterView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  size_t drawIndex = 0;
  // The rings are stored from the inside out and painted in reverse, since a larger filled ring
  // drawn later would cover the smaller ones.
  for (auto ring = rings_.rbegin(); ring != rings_.rend(); ++ring, ++drawIndex) {
    if (ring->empty()) continue;
    context.setFillColor(ringColor(drawIndex));
    context.fillPath(polygon(*ring, true));
  }
  // Painted last so that the plot lies over the rings. It is empty when there are no scores or the
  // maximum is not above 0.
  if (!plot_.empty()) {
    context.setFillColor(plotColor_);
    context.fillPath(polygon(plot_, false));
  }
}
