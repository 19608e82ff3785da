/*
 * Shows a JSON array of tags as buttons that flow from left to right and wrap into rows. Every
 * setter stores its input and calls display, which throws the old buttons away and builds new
 * ones. The layout also yields sizeFit_, the size the tags need, and taps are passed to
 * tagDelegate_.
 */
#include "widgets/TagListView.h"

#include <memory>

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace {

// A string is returned without quotes, other values as JSON text, so the number 12 becomes "12".
// An element without a usable value gives an empty text but still gets a button, which keeps the
// indexes aligned with the array.
std::string tagText(const base::Json& element) {
  if (!element.is_object()) return {};
  auto found = element.find("value");
  if (found == element.end() || found->is_null()) return {};
  return found->is_string() ? found->get<std::string>() : found->dump();
}

// Compares whole texts, so tags with equal texts are marked together; selection entries that are
// not strings are skipped.
bool isSelected(const base::Json& selection, const std::string& text) {
  if (!selection.is_array()) return false;
  for (const auto& item : selection) {
    if (item.is_string() && item.get<std::string>() == text) return true;
  }
  return false;
}

}  // namespace

TagListView::TagListView(const ui::Rect& frame) : ui::View(frame) {}

void TagListView::setTags(const base::Json& tags) { setTags(tags, false, 3); }

// Leaves selectArray_ alone, so a selection set earlier still applies to the new tags.
void TagListView::setTags(const base::Json& tags, bool average, int64_t rowCount) {
  textArray_ = tags;
  isAverage_ = average;
  rowNum_ = rowCount;
  sizeFit_ = {};
  display();
}

void TagListView::setTags(const base::Json& tags, const base::Json& selectArray, bool average, int64_t rowCount) {
  textArray_ = tags;
  selectArray_ = selectArray;
  isAverage_ = average;
  rowNum_ = rowCount;
  sizeFit_ = {};
  display();
}

void TagListView::setLabelBackgroundColor(std::optional<ui::Color> color) {
  lblBackgroundColor_ = color;
  display();
}

void TagListView::display() {
  // A copy of the list, since removing a view changes the original.
  const auto subviews = this->subviews();
  for (const auto& subview : subviews) subview->removeFromSuperview();

  const double width = frame().width();
  const ui::Font font = ui::Font::systemFont(kFontSize);
  double totalHeight = 0;
  ui::Rect previous;
  size_t index = 0;
  const size_t count = textArray_.is_array() ? textArray_.size() : 0;
  for (; index < count; ++index) {
    const std::string text = tagText(textArray_[index]);
    const ui::Size textSize = ui::TextLayout::measure(text, font, {width, 1500}, ui::LineBreakMode::CharWrap, 0);
    double w = textSize.width + 14;
    if (isAverage_ && rowNum_ > 0) {  // no row count: widths follow the texts
      // For a width of 320 and 3 tags per row, the gaps take 20 and each tag is 100 wide.
      const auto gaps = static_cast<double>(static_cast<float>(7 * rowNum_ - 1));
      w = (width - gaps) / static_cast<double>(rowNum_);
    }
    const double h = textSize.height + 15;
    ui::Rect place = ui::Rect::make(0, 0, w, h);
    if (index == 0) {
      totalHeight = h;
    } else {
      const double x = previous.maxX() + kGap;
      // A tag that would cross the right edge starts a new row at x 0.
      if (x + w <= width) {
        place.origin = {x, previous.minY()};
      } else {
        place.origin = {0, previous.minY() + h + kGap};
        totalHeight += h + kGap;
      }
    }
    previous = place;

    auto tag = std::make_shared<ui::Button>(ui::ButtonType::Custom, place);
    tag->titleLabel()->setFont(font);
    tag->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    tag->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
    tag->setTitle(text, ui::ControlState::Normal);
    tag->titleLabel()->setShadowColor(ui::Color::whiteColor());
    tag->titleLabel()->setShadowOffset({0, 1});
    tag->setBackgroundColor(lblBackgroundColor_.value_or(ui::Color::rgb(0.93, 0.93, 0.93)));
    const bool selected = isSelected(selectArray_, text);
    // The images swap roles for a selected tag, so pressing shows the opposite look.
    tag->setBackgroundImage(ui::Image::named(selected ? "tagBtn_click" : "tagBtn_normal"), ui::ControlState::Normal);
    tag->setBackgroundImage(ui::Image::named(selected ? "tagBtn_normal" : "tagBtn_click"),
                            ui::ControlState::Highlighted);
    tag->layer()->setMasksToBounds(true);
    tag->layer()->setCornerRadius(3);
    tag->layer()->setBorderColor(ui::Color::lightGray());
    tag->layer()->setBorderWidth(0.5);
    // Lets the delegate find the tapped element in the array.
    tag->setTag(static_cast<int64_t>(index));
    tag->addTarget([this](ui::Control& sender) { lableClick(static_cast<ui::Button&>(sender)); },
                   ui::ControlEvents::TouchUpInside);
    addSubview(tag);
  }
  // With no tags the height is 1.
  sizeFit_ = {width, totalHeight + 1};
}

void TagListView::lableClick(ui::Button& button) {
  if (tagDelegate_ != nullptr) tagDelegate_->tagClick(button);
}
