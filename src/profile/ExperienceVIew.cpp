/*
 * Puts a line of text and a pick button on the base dialog's panel and hands a tap on the button
 * to the delegate.
 */
#include "profile/ExperienceVIew.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

ExperienceVIew::ExperienceVIew(const ui::Rect& frame) : BaseDialogView(frame) {
  // The base dims the screen; the offer sits on its panel, in the middle of the screen.
  const auto& panel = m_shareView();
  panel->setCenter({frame.width() / 2, frame.height() / 2});
  const double width = panel->bounds().width();
  const double height = panel->bounds().height();
  // Both frames are in the panel's own coordinates. A panel 200 high puts the label at y 60 to 100
  // and the button at 110 to 150.
  experienceLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, height / 2 - 40, width, 40));
  experienceLabel_->setTextAlignment(ui::TextAlignment::Center);
  experienceLabel_->setFont(ui::Font::boldSystemFont(30));
  experienceLabel_->setTextColor(ui::Color::black());
  panel->addSubview(experienceLabel_);
  pickButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect::make(width / 2 - 60, height / 2 + 10, 120, 40));
  pickButton_->setTitle("领取", ui::ControlState::Normal);
  pickButton_->setTitleColor(ui::Color::rgb255(33, 159, 255), ui::ControlState::Normal);
  pickButton_->addTarget(
      [this](ui::Control&) {
        // The delegate is read at tap time, so one set after construction still gets the tap and a
        // null one drops it.
        if (delegate_) delegate_->userPickReward(*this);
      },
      ui::ControlEvents::TouchUpInside);
  panel->addSubview(pickButton_);
}

ExperienceVIew::~ExperienceVIew() = default;

void ExperienceVIew::setExperience(const std::string& experience) {
  experienceLabel_->setText("+" + experience);
}
