/*
 * Builds a full-width button whose arrow, rounded lower corners and pressed look are fixed at
 * construction, while its title and the title's style are set afterwards in one call.
 */
#include "accounts/ChannelEndCellView.h"

#include "app/GameCommon.h"
#include "ui/DrawingTypes.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Path.h"
#include "ui/ShapeLayer.h"

ChannelEndCellView::ChannelEndCellView(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  const double W = frame.size.width;
  const double H = frame.size.height;
  setBackgroundColor(ui::Color::whiteColor());
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 8, 12));
  // Centred 19 from the right, the 8 wide arrow ends 15 short of the edge: with W = 300 it spans
  // 277 to 285.
  arrow->setCenter({W - 19, H / 2});
  arrow->setImage(ui::Image::named("right_arrow"));
  addSubview(arrow);
  auto mask = ui::ShapeLayer::create();
  // The path is made from the initial size, so resizing the button later needs a new mask.
  mask->setPath(ui::Path::roundedRect(ui::Rect::make(0, 0, W, H), ui::RectCornerBottomLeft | ui::RectCornerBottomRight,
                                      {8, 8}));
  layer()->setMask(mask);
  setBackgroundImage(ui::Image::named("grayBackground"), ui::ControlState::Highlighted);
  setClipsToBounds(true);
}

void ChannelEndCellView::setTheTitle(const std::string& title) {
  setTitle(title, ui::ControlState::Normal);
  setTitleColor(GameCommon::colorWithHexString("#999"), ui::ControlState::Normal);
  titleLabel()->setFont(ui::Font::systemFont(12));
  setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  setTitleEdgeInsets({0, 10, 0, 0});
}
