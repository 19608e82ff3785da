#pragma once
// A button with a title line and a smaller grey content line under it.

#include <memory>

#include "ui/Button.h"

namespace ui {
class Label;
}

class TextButton : public ui::Button {
 public:
  explicit TextButton(const ui::Rect& frame = {});
  ~TextButton() override;

  const std::shared_ptr<ui::Label>& titleTextLabel() const { return titleTextLabel_; }
  const std::shared_ptr<ui::Label>& contentTextLabel() const { return contentTextLabel_; }

 private:
  std::shared_ptr<ui::Label> titleTextLabel_;
  std::shared_ptr<ui::Label> contentTextLabel_;
};
