/*
 * Shows a centred reward box over a dimmed backdrop and reports when its button is tapped. The
 * view is built hidden; showSelf reveals it with the pop-in, and a tap hides and detaches it
 * before the delegate is told. hideAlertAction is the animated way out: its animation's end
 * reaches animationDidStop, which takes the view down. Whenever the amount changes, setDDD
 * measures it again so that the caption stays beside it.
 */
#include "profile/levels/UserExperienceView.h"

#include "app/NSStringStringFrame.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/KeyframeAnimation.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace {

// The box's width of 280 less the caption's 45. Centring the number alone in this span centres
// number and caption together in the box.
constexpr double kUserExperienceSpan = 235;
constexpr double kUserExperienceTop = 35;
constexpr double kUserExperienceAnimation = 0.4;

// Hands the end of the pop-out to the view without keeping it alive.
class UserExperiencePopOut : public ui::AnimationDelegate {
 public:
  explicit UserExperiencePopOut(std::weak_ptr<ui::View> view) : view_(std::move(view)) {}
  void animationDidStop(const std::shared_ptr<ui::Animation>&, bool finished) override {
    // Once the view is gone the lock fails and the end of the animation is dropped. The cast holds
    // because hideAlertAction passes in only its own view, and the locked pointer keeps that view
    // alive while it detaches itself.
    if (auto view = view_.lock()) static_cast<UserExperienceView&>(*view).animationDidStop(finished);
  }

 private:
  std::weak_ptr<ui::View> view_;
};

std::vector<ui::TimingFunction> userExperienceTimings() {
  return {ui::TimingFunction::easeInEaseOut(), ui::TimingFunction::easeInEaseOut(),
          ui::TimingFunction::easeInEaseOut()};
}

std::shared_ptr<ui::Label> userExperienceLine(const ui::Rect& frame, const ui::Font& font, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  label->setNumberOfLines(1);
  return label;
}

}  // namespace

UserExperienceView::UserExperienceView(const ui::Rect& frame) : ui::View(frame) {
  m_shareViewBg = std::make_shared<ui::View>(frame);
  m_shareViewBg->setBackgroundColor(ui::Color::black());
  // The backdrop is a sibling of the box, not its parent, so its half opacity does not carry over
  // to the box.
  m_shareViewBg->setAlpha(0.5);
  addSubview(m_shareViewBg);

  m_shareView = std::make_shared<ui::View>(ui::Rect::make((frame.width() - 280) / 2, (frame.height() - 177) / 2, 280, 177));
  m_shareView->setBackgroundColor(ui::Color::whiteColor());
  m_shareView->layer()->setCornerRadius(3);
  m_shareView->setClipsToBounds(true);
  m_shareView->setAlpha(1);
  addSubview(m_shareView);

  titleLable = userExperienceLine(ui::Rect::make(10, 10, 260, 15), ui::Font::boldSystemFont(12),
                                  ui::Color::rgb255(153, 153, 153));
  titleLable->setTextAlignment(ui::TextAlignment::Center);
  titleLable->setText("每日登陆Zorvi，都可以获得经验奖励哟");
  m_shareView->addSubview(titleLable);
  const ui::Color green = ui::Color::rgb255(139, 212, 106);
  // The empty size lasts only until setDDD runs below.
  experienceCount = userExperienceLine(ui::Rect::make(0, kUserExperienceTop, 0, 0), ui::Font::boldSystemFont(60), green);
  experienceCount->setText("+20");
  m_shareView->addSubview(experienceCount);
  contentLable = userExperienceLine(ui::Rect::make(0, 0, 45, 20), ui::Font::boldSystemFont(15), green);
  contentLable->setText("经验值");
  m_shareView->addSubview(contentLable);
  // Needs both labels to exist and the number's text to be set, since the layout follows from the
  // measured text.
  setDDD();

  sendBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(15, 125, 255, 42));
  sendBtn->setBackgroundImage(ui::Image::named("lingqu_normal"), ui::ControlState::Normal);
  sendBtn->setBackgroundImage(ui::Image::named("lingqu_click"), ui::ControlState::Highlighted);
  // The view holds the button and the button holds this handler, so capturing a shared pointer
  // here would form a cycle.
  sendBtn->addTarget([this](ui::Control&) { pickReward(); }, ui::ControlEvents::TouchUpInside);
  m_shareView->addSubview(sendBtn);
  setHidden(true);
}

void UserExperienceView::setDDD() {
  // The font must match the one given to experienceCount, or the measured size would not fit the
  // drawn text.
  const ui::Size size = NSStringStringFrame::boundingRectWithSize(experienceCount->text(), {200, 100},
                                                                  ui::Font::boldSystemFont(60));
  // A text measured at 100 by 72 gets x = (235 - 100) / 2 = 67.5. The caption then starts at 167.5
  // and at y = 35 + 72 - 30 = 77, so it ends 10 above the number's lower edge.
  experienceCount->setFrame(ui::Rect::make((kUserExperienceSpan - size.width) / 2, kUserExperienceTop, size.width,
                                           size.height));
  const ui::Rect number = experienceCount->frame();
  contentLable->setFrame(ui::Rect::make(number.minX() + size.width, number.minY() + size.height - 30, 45, 20));
}

void UserExperienceView::setExperience(const std::string& experience) {
  experienceCount->setText(experience);
  setDDD();
}

// Only unhides and animates. As hideSelf also detaches the view, the caller has to add it to a
// superview again before a second show.
void UserExperienceView::showSelf() {
  setHidden(false);
  showAlertAction();
}

void UserExperienceView::hideSelf() {
  setHidden(true);
  removeFromSuperview();
}

void UserExperienceView::pickReward() {
  sendBtn->setEnabled(false);
  // The delegate may drop the view.
  auto keepAlive = shared_from_this();
  hideSelf();
  if (!experienceViewDelegate) return;
  // Enabled again before the delegate runs, so a delegate that puts the view back gets a working
  // button.
  sendBtn->setEnabled(true);
  experienceViewDelegate->userPickReward(*this);
}

void UserExperienceView::showAlertAction() {
  auto animation = ui::KeyframeAnimation::create("transform");
  animation->setDuration(kUserExperienceAnimation);
  // The box grows past its size, dips below it and settles. With a duration of 0.4 the steps fall
  // at 0.08, 0.2, 0.3 and 0.4 seconds.
  animation->setValues({ui::AffineTransform::scale(0.01, 0.01), ui::AffineTransform::scale(1.1, 1.1),
                        ui::AffineTransform::scale(0.9, 0.9), ui::AffineTransform::identity()});
  animation->setKeyTimes({0.2, 0.5, 0.75, 1.0});
  animation->setTimingFunctions(userExperienceTimings());
  m_shareView->layer()->addAnimation(animation, "");
}

void UserExperienceView::hideAlertAction() {
  auto animation = ui::KeyframeAnimation::create("transform");
  animation->setDuration(kUserExperienceAnimation);
  animation->setValues(
      {ui::AffineTransform::scale(1.1, 1.1), ui::AffineTransform::scale(1, 1), ui::AffineTransform::scale(0, 0)});
  animation->setKeyTimes({0.2, 0.5, 0.75});
  animation->setTimingFunctions(userExperienceTimings());
  // shared_from_this needs a view already owned by a shared pointer, so this cannot be called from
  // the constructor.
  animation->setDelegate(std::make_shared<UserExperiencePopOut>(shared_from_this()));
  m_shareView->layer()->addAnimation(animation, "");
}

// The flag is ignored: a pop-out that was cut short closes the view just as a completed one does.
void UserExperienceView::animationDidStop(bool) {
  m_shareView->removeFromSuperview();
  hideSelf();
}
