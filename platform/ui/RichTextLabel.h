#pragma once
// A label that paints a RichTextLayout prepared beforehand: it lays out nothing itself. A finger
// on a highlighted range shows the highlight's fill; lifting it on the same range calls the tap
// action with that range. Touches elsewhere go on to the views behind, as any label's do.

#include <functional>
#include <memory>
#include <optional>

#include "ui/RichTextLayout.h"
#include "ui/View.h"

namespace ui {

enum class TextVerticalAlignment { Top, Center, Bottom };

class RichTextLabel : public View {
 public:
  // The label, the layout it showed, the tapped highlight's range and that range's bounding
  // rectangle in the label's coordinates.
  using HighlightTapAction =
      std::function<void(RichTextLabel& label, const RichTextLayout& layout, TextRange range, Rect rect)>;

  RichTextLabel();
  explicit RichTextLabel(const Rect& frame);

  const std::shared_ptr<const RichTextLayout>& textLayout() const { return textLayout_; }
  void setTextLayout(std::shared_ptr<const RichTextLayout> layout);

  TextVerticalAlignment textVerticalAlignment() const { return textVerticalAlignment_; }
  void setTextVerticalAlignment(TextVerticalAlignment alignment);

  const HighlightTapAction& highlightTapAction() const { return highlightTapAction_; }
  void setHighlightTapAction(HighlightTapAction action) { highlightTapAction_ = std::move(action); }

  // Where the layout's top-left sits in the label's bounds.
  Point textOrigin() const;
  // The highlight under a point of the label's own coordinates, if any.
  const RichTextLayout::HighlightRange* highlightAtPoint(Point point) const;
  // The range shown pressed now, if any.
  std::optional<TextRange> pressedRange() const { return pressedRange_; }

  Size sizeThatFits(Size size) const override;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  void setPressed(std::optional<TextRange> range);

  std::shared_ptr<const RichTextLayout> textLayout_;
  TextVerticalAlignment textVerticalAlignment_ = TextVerticalAlignment::Center;
  HighlightTapAction highlightTapAction_;
  std::optional<TextRange> pressedRange_;
  std::optional<TextRange> trackedRange_;
  // The layout the press began on: a layout set during the press ends it without a tap.
  std::shared_ptr<const RichTextLayout> pressedLayout_;
};

}  // namespace ui
