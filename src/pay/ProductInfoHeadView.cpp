#include "pay/ProductInfoHeadView.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/UILabelStringFrame.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "pay/DiscountLabel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

std::string yuan(double hundredths) { return fmt::format("￥{:.2f}", hundredths / 100); }

}  // namespace

ProductInfoHeadView::ProductInfoHeadView(const ui::Rect& frame) : BaseView(frame) {
  productImage = std::make_shared<ui::ImageView>();
  productImage->setContentMode(ui::ContentMode::ScaleAspectFill);
  productImage->setClipsToBounds(true);
  productImage->setBackgroundColor(getColor(0.7));
  addSubview(productImage);
  productTitleLabel = std::make_shared<ui::Label>();
  productTitleLabel->setFont(ui::Font::systemFont(16));
  productTitleLabel->setTextColor(ui::Color::black());
  productTitleLabel->setNumberOfLines(0);
  addSubview(productTitleLabel);
  productDescLabel = std::make_shared<ui::Label>();
  productDescLabel->setFont(ui::Font::systemFont(14));
  productDescLabel->setTextColor(ui::Color::gray());
  productDescLabel->setNumberOfLines(0);
  addSubview(productDescLabel);
  line_ = std::make_shared<ui::View>();
  line_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line_);
  discount_price = std::make_shared<ui::Label>();
  discount_price->setFont(ui::Font::systemFont(18));
  discount_price->setTextColor(priceColor());
  discount_price->setText("￥0");
  addSubview(discount_price);
  price = std::make_shared<DiscountLabel>();
  price->setFont(ui::Font::systemFont(18));
  price->setTextColor(ui::Color::gray());
  price->setText("￥0");
  price->setHidden(true);
  addSubview(price);
}

void ProductInfoHeadView::setProductInfo(const base::Json& productInfo) {
  productInfo_ = productInfo;
  productTitleLabel->setText(GameCommon::fieldText(productInfo, "name"));
  productDescLabel->setText(GameCommon::fieldText(productInfo, "description"));
  UIImageViewNetImage::setImageWithURL(*productImage,
                                       ImageService::getImageUrl4(GameCommon::fieldText(productInfo, "img")));
  price->setText(yuan(GameCommon::fieldNumber(productInfo, "price")));
  discount_price->setText(yuan(GameCommon::fieldNumber(productInfo, "discountPrice")));
  price->setHidden(static_cast<int64_t>(GameCommon::fieldNumber(productInfo, "discount")) == 100);
  const double width = ui::Screen::main().size().width;
  const ui::Size limit{width - 20, 100000};
  const double height = width / 2 + 10 + UILabelStringFrame::boundingRectWithSize(*productTitleLabel, limit).height +
                        10 + UILabelStringFrame::boundingRectWithSize(*productDescLabel, limit).height + 10 +
                        UILabelStringFrame::boundingRectWithSize(*price, limit).height + 10;
  ui::Rect frame = this->frame();
  frame.size.height = height;
  setFrame(frame);
  setNeedsLayout();
}

void ProductInfoHeadView::layoutSubviews() {
  const ui::Size size = bounds().size;
  const double pictureHeight = ui::Screen::main().size().width / 2;
  const ui::Size limit{size.width - 20, 100000};
  productImage->setFrame(ui::Rect::make(0, 0, size.width, pictureHeight));
  const double titleHeight = UILabelStringFrame::boundingRectWithSize(*productTitleLabel, limit).height;
  productTitleLabel->setFrame(ui::Rect::make(10, pictureHeight + 10, size.width - 20, titleHeight));
  const double descHeight = UILabelStringFrame::boundingRectWithSize(*productDescLabel, limit).height;
  productDescLabel->setFrame(
      ui::Rect::make(10, productTitleLabel->frame().maxY() + 10, size.width - 20, descHeight));
  line_->setFrame(ui::Rect::make(0, size.height - 0.5, size.width, 0.5));
  const ui::Size priceSize = discount_price->sizeThatFits({0, 0});
  discount_price->setFrame(
      ui::Rect::make(10, size.height - 0.5 - 10 - priceSize.height, priceSize.width, priceSize.height));
  const ui::Size listSize = price->sizeThatFits({0, 0});
  price->setFrame(ui::Rect::make(discount_price->frame().maxX() + 10,
                                 discount_price->frame().midY() - listSize.height / 2, listSize.width,
                                 listSize.height));
}
