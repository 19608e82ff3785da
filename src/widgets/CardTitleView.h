#pragma once
// A collection-view header or footer with one grey title line; the owner sets its text.

#include <memory>

#include "ui/CollectionReusableView.h"

namespace ui {
class Label;
}

class CardTitleView : public ui::CollectionReusableView {
 public:
  explicit CardTitleView(const ui::Rect& frame = {});
  ~CardTitleView() override;

  const std::shared_ptr<ui::Label>& cardTitleLabel() const { return cardTitleLabel_; }

 private:
  std::shared_ptr<ui::Label> cardTitleLabel_;
};
