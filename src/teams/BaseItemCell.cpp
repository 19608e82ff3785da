/*
 * Builds a list row whose sizes grow with the screen width, then places its parts whenever the
 * cell is laid out. The constructor sets fonts, colours and the sizes that never change;
 * layoutSubviews does the positions, because two of them depend on how wide the current texts are.
 * The texts therefore have to be in place before the layout pass that is to fit them.
 */
#include "teams/BaseItemCell.h"

#include <algorithm>
#include <limits>

#include "teams/TeamUserHeadView.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

// Sizes are given for a screen 375 points wide; at 414 the factor is 1.104, so a 40-point head
// becomes 44.16.
double baseItemCellScale() { return ui::Screen::main().bounds().width() / 375; }

std::shared_ptr<ui::Label> baseItemCellLabel(double size, ui::Color color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(size * baseItemCellScale()));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

BaseItemCell::BaseItemCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double k = baseItemCellScale();
  setBackgroundColor(ui::Color::whiteColor());
  contentView()->setBackgroundColor(ui::Color::whiteColor());
  headViews_ = std::make_shared<TeamUserHeadView>(ui::Rect::make(0, 0, 40 * k, 40 * k));
  contentView()->addSubview(headViews_);
  titleLabel_ = baseItemCellLabel(16, ui::Color::rgb255(51, 51, 51));
  contentView()->addSubview(titleLabel_);
  contentLabel_ = baseItemCellLabel(14, ui::Color::rgb255(102, 102, 102));
  contentView()->addSubview(contentLabel_);
  danLabel_ = baseItemCellLabel(14, ui::Color::rgb255(160, 160, 160));
  contentView()->addSubview(danLabel_);
  dianImageV_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 8 * k, 8 * k));
  dianImageV_->setBackgroundColor(ui::Color::rgb255(138, 227, 149));
  // Half the side of the square, which together with the clipping makes it a round dot.
  dianImageV_->layer()->setCornerRadius(4 * k);
  dianImageV_->setClipsToBounds(true);
  contentView()->addSubview(dianImageV_);
  zaixianLabel_ = baseItemCellLabel(10, ui::Color::rgb255(170, 170, 170));
  zaixianLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(zaixianLabel_);
  lineLabel2_ = std::make_shared<ui::View>();
  lineLabel2_->setBackgroundColor(ui::Color::rgb255(220, 220, 220));
  contentView()->addSubview(lineLabel2_);
  rankImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 30, 30));
  // This class never changes the flag again, so whoever fills a reused row has to set it both
  // ways.
  rankImage_->setHidden(true);
  contentView()->addSubview(rankImage_);
}

void BaseItemCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double k = baseItemCellScale();
  const double W = contentView()->bounds().width();
  const double H = contentView()->bounds().height();
  const double side = 40 * k;
  const double left = 15 * k;
  headViews_->setFrame(ui::Rect::make(left, (H - side) / 2, side, side));
  const double textX = left + side + 10 * k;
  // The text ends at W - 40, which leaves 10 points before the badge at W - 30; neither number is
  // scaled. At W = 375 and k = 1, textX is 65 and textW is 270.
  const double textW = std::max(0.0, W - textX - 40);
  titleLabel_->setFrame(ui::Rect::make(textX, H * 0.16, textW, 20 * k));
  // The tier follows straight after the type text. With k = 1 and a type 50 wide it starts at 65 +
  // 50 + 6 = 121 and gets 214; a type that fills the line leaves it 0, not a negative width.
  const double typeW =
      contentLabel_->sizeThatFits({textW, std::numeric_limits<double>::max()}).width;
  contentLabel_->setFrame(ui::Rect::make(textX, H * 0.16 + 24 * k, typeW, 18 * k));
  danLabel_->setFrame(
      ui::Rect::make(textX + typeW + 6 * k, H * 0.16 + 24 * k, std::max(0.0, textW - typeW - 6 * k), 18 * k));
  const double onlineW = 70 * k;
  zaixianLabel_->setFrame(ui::Rect::make(W - onlineW - 10 * k, H - 18 * k, onlineW, 14 * k));
  const double dot = 8 * k;
  // The online text is right-aligned, so the dot is placed from the measured text, not from the
  // label's left edge. With W = 375, k = 1 and a text 30 wide, the text starts at 335 and the dot
  // covers 323 to 331.
  const double textWidth =
      zaixianLabel_->sizeThatFits({onlineW, std::numeric_limits<double>::max()}).width;
  dianImageV_->setFrame(
      ui::Rect::make(W - 10 * k - textWidth - dot - 4 * k, H - 18 * k + (14 * k - dot) / 2, dot, dot));
  lineLabel2_->setFrame(ui::Rect::make(left + side, H - 0.5, W - left - side, 0.5));
  rankImage_->setFrame(ui::Rect::make(W - 30, 0, 30, 30));
}
