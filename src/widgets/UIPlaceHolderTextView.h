#pragma once
// A text view with a grey placeholder shown while it is empty. The placeholder label is made at
// the view's first display, in the font and colour the view has then.

#include <memory>
#include <string>

#include "ui/TextView.h"

namespace ui {
class Label;
}

class UIPlaceHolderTextView : public ui::TextView {
 public:
  // The view tag of the placeholder label.
  static constexpr int64_t kPlaceholderTag = 999;

  explicit UIPlaceHolderTextView(const ui::Rect& frame = {});
  ~UIPlaceHolderTextView() override;

  // The base setter, then textChanged().
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  // Shown from the next display on.
  void setPlaceholder(std::string placeholder);
  ui::Color placeholderColor() const { return placeholderColor_; }
  // Taken by the placeholder label when it is made (at the first display with a placeholder).
  void setPlaceholderColor(ui::Color color) { placeholderColor_ = color; }
  const std::shared_ptr<ui::Label>& placeHolderLabel() const { return placeHolderLabel_; }

  // Shows the placeholder label (tag 999) while the view is empty, hides it otherwise; nothing
  // with an empty placeholder.
  void textChanged();

 protected:
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  std::string placeholder_;
  ui::Color placeholderColor_ = ui::Color::lightGray();
  std::shared_ptr<ui::Label> placeHolderLabel_;
};
