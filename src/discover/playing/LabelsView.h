#pragma once
// The line of player names of a game row: as many names as fit, each but the last followed by
// "、", then the count text ("等%@人在玩"). A name and the count text report taps to the delegate.

#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace ui {
class Button;
class Image;
}  // namespace ui

class LabelsView;
class SImpleLabel;

class LabelsViewDelegate {
 public:
  virtual ~LabelsViewDelegate() = default;
  // The text of a name tag; nothing when the delegate does not answer.
  virtual std::optional<std::string> tagTextString(LabelsView& view, const base::Json& tagInfo) { return std::nullopt; }
  virtual void tagLabelClickAction(LabelsView& view, const base::Json& tagInfo) {}
  // Whether the delegate answers rightLabelClickAction.
  virtual bool answersRightLabelClick() const { return false; }
  virtual void rightLabelClickAction(LabelsView& view) {}
};

class LabelsView : public ui::View {
 public:
  static constexpr const char* kCountFormat = "等%@人在玩";

  explicit LabelsView(const ui::Rect& frame);

  // Rebuilds the line from name tag records {"tagName", "userid"} and the count text.
  void setTags(const base::Json& tags, const std::string& totalUser);
  double tagWidth(const std::string& text, double tagHeight) const;
  static std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color, ui::Size size);
  void tagBtnAction(SImpleLabel& button);
  void rightBtnAction(ui::Button& button);

  double tagMargin = 2;
  ui::Font tagFont = ui::Font::systemFont(12);
  ui::Color tagTextColor = ui::Color::rgb(0, 0, 1);
  ui::Color rightTextColor = ui::Color::rgb(0.5, 0.5, 0.5);
  ui::Color tagBgColorOnNormal = ui::Color::clear();
  ui::Color tagBgColorOnHighlighted = ui::Color::rgb(0.5, 0.5, 0.5);
  // Not owned.
  LabelsViewDelegate* delegate = nullptr;

  // The count text's button of the last rebuild.
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }

 private:
  std::string textOf(const base::Json& tag, bool withMark);
  std::shared_ptr<ui::Button> rightButton_;
};
