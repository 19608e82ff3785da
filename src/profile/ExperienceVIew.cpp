#include "profile/ExperienceVIew.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

ExperienceVIew::ExperienceVIew(const ui::Rect& frame) : BaseDialogView(frame) {
  setBackgroundColor(ui::Color::black().withAlpha(0.5));
  const double width = frame.width();
  experienceLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, frame.height() / 2 - 40, width, 40));
  experienceLabel_->setTextAlignment(ui::TextAlignment::Center);
  experienceLabel_->setFont(ui::Font::boldSystemFont(30));
  experienceLabel_->setTextColor(ui::Color::whiteColor());
  addSubview(experienceLabel_);
  pickButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect::make(width / 2 - 60, frame.height() / 2 + 10, 120, 40));
  pickButton_->setTitle("领取", ui::ControlState::Normal);
  pickButton_->addTarget(
      [this](ui::Control&) {
        if (delegate_) delegate_->userPickReward(*this);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(pickButton_);
}

ExperienceVIew::~ExperienceVIew() = default;

void ExperienceVIew::setExperience(const std::string& experience) {
  experienceLabel_->setText("+" + experience);
}
