/*
 * Builds the whole row once in the constructor and later only adjusts it, since table cells are
 * reused. The icon, labels, line and crown hang on backGroundView_, so moving or masking that view
 * affects all of them. Panel width and rounded corners are separate calls after construction, and
 * the medal images stay hidden until setMoreSmallIcon gets a row from 0 to 2.
 */
#include "accounts/ChannelSortedCell.h"

#include <array>

#include "ui/DrawingTypes.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Path.h"
#include "ui/Screen.h"
#include "ui/ShapeLayer.h"

ChannelSortedCell::ChannelSortedCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::clear());
  const double width = ui::Screen::main().size().width;
  backGroundView_ = std::make_shared<ui::View>(ui::Rect::make(15, 0, width - 30, kRowHeight));
  backGroundView_->setBackgroundColor(ui::Color::whiteColor());
  contentView()->addSubview(backGroundView_);
  const double panel = backGroundView_->frame().size.width;

  iChannelIconImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  iChannelIconImg_->layer()->setCornerRadius(5);
  iChannelIconImg_->setClipsToBounds(true);
  backGroundView_->addSubview(iChannelIconImg_);

  iBigTitleLab_ = std::make_shared<ui::Label>(ui::Rect::make(60, 13, panel - 64, 15));
  iBigTitleLab_->setFont(ui::Font::systemFont(15));
  iBigTitleLab_->setTextColor(ui::Color::black());
  backGroundView_->addSubview(iBigTitleLab_);

  iSmallTitleLab_ = std::make_shared<ui::Label>(ui::Rect::make(60, 35, panel - 64, 12));
  iSmallTitleLab_->setFont(ui::Font::systemFont(12));
  iSmallTitleLab_->setTextColor(ui::Color::rgb(0.6, 0.6, 0.6));
  backGroundView_->addSubview(iSmallTitleLab_);

  line_ = std::make_shared<ui::View>(ui::Rect::make(0, kRowHeight, panel, 0.5));
  line_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  backGroundView_->addSubview(line_);

  // As a child of the icon, the frame is clipped to the icon's rounded corners; the crown hangs on
  // the panel instead, so the icon does not cut it.
  iBorder_ = std::make_shared<ui::ImageView>(ui::Rect::make(-0.5, -0.5, 41.5, 41.5));
  iChannelIconImg_->addSubview(iBorder_);
  iSmallIconImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(8, 0, 20.5, 20.5));
  backGroundView_->addSubview(iSmallIconImg_);
  checkMoreIcon(false);
}

// The line keeps its old centre, so it needs 30 more than the screen width. On a 320 wide screen
// that centre is 145, half of the 290 panel; a width of 350 then runs from -30 to 320 and reaches
// the right edge.
void ChannelSortedCell::setSizeToNormal() {
  const double width = ui::Screen::main().size().width;
  backGroundView_->setFrame(ui::Rect::make(0, 0, width, kRowHeight));
  const ui::Point center = line_->center();
  line_->setBounds(ui::Rect::make(0, 0, width + 30, 0.5));
  line_->setCenter(center);
}

// The mask is cut from the bounds at the time of the call, so a later change of the panel's size
// needs a new call.
void ChannelSortedCell::setTopCorner() {
  auto mask = ui::ShapeLayer::create();
  mask->setPath(ui::Path::roundedRect(backGroundView_->bounds(), ui::RectCornerTopLeft | ui::RectCornerTopRight,
                                      {8, 8}));
  backGroundView_->layer()->setMask(mask);
}

// Has to run again for a reused cell: for a row outside 0 to 2 it hides the images a former row
// may have left.
void ChannelSortedCell::setMoreSmallIcon(int32_t row) {
  struct Medal {
    const char* frame;
    const char* crown;
  };
  static constexpr std::array<Medal, 3> kMedals = {
      Medal{"jinkuang", "huangguan"}, Medal{"yinkuang", "yinguan"}, Medal{"tongkuang", "tongguan"}};
  if (row < 0 || row >= static_cast<int32_t>(kMedals.size())) {
    checkMoreIcon(false);
    return;
  }
  iBorder_->setImage(ui::Image::named(kMedals[static_cast<size_t>(row)].frame));
  iSmallIconImg_->setImage(ui::Image::named(kMedals[static_cast<size_t>(row)].crown));
  checkMoreIcon(true);
}

void ChannelSortedCell::checkMoreIcon(bool show) {
  iBorder_->setHidden(!show);
  iSmallIconImg_->setHidden(!show);
}
