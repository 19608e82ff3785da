#pragma once
// The strip at the foot of a framed chat card: a rule, a small icon, a title and an arrow, at
// fixed places.

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CardFooterView : public ui::View {
 public:
  // The rule is 200 wide at x 5, or 210 wide at x 0 when `wideRule`.
  explicit CardFooterView(bool wideRule);
  ~CardFooterView() override;

  const std::shared_ptr<ui::ImageView>& headImg() const { return headImg_; }
  const std::shared_ptr<ui::Label>& text_titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& arrow() const { return arrow_; }
  void show(const std::string& icon, const std::string& title);

 private:
  std::shared_ptr<ui::ImageView> line_;
  std::shared_ptr<ui::ImageView> headImg_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> arrow_;
};
