#pragma once
// A row of segments with titles or images, one of them selected. A tap selects a segment and
// sends ValueChanged; a momentary control only flashes the tapped segment.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Font.h"

namespace base {
class Timer;
}

namespace ui {

class Image;

class SegmentedControl : public Control {
 public:
  static constexpr int64_t kNoSegment = -1;
  // How long a momentary segment stays highlighted after the tap.
  static constexpr double kMomentaryFlash = 0.1;

  SegmentedControl();
  explicit SegmentedControl(const Rect& frame);
  // One segment per title.
  explicit SegmentedControl(const std::vector<std::string>& titles);
  ~SegmentedControl() override;

  size_t numberOfSegments() const { return segments_.size(); }
  // At an index clamped to the segments; the selection keeps its segment.
  void insertSegmentWithTitle(std::string title, size_t index, bool animated = false);
  void insertSegmentWithImage(std::shared_ptr<Image> image, size_t index, bool animated = false);
  void removeSegment(size_t index, bool animated = false);
  void removeAllSegments();

  void setTitle(std::string title, size_t segment);
  std::optional<std::string> titleForSegment(size_t segment) const;
  void setImage(std::shared_ptr<Image> image, size_t segment);
  std::shared_ptr<Image> imageForSegment(size_t segment) const;
  void setEnabled(bool enabled, size_t segment);
  bool isEnabledForSegment(size_t segment) const;
  // 0: the width left over, shared by the segments without a width of their own.
  void setWidth(double width, size_t segment);
  double widthForSegment(size_t segment) const;

  // kNoSegment when none; setting it sends nothing.
  int64_t selectedSegmentIndex() const { return selectedIndex_; }
  void setSelectedSegmentIndex(int64_t index);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool momentary) { momentary_ = momentary; }
  // The segment under the finger while a touch is down, else kNoSegment.
  int64_t highlightedSegmentIndex() const { return highlightedIndex_; }

  const Font& font() const { return font_; }
  void setFont(Font font);

  // ---- The underlined look ----
  // Setting any of these draws the segments without borders: titles in their colour and font
  // (the selected segment's own), the selected segment on its background with an indicator
  // line of that colour and thickness along its foot, the rest on the view's background.
  void setTitleColor(Color color, bool selected);
  std::optional<Color> titleColor(bool selected) const { return selected ? selectedTitleColor_ : titleColor_; }
  void setTitleFont(Font font, bool selected);
  const Font& titleFont(bool selected) const { return selected ? selectedFont_ : font_; }
  void setSelectionIndicatorColor(Color color);
  std::optional<Color> selectionIndicatorColor() const { return indicatorColor_; }
  void setSelectionIndicatorHeight(double height);
  double selectionIndicatorHeight() const { return indicatorHeight_; }
  void setSelectedSegmentBackgroundColor(Color color);
  std::optional<Color> selectedSegmentBackgroundColor() const { return selectedBackground_; }
  bool isUnderlined() const { return underlined_; }

  // The rectangle of a segment in bounds coordinates.
  Rect rectForSegment(size_t segment) const;
  // The segment at a point of the bounds, or kNoSegment.
  int64_t segmentAtPoint(Point point) const;

  Size sizeThatFits(Size size) const override;

 protected:
  bool keepsTapsFromSuperviews() const override { return true; }
  bool beginTracking(const Touch& touch, const Event& event) override;
  bool continueTracking(const Touch& touch, const Event& event) override;
  void endTracking(const Touch* touch, const Event* event) override;
  void cancelTracking(const Event* event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void tintColorDidChange() override { setNeedsDisplay(); }
  void stateDidChange() override { setNeedsDisplay(); }

 private:
  struct Segment {
    std::optional<std::string> title;
    std::shared_ptr<Image> image;
    bool enabled = true;
    double width = 0;
  };
  void setHighlightedSegment(int64_t index);

  std::vector<Segment> segments_;
  int64_t selectedIndex_ = kNoSegment;
  int64_t highlightedIndex_ = kNoSegment;
  bool momentary_ = false;
  Font font_ = Font::systemFont(13);
  Font selectedFont_ = Font::systemFont(13);
  bool underlined_ = false;
  std::optional<Color> titleColor_;
  std::optional<Color> selectedTitleColor_;
  std::optional<Color> indicatorColor_;
  double indicatorHeight_ = 2;
  std::optional<Color> selectedBackground_;
  std::shared_ptr<base::Timer> flashTimer_;
};

}  // namespace ui
