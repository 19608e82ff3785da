/*
 * Stacks a picture band, a description and an optional details row, and works out how high the
 * stack is. setTopViewInfo with a topic drives it: it fills picture and text, shows or hides the
 * details row, lets reset() measure the text and place the parts below it, then sizes the white
 * panel. Until then the panel's frames from the constructor are provisional. A picture that loads
 * later changes just the image view, so the returned height does not depend on it.
 */
#include "feed/topic/TopicTopView.h"

#include <cmath>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

ui::Color topicTopDivider() { return ui::Color::rgb255(225, 225, 225, 0.8); }

}  // namespace

TopicTopView::TopicTopView(const ui::Rect& frame) : ui::View(frame) {
  const double Ws = ui::Screen::main().size().width;
  const double W = frame.width();
  band_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, Ws, kBandHeight));
  band_->setBackgroundColor(ui::Color::rgb255(244, 244, 244));
  band_->setUserInteractionEnabled(true);
  addSubview(band_);
  // Centred in the band, with (178 - 100) / 2 = 39 above it.
  topImageView = std::make_shared<ui::ImageView>(ui::Rect::make((Ws - 320) / 2, 39, 320, 100));
  topImageView->setImage(ui::Image::named(kPlaceholder));
  band_->addSubview(topImageView);
  bgView = std::make_shared<ui::View>(ui::Rect::make(0, 100, W, 50));
  bgView->setBackgroundColor(ui::Color::whiteColor());
  addSubview(bgView);
  topTextContent = std::make_shared<ui::Label>(ui::Rect::make(10, 0, W - 20, 50));
  topTextContent->setBackgroundColor(ui::Color::clear());
  topTextContent->setTextAlignment(ui::TextAlignment::Center);
  topTextContent->setFont(ui::Font::systemFont(12));
  topTextContent->setNumberOfLines(0);
  bgView->addSubview(topTextContent);
  detailView = std::make_shared<ui::View>(ui::Rect::make(0, 10, W, 25));
  detailView->setHidden(true);
  bgView->addSubview(detailView);
  const double w = NSStringStringFrame::boundingRectWithSize(kDetailsText, ui::Size{300, 20}, ui::Font::boldSystemFont(12)).width;
  // Moved 8 left of centre to make room for the arrow, which takes a gap of 2 and a width of 8.
  // With W 375 and w 48 the text spans 155.5 to 203.5 and the arrow 205.5 to 213.5.
  auto details = std::make_shared<ui::Label>(ui::Rect::make((W - w) / 2 - 8, 2, w, 20));
  details->setBackgroundColor(ui::Color::clear());
  details->setTextAlignment(ui::TextAlignment::Center);
  details->setFont(ui::Font::systemFont(12));
  details->setTextColor(ui::Color::rgb255(153, 153, 153));
  details->setNumberOfLines(1);
  details->setText(kDetailsText);
  detailView->addSubview(details);
  rightImg = std::make_shared<ui::ImageView>(ui::Rect::make(details->frame().maxX() + 2, 8, 8, 8));
  rightImg->setImage(ui::Image::named("right_image"));
  rightImg->setBackgroundColor(ui::Color::clear());
  detailView->addSubview(rightImg);
  auto rowLine = std::make_shared<ui::View>(ui::Rect::make(0, 24.5, W, 0.5));
  rowLine->setBackgroundColor(topicTopDivider());
  detailView->addSubview(rowLine);
  linwView2 = std::make_shared<ui::View>(ui::Rect::make(0, 150, W, 0.5));
  linwView2->setBackgroundColor(topicTopDivider());
  bgView->addSubview(linwView2);
  tap_ = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { viewTapped(); });
  addGestureRecognizer(tap_);
}

void TopicTopView::viewTapped() {
  if (topicTopViewDeletage_) topicTopViewDeletage_->onClickTopView(*this);
}

void TopicTopView::showPlaceholder() {
  const double Ws = ui::Screen::main().size().width;
  // A loaded picture fills the whole band, so going back to the placeholder has to restore the
  // frame as well as the image.
  topImageView->setFrame(ui::Rect::make((Ws - 320) / 2, 39, 320, 100));
  topImageView->setImage(ui::Image::named(kPlaceholder));
}

void TopicTopView::setTopViewInfo(const std::string& img, const std::string& text) {
  if (GameCommon::isEmtity(img)) {
    showPlaceholder();
  } else {
    const double Ws = ui::Screen::main().size().width;
    // shared_from_this needs the view to be held by a shared_ptr already, so this cannot run from
    // the constructor. The weak reference lets the view go while a picture is still loading; the
    // callback then does nothing.
    const std::weak_ptr<TopicTopView> weak = std::static_pointer_cast<TopicTopView>(shared_from_this());
    // Asks for twice the band's size in points: on a screen 375 wide that is 750 by 356.
    UIImageViewNetImage::setImageWithURL(
        *topImageView, ImageService::getImageUrl(base::Json(img), static_cast<int64_t>(Ws * 2), 356),
        ui::Image::named(kPlaceholder),
        [weak, Ws](const std::shared_ptr<ui::Image>& image, std::optional<int64_t>, UIImageViewNetImage::CacheType,
                   const std::string&) {
          auto self = weak.lock();
          if (!self) return;
          if (image) {
            self->topImageView->setFrame(ui::Rect::make(0, 0, Ws, kBandHeight));
            self->topImageView->setImage(image);
          } else {
            self->showPlaceholder();
          }
        });
  }
  topTextContent->setText(GameCommon::isEmtity(text) ? std::string() : text);
}

double TopicTopView::setTopViewInfo(const base::Json* topic) {
  if (!topic) return kEmptyHeight;
  setTopViewInfo(GameCommon::fieldText(*topic, "img"), GameCommon::fieldText(*topic, "description"));
  const bool details = !GameCommon::isEmtity(GameCommon::fieldText(*topic, "messageId")) ||
                       !GameCommon::isEmtity(GameCommon::fieldText(*topic, "href")) ||
                       !GameCommon::isEmtity(GameCommon::fieldText(*topic, "urlLink"));
  detailView->setHidden(!details);
  reset();
  // Read after reset(), which has just given the label its new frame. A text 30 high makes the
  // label 50; with details the panel is 75 and the answer 178 + 75 + 7.5 = 260.5, without them
  // 235.5.
  const double panel = topTextContent->frame().maxY() + (details ? detailView->frame().height() : 0);
  bgView->setFrame(ui::Rect::make(0, kBandHeight, frame().width(), panel));
  return static_cast<double>(static_cast<float>(kBandHeight + panel + 7.5));
}

void TopicTopView::reset() {
  const double width = frame().width();
  // Uses the label's own width and font, so the measured wrapping matches the drawn one.
  const double h = NSStringStringFrame::boundingRectWithSize(topTextContent->text(), ui::Size{width - 20, 1e7},
                                                             ui::Font::systemFont(12))
                       .height;
  // Each frame starts from the one before, so the order counts. The panel around them is sized by
  // setTopViewInfo, not here.
  topTextContent->setFrame(ui::Rect::make(10, 0, width - 20, h + 20));
  linwView2->setFrame(ui::Rect::make(0, topTextContent->frame().maxY(), width, 0.5));
  detailView->setFrame(ui::Rect::make(0, linwView2->frame().maxY(), width, 25));
}
