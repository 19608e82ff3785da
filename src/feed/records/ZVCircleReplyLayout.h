#pragma once
// What one row of the friend-circle comments page draws, measured once before any view exists
// (so it can be built off the main queue): the author's name, the time, the text (" 回复 " and
// the answered user's name first for an answer) and the row's height, never below 70.

#include <memory>

#include "feed/records/BaseLayout.h"

namespace ui {
class RichTextLayout;
}

class ReplyStatus;

class ZVCircleReplyLayout : public BaseLayout {
 public:
  using TextLayoutRef = std::shared_ptr<const ui::RichTextLayout>;
  static constexpr double kMinimumHeight = 70;

  explicit ZVCircleReplyLayout(std::shared_ptr<ReplyStatus> status);
  static std::shared_ptr<ZVCircleReplyLayout> initWithStatus(std::shared_ptr<ReplyStatus> status);

  // Lays the record out again.
  void layout() override;

  std::shared_ptr<ReplyStatus> status;
  double marginTop = 10;
  double marginBottom = 10;
  double headImageHeight = 50;
  double profileHeight = 0;
  double textHeight = 0;
  double height = 0;
  // Null when the author has no name.
  TextLayoutRef nameTextLayout;
  TextLayoutRef timeTextLayout;
  TextLayoutRef textLayout;

 private:
  void _layout();
  void _layoutProfile();
  void _layoutName();
  void _layoutTime();
  void _layoutText();
};
