#pragma once
// The one-time overlay of a League of Legends character that explains the four battle-record
// tags; its button takes it away.

#include <array>
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

class GuideTagView2;

class CharacterGuideView2 : public ui::View {
 public:
  // The device-wide flag of the overlay having been shown.
  static constexpr const char* kHaveUsedKey = "haveUsed";

  explicit CharacterGuideView2(const ui::Rect& frame);

  // Removes the overlay from its superview.
  void lookMySelfAction(ui::Control* sender);

  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> lastLabel;
  std::shared_ptr<GuideTagView2> gView1;
  std::shared_ptr<GuideTagView2> gView2;
  std::shared_ptr<GuideTagView2> gView3;
  std::shared_ptr<GuideTagView2> gView4;
  const std::shared_ptr<ui::Button>& lookButton() const { return lookButton_; }

 private:
  std::shared_ptr<ui::Button> lookButton_;
};
