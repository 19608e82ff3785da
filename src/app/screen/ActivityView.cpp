/*
 * Keeps one shared pop-up behind a mutex, builds its views once and lays them out again for each
 * activity. showActivityView() attaches the view to a window and starts its animations, then
 * setActivityInfo() fills and places the card, which needs the window's size already set. The
 * action button, the close button and the back key all end in closeAction(), which detaches the
 * view and clears the shared pointer.
 */
#include "app/screen/ActivityView.h"

#include <mutex>

#include "app/screen/ActivityViewDelegate.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/KeyframeAnimation.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TimingFunction.h"
#include "ui/Window.h"

namespace {

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<ActivityView>& sharedView() {
  static std::shared_ptr<ActivityView> view;
  return view;
}

// The design is drawn for a 375 × 667 screen and scales with the main screen.
double scaledWidth(double points) { return ui::Screen::main().size().width * points / 375; }
double scaledHeight(double points) { return ui::Screen::main().size().height * points / 667; }

ui::Color dimColor() { return ui::Color::rgb(0, 0, 0, 0.5); }

}  // namespace

std::shared_ptr<ActivityView> ActivityView::suspendedActivityView() {
  std::lock_guard lock(sharedMutex());
  auto& view = sharedView();
  // The frame starts empty, since the size is only known once showActivityView() finds a window.
  // Key is private to the class, so code outside cannot name it, while make_shared can still reach
  // the public constructor.
  if (!view) view = std::make_shared<ActivityView>(Key{}, ui::Rect{});
  return view;
}

void ActivityView::resetForTesting() {
  std::shared_ptr<ActivityView> view;
  {
    // The pointer is swapped out under the lock and the view removed after it is released, so
    // neither the removal nor the view's destruction runs with the mutex held.
    std::lock_guard lock(sharedMutex());
    view.swap(sharedView());
  }
  if (view) view->removeFromSuperview();
}

ActivityView::ActivityView(Key, const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  const double cardWidth = scaledWidth(280);

  bgView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, cardWidth, scaledHeight(376)));
  bgView_->setBackgroundColor(ui::Color::whiteColor());
  bgView_->layer()->setCornerRadius(kCardCornerRadius);
  bgView_->setClipsToBounds(true);
  addSubview(bgView_);

  imageV_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, cardWidth, scaledHeight(250)));
  imageV_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageV_->setClipsToBounds(true);
  bgView_->addSubview(imageV_);

  // The height starts at 0 and is set from the measured text in setActivityInfo(); the position
  // and width set here stay.
  label_ = std::make_shared<ui::Label>(ui::Rect::make(16, scaledWidth(250) + 24, cardWidth - 32, 0));
  label_->setFont(ui::Font::systemFont(scaledWidth(18)));
  label_->setTextColor(ui::Color::black());
  label_->setNumberOfLines(0);
  bgView_->addSubview(label_);

  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button_->setBackgroundColor(ui::Color::clear());
  button_->setImage(ui::Image::named("activity_button"), ui::ControlState::Normal);
  // The handler takes the bare pointer: shared_from_this() cannot be used in a constructor, and a
  // shared pointer kept by the button would tie view and button in a cycle.
  button_->addTarget([this](ui::Control& sender) { buttonAction(&sender); }, ui::ControlEvents::TouchUpInside);
  bgView_->addSubview(button_);

  closeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  closeButton_->setBackgroundColor(ui::Color::clear());
  closeButton_->setImage(ui::Image::named("activity_close_normal"), ui::ControlState::Normal);
  closeButton_->setImage(ui::Image::named("activity_close_click"), ui::ControlState::Highlighted);
  closeButton_->addTarget([this](ui::Control& sender) { closeAction(&sender); },
                          ui::ControlEvents::TouchUpInside);
  // Added to the pop-up and not to the card: the button straddles the card's corner, and the card
  // clips what lies outside its bounds.
  addSubview(closeButton_);
}

void ActivityView::showActivityView(const base::Json& activityInfo) {
  ui::Window* window = ui::Window::keyWindow();
  if (!window) {
    const auto windows = ui::Window::windows();
    window = windows.empty() ? nullptr : windows.front();
  }
  // A pop-up already in this window is only refilled, without a second pop or dimming.
  if (window && superview() != window) {
    // The frame has to be set before setActivityInfo(), which centres the card in these bounds.
    setFrame(window->bounds());
    window->addSubview(shared_from_this());
    showAlertAction();
    setBackgroundColor(ui::Color::clear());
    ui::View::animate(kDimDuration, [this] { setBackgroundColor(dimColor()); });
  }
  setActivityInfo(activityInfo);
}

void ActivityView::setActivityInfo(const base::Json& activityInfo) {
  // Anything but an object becomes an empty one, so the field lookups below and the delegate get
  // an object.
  activityInfo_ = activityInfo.is_object() ? activityInfo : base::Json::object();
  UIImageViewNetImage::setImageWithURL(*imageV_, ImageService::getImageUrl4(GameCommon::fieldText(activityInfo_, "img")));

  const double cardWidth = bgView_->frame().size.width;
  label_->setText(GameCommon::fieldText(activityInfo_, "msg"));
  // The text is measured at the label's own width, card width less 32, with a height limit large
  // enough not to cut it.
  const double textHeight =
      NSStringStringFrame::boundingRectWithSize(label_->text(), {cardWidth - 32, 100000}, label_->font()).height;
  ui::Rect textFrame = label_->frame();
  textFrame.size.height = textHeight;
  label_->setFrame(textFrame);

  ui::Rect card = bgView_->frame();
  // On a 375 × 667 screen with text 40 high, the label runs from 274 to 314, the button from 338
  // to 383, and the card is 407 high, which leaves 24 under the button.
  card.size.height = textHeight + scaledWidth(367);
  bgView_->setFrame(card);

  const double buttonWidth = scaledWidth(250);
  button_->setFrame(ui::Rect::make((cardWidth - buttonWidth) / 2, textFrame.maxY() + 24, buttonWidth,
                                   scaledHeight(45)));

  // Centring follows the new height, and the close button follows the centring. In a 375 × 667
  // window a 280 × 407 card lands at (47.5, 130), so the 36-point close button starts at (309.5,
  // 112), its centre on the card's top right corner.
  bgView_->setCenter({bounds().size.width / 2, bounds().size.height / 2});
  const ui::Rect placed = bgView_->frame();
  const double side = scaledWidth(36);
  closeButton_->setFrame(ui::Rect::make(placed.maxX() - side / 2, placed.y() - side / 2, side, side));
}

void ActivityView::showAlertAction() {
  auto animation = ui::KeyframeAnimation::create("transform");
  animation->setDuration(kPopDuration);
  animation->setValues({ui::AffineTransform::scale(0.01, 0.01), ui::AffineTransform::scale(1.1, 1.1),
                        ui::AffineTransform::scale(0.9, 0.9), ui::AffineTransform::identity()});
  // One time for each of the four scales, as fractions of the duration: 0.08, 0.2, 0.3 and 0.4 s.
  // The three curves below cover the gaps between them.
  animation->setKeyTimes({0.2, 0.5, 0.75, 1.0});
  animation->setTimingFunctions({ui::TimingFunction::easeInEaseOut(), ui::TimingFunction::easeInEaseOut(),
                                 ui::TimingFunction::easeInEaseOut()});
  bgView_->layer()->addAnimation(animation, "");
}

void ActivityView::buttonAction(ui::Control* sender) {
  // The pop-up may be dropped while the delegate works; keep it until it has closed.
  auto self = std::static_pointer_cast<ActivityView>(shared_from_this());
  // A copy, because the delegate could refill this pop-up while it works and so replace
  // activityInfo_ under the reference it was given.
  const base::Json info = activityInfo_;
  if (delegate) delegate->onClickButtonAction(*this, info);
  closeAction(sender);
}

bool ActivityView::dismissForBackKey() {
  closeAction(closeButton_.get());
  return true;
}

void ActivityView::closeAction(ui::Control*) {
  // Leaving the window and clearing the shared pointer may drop the last owners. Since self is
  // declared before the lock, it is released after the mutex is unlocked.
  auto self = std::static_pointer_cast<ActivityView>(shared_from_this());
  ui::View::animate(kDimDuration, [this] { setBackgroundColor(ui::Color::clear()); });
  removeFromSuperview();
  std::lock_guard lock(sharedMutex());
  // The shared pointer is cleared only if it still holds this view, so closing an older pop-up, or
  // closing twice, does not drop a newer one.
  if (sharedView() == self) sharedView().reset();
}
