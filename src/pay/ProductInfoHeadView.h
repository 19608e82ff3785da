#pragma once
// The head of the buy screen: the product's picture, name, description, the price to pay and the
// struck-through list price (hidden when the discount is 100). Its height follows its texts.

#include <memory>

#include "app/screen/BaseView.h"
#include "base/Json.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui
class DiscountLabel;

class ProductInfoHeadView : public BaseView {
 public:
  static constexpr double kInitialHeight = 300;
  static ui::Color priceColor() { return ui::Color::rgb255(33, 159, 255); }

  explicit ProductInfoHeadView(const ui::Rect& frame);

  const base::Json& productInfo() const { return productInfo_; }
  // Shows the product of the server's answer and takes the height its texts need.
  void setProductInfo(const base::Json& productInfo);

  std::shared_ptr<ui::ImageView> productImage;
  std::shared_ptr<ui::Label> productTitleLabel;
  std::shared_ptr<ui::Label> productDescLabel;
  std::shared_ptr<DiscountLabel> price;
  std::shared_ptr<ui::Label> discount_price;

 protected:
  void layoutSubviews() override;

 private:
  base::Json productInfo_ = base::Json::object();
  std::shared_ptr<ui::View> line_;
};
