#pragma once
// The hero strength panel ("英雄实力") of a League of Legends character page: one column per hero
// over a framed box with a comment. Each column scales its bar against the highest win rate the
// panel is given.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class TextView;
}

class ZVAllControlView : public ui::View {
 public:
  static constexpr const char* kTitle = "英雄实力";
  static constexpr double kColumnTop = 50;
  static constexpr double kColumnHeight = 175;

  explicit ZVAllControlView(const ui::Rect& frame);

  // Keeps the text and shows it in the box of the current layout (none before the first one).
  void setContent(std::string content);
  const std::string& content() const { return content_; }
  // Lays the panel out anew: the box, the title, then one column per hero, `width` wide per
  // 320 points of screen width, growing when `is` is set, scaled against `max`.
  void createControlView(const base::Json& heroes, double width, bool is, const std::string& max);

  const std::shared_ptr<ui::TextView>& contentLabel() const { return contentLabel_; }

 private:
  std::string content_;
  std::shared_ptr<ui::TextView> contentLabel_;
};
