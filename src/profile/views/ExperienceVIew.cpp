/*
 * Places a reward amount and its unit as a pair inside a centred panel, above a button that passes
 * the tap to a delegate. The amount's width varies with its text, so a change of text has to be
 * followed by a new layout, which setExperience does in one call.
 */
#include "profile/views/ExperienceVIew.h"

#include "app/NSStringStringFrame.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {

// Leaves 45 of the panel's 280 points, exactly the unit label's width, so the unit stays inside
// the panel for any number up to 235 wide.
constexpr double kExperienceNumberSpan = 235;
constexpr double kExperienceNumberTop = 30;

std::shared_ptr<ui::Label> experienceLine(const ui::Rect& frame, const ui::Font& font, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  label->setNumberOfLines(1);
  return label;
}

}  // namespace

ExperienceVIew::ExperienceVIew(const ui::Rect& frame) : BaseDialogView(frame) {
  const auto& panel = m_shareView();
  panel->setFrame(ui::Rect::make((frame.width() - 280) / 2, (frame.height() - 167) / 2, 280, 167));

  titleLable = experienceLine(ui::Rect::make(10, 10, 260, 15), ui::Font::boldSystemFont(12), ui::Color::rgb255(153, 153, 153));
  titleLable->setTextAlignment(ui::TextAlignment::Center);
  titleLable->setText("每日登陆Zorvi，都可以获得经验奖励哟");
  panel->addSubview(titleLable);

  const ui::Color green = ui::Color::rgb255(139, 212, 106);
  // Created without a size; setDDD measures the text and sets the real frame, so it must run after
  // the text is set.
  experienceCount = experienceLine(ui::Rect::make(0, kExperienceNumberTop, 0, 0), ui::Font::boldSystemFont(60), green);
  experienceCount->setText("+20");
  panel->addSubview(experienceCount);
  contentLable = experienceLine(ui::Rect::make(0, 0, 45, 20), ui::Font::boldSystemFont(15), green);
  contentLable->setText("经验值");
  panel->addSubview(contentLable);
  setDDD();

  sendBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(44, 115, 191, 37));
  sendBtn->setBackgroundImage(ui::Image::named("lingqu_normal"), ui::ControlState::Normal);
  sendBtn->setBackgroundImage(ui::Image::named("lingqu_click"), ui::ControlState::Highlighted);
  // Captures a plain pointer: an owning one would make a cycle, since this view owns the button.
  sendBtn->addTarget([this](ui::Control&) { pickReward(); }, ui::ControlEvents::TouchUpInside);
  panel->addSubview(sendBtn);
}

ExperienceVIew::~ExperienceVIew() = default;

void ExperienceVIew::setDDD() {
  // The font must match the label's own, or the measured frame won't fit the drawn digits.
  const ui::Size size = NSStringStringFrame::boundingRectWithSize(experienceCount->text(), {200, 100},
                                                                  ui::Font::boldSystemFont(60));
  experienceCount->setFrame(ui::Rect::make((kExperienceNumberSpan - size.width) / 2, kExperienceNumberTop, size.width,
                                           size.height));
  const ui::Rect number = experienceCount->frame();
  // For a number measured 115 by 72, the left edge is 60 and the unit starts at 175. Its top is 30
  // + 72 - 30 = 72, so it ends at 92, ten points above the bottom of the number's frame.
  contentLable->setFrame(ui::Rect::make(number.minX() + size.width, number.minY() + size.height - 30, 45, 20));
}

void ExperienceVIew::setExperience(const std::string& experience) {
  experienceCount->setText("+" + experience);
  setDDD();
}

void ExperienceVIew::pickReward() {
  // Without a delegate the tap does nothing; the pop-up doesn't close itself here.
  if (delegate_) delegate_->userPickReward(*this);
}
