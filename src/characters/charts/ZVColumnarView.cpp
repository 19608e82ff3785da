/*
 * Draws one hero column in two stages. The constructor places the parts around a bar of no height
 * at the foot, and createColumnarViewWithdict then animates them to the places that follow from
 * the win rate. barHeight supplies the one measure from which the other positions are derived.
 */
#include "characters/charts/ZVColumnarView.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace {

const ui::Color kColumnOrdinary = ui::Color::rgb255(171, 198, 224);
const ui::Color kColumnBest = ui::Color::rgb255(138, 198, 138);

float floatOf(const std::string& text) { return static_cast<float>(base::doubleValue(text)); }

}  // namespace

ZVColumnarView::ZVColumnarView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  const double w = frame.width();
  const double H = frame.height();
  ColumnarViewView = std::make_shared<ui::View>(ui::Rect::make(5, H, w - 10, 0));
  addSubview(ColumnarViewView);
  jianView = std::make_shared<ui::ImageView>(ui::Rect::make((w - 6) / 2, H - 15, 6, 3));
  jianView->setImage(ui::Image::named("triangle"));
  addSubview(jianView);
  // Half the width as corner radius, together with the clipping below, makes the square portrait
  // round.
  headView = std::make_shared<ui::ImageView>(ui::Rect::make(0, jianView->frame().y() - 5 - w, w, w));
  layer = headView->layer();
  layer->setBorderWidth(2);
  layer->setBorderColor(kColumnOrdinary);
  layer->setCornerRadius(w / 2);
  headView->setClipsToBounds(true);
  addSubview(headView);
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(-5, headView->frame().y() - w, w + 10, 12));
  nameLabel->setTextColor(kColumnOrdinary);
  nameLabel->setFont(ui::Font::systemFont(12));
  nameLabel->setTextAlignment(ui::TextAlignment::Center);
  nameLabel->setBackgroundColor(ui::Color::clear());
  addSubview(nameLabel);
}

double ZVColumnarView::barHeight(double winRate, double max) const {
  // Written as a negation so that a NaN maximum also gives 0. With a frame 40 wide and 150 high
  // the full bar is 90, and a rate of 0.45 against 0.6 gives 67.5.
  if (!(max > 0)) return 0;
  return (bounds().height() - bounds().width() - 20) * winRate / max;
}

void ZVColumnarView::createColumnarViewWithdict(const base::Json& dict, bool animation, const std::string& max) {
  if (!animation) return;
  const double w = bounds().width();
  const double H = bounds().height();
  const float winRate = floatOf(GameCommon::fieldText(dict, "winRate"));
  const float highest = floatOf(max);
  const double h = barHeight(winRate, highest);
  // The best column is found by comparing five decimals, so tiny differences do not matter and
  // heroes tied for the highest rate all turn green.
  const bool best = fmt::format("{:.5f}", winRate) == fmt::format("{:.5f}", highest);
  const std::string img = GameCommon::fieldText(dict, "img");
  const std::string rank = GameCommon::fieldText(dict, "rank");
  // The animation holds a shared pointer, which keeps the column alive while the block is held.
  // The view must therefore already be owned by a shared_ptr, so this cannot be called from the
  // constructor.
  auto self = std::static_pointer_cast<ZVColumnarView>(shared_from_this());
  ui::View::animate(kGrowDuration, [self, w, H, h, best, img, rank] {
    self->ColumnarViewView->setFrame(ui::Rect::make(5, H - h, w - 10, h));
    if (best) {
      self->ColumnarViewView->setBackgroundColor(kColumnBest);
      self->layer->setBorderColor(kColumnBest);
      self->nameLabel->setTextColor(kColumnBest);
      self->jianView->setImage(ui::Image::named("triangle2"));
    } else {
      self->ColumnarViewView->setBackgroundColor(kColumnOrdinary);
    }
    // Each part is placed from the one before, so the order matters: pointer, portrait, name. With
    // width 40, height 150 and a bar of 67.5 they land at 72.5, 30.5 and 10.5.
    self->jianView->setFrame(ui::Rect::make((w - 6) / 2, H - h - 10, 6, 3));
    self->headView->setFrame(ui::Rect::make(0, self->jianView->frame().y() - 2 - w, w, w));
    UIImageViewNetImage::setImageWithURL(*self->headView, img);
    self->nameLabel->setFrame(ui::Rect::make(-5, self->headView->frame().y() - w / 2, w + 10, 12));
    self->nameLabel->setText(rank);
  });
}
