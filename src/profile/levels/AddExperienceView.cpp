/*
 * Builds a dialog panel with a title, a large green number and its unit, and lays the number out
 * by its measured size. The constructor and setExperience both set the text first and then call
 * setDDD, which measures what the label holds.
 */
#include "profile/levels/AddExperienceView.h"

#include "app/NSStringStringFrame.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

constexpr double kAddExperienceSpan = 148;
constexpr double kAddExperienceTop = 40;

std::shared_ptr<ui::Label> addExperienceLine(const ui::Rect& frame, const ui::Font& font, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  label->setNumberOfLines(1);
  return label;
}

}  // namespace

AddExperienceView::AddExperienceView(const ui::Rect& frame) : BaseDialogView(frame) {
  const auto& panel = m_shareView();
  panel->setFrame(ui::Rect::make((frame.width() - 193) / 2, (frame.height() - 123) / 2, 193, 123));

  titleLable = addExperienceLine(ui::Rect::make(10, 20, 173, 15), ui::Font::boldSystemFont(12), ui::Color::black());
  titleLable->setTextAlignment(ui::TextAlignment::Center);
  titleLable->setText("完成任务，恭喜你获得");
  panel->addSubview(titleLable);

  const ui::Color green = ui::Color::rgb255(139, 212, 106);
  // The frame has no size yet; setDDD at the end of the constructor gives it one.
  experienceCount = addExperienceLine(ui::Rect::make(0, kAddExperienceTop, 0, 0), ui::Font::boldSystemFont(60), green);
  experienceCount->setText("+20");
  panel->addSubview(experienceCount);
  contentLable = addExperienceLine(ui::Rect::make(0, 0, 45, 20), ui::Font::boldSystemFont(15), green);
  contentLable->setText("经验值");
  panel->addSubview(contentLable);
  setDDD();
}

void AddExperienceView::setDDD() {
  // The font has to be the label's own, bold 60, or the measured size would not fit the number.
  const ui::Size size = NSStringStringFrame::boundingRectWithSize(experienceCount->text(), {200, 100},
                                                                  ui::Font::boldSystemFont(60));
  experienceCount->setFrame(ui::Rect::make((kAddExperienceSpan - size.width) / 2, kAddExperienceTop, size.width,
                                           size.height));
  const ui::Rect number = experienceCount->frame();
  // With a number measured at 100 by 72, its left edge is (148 - 100) / 2 = 24, and the unit goes
  // to x = 124, y = 40 + 72 - 30 = 82, near the number's foot.
  contentLable->setFrame(ui::Rect::make(number.minX() + size.width, number.minY() + size.height - 30, 45, 20));
}

void AddExperienceView::setExperience(const std::string& experience) {
  experienceCount->setText("+" + experience);
  setDDD();
}
