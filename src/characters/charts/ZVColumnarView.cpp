#include "characters/charts/ZVColumnarView.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace {

double columnarNumber(const std::string& text) { return text.empty() ? 0 : std::strtod(text.c_str(), nullptr); }

}  // namespace

ZVColumnarView::ZVColumnarView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
}

double ZVColumnarView::barHeight(double winRate, double max) const {
  if (max <= 0) return 0;
  const double full = bounds().height() - bounds().width() - 20;
  return full * winRate / max;
}

void ZVColumnarView::createColumnarViewWithdict(const base::Json& dict, bool animation, const std::string& max) {
  const auto former = subviews();
  for (const auto& subview : former) subview->removeFromSuperview();
  const double width = bounds().width();
  const double height = bounds().height();
  const double foot = height - width - 20;

  headView = std::make_shared<ui::ImageView>(ui::Rect::make(0, height - width, width, width));
  headView->layer()->setCornerRadius(width / 2);
  headView->layer()->setBorderWidth(1);
  headView->layer()->setBorderColor(ui::Color::rgb255(94, 134, 166));
  headView->setClipsToBounds(true);
  headView->setBackgroundColor(ui::Color::white(232.0 / 255));
  const std::string img = GameCommon::fieldText(dict, "img");
  if (!img.empty()) UIImageViewNetImage::setImageWithURL(*headView, img);
  addSubview(headView);

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(-10, foot, width + 20, 20));
  nameLabel->setBackgroundColor(ui::Color::clear());
  nameLabel->setFont(ui::Font::systemFont(10));
  nameLabel->setTextColor(ui::Color::white(120.0 / 255));
  nameLabel->setTextAlignment(ui::TextAlignment::Center);
  const std::string name = GameCommon::fieldText(dict, "name");
  nameLabel->setText(name.empty() ? GameCommon::fieldText(dict, "rank") : name);
  addSubview(nameLabel);

  const double target = barHeight(columnarNumber(GameCommon::fieldText(dict, "winRate")), columnarNumber(max));
  const double barWidth = width / 2;
  ColumnarViewView = std::make_shared<ui::View>(ui::Rect::make((width - barWidth) / 2, foot, barWidth, 0));
  ColumnarViewView->setBackgroundColor(ui::Color::rgb255(94, 134, 166));
  addSubview(ColumnarViewView);
  const ui::Rect grown = ui::Rect::make((width - barWidth) / 2, foot - target, barWidth, target);
  if (!animation) {
    ColumnarViewView->setFrame(grown);
    return;
  }
  auto bar = ColumnarViewView;
  ui::View::animate(kGrowDuration, [bar, grown] { bar->setFrame(grown); });
}
