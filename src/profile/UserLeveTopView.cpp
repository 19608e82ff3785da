/*
 * Lays out a level header and refills it from a level record. The constructor stacks the picture,
 * the bar and the two level texts, each placed from the bottom edge of the one above, while the
 * message strip and the tip sit at fixed heights and start hidden. A record enters through
 * setUserLeveInfo, which keeps it in leveDict and hands its fields to setLeveInfo; that method
 * writes the texts and moves the bar. Until then the header shows level 1 with zero figures.
 */
#include "profile/UserLeveTopView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "media/MImageCache.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "widgets/ProgressBarView.h"

namespace {

std::shared_ptr<ui::Label> userLeveLabel(const ui::Rect& frame, const std::string& text,
                                         const ui::Font& font, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

UserLeveTopView::UserLeveTopView(const ui::Rect& frame) : ui::View(frame) {
  const double width = frame.width();
  setBackgroundColor(ui::Color::rgb255(34, 110, 205));
  headImageView = std::make_shared<ui::ImageView>(ui::Rect::make((width - 60) / 2, 15, 60, 60));
  // Half of the 60-point side, so that clipping to the bounds turns the square picture into a
  // circle.
  headImageView->layer()->setCornerRadius(30);
  headImageView->setClipsToBounds(true);
  headImageView->setImage(MImageCache::sharedImageCache().imageFromKey("people_man.png"));
  addSubview(headImageView);

  progressBarView = std::make_shared<ProgressBarView>(
      ui::Rect::make((width - 170) / 2, headImageView->frame().maxY() + 10, 170, 15));
  progressBarView->setBarBackgroundColor(ui::Color::white(239.0 / 255));
  progressBarView->setBarFillColor(ui::Color::rgb255(39, 137, 250));
  progressBarView->setBarBorderColor(std::nullopt);
  progressBarView->setBarBorderWidth(0);
  progressBarView->setBarInnerPadding(0);
  progressBarView->setProgress(0);
  addSubview(progressBarView);
  // A child of the bar, so its frame is in the bar's own coordinates and covers it exactly; moving
  // the bar moves the figures too.
  progressText = userLeveLabel(ui::Rect::make(0, 0, 170, 15), "0/0", ui::Font::systemFont(10),
                               ui::Color::black());
  progressBarView->addSubview(progressText);

  leveText = userLeveLabel(ui::Rect::make((width - 200) / 2, progressBarView->frame().maxY() + 5,
                                          200, 20),
                           "当前等级：Lv.1", ui::Font::boldSystemFont(12),
                           ui::Color::whiteColor());
  addSubview(leveText);
  experienceText = userLeveLabel(
      ui::Rect::make((width - 200) / 2, leveText->frame().maxY(), 200, 20), "距离升级需要0经验值",
      ui::Font::boldSystemFont(12), ui::Color::whiteColor());
  addSubview(experienceText);

  // The stack above ends at 145 (picture to 75, bar 85 to 100, level 105 to 125, experience 125 to
  // 145). The strip takes 152.5 to 182.5 and the tip starts at 185, so a change to the heights
  // above has to be carried over here by hand.
  msgView = std::make_shared<ui::View>(ui::Rect::make(0, 152.5, width, 30));
  msgView->setBackgroundColor(ui::Color::white(0.9));
  msgView->setHidden(true);
  msgText = userLeveLabel(ui::Rect::make(0, 0, width, 30), "完成任务能更快的提升等级",
                          ui::Font::systemFont(12), ui::Color::darkGray());
  msgView->addSubview(msgText);
  addSubview(msgView);
  tipText = userLeveLabel(ui::Rect::make(0, 185, width, 20), "您的好友上限为200 群组上限为4",
                          ui::Font::systemFont(12), ui::Color::whiteColor());
  tipText->setHidden(true);
  addSubview(tipText);
}

// A record that is not an object is ignored, and both leveDict and the shown figures stay as they
// were.
void UserLeveTopView::setUserLeveInfo(const base::Json& info) {
  if (!info.is_object()) return;
  leveDict = info;
  const auto number = [&info](const char* key) {
    return static_cast<int64_t>(GameCommon::fieldNumber(info, key));
  };
  setLeveInfo(GameCommon::fieldText(info, "level"), number("needExperience"),
              number("baseExperience"), number("experience"));
}

// The three figures share one scale: the bar runs from baseExperience to needExperience. With 100,
// 200 and an experience of 150, the text asks for 50 more, the bar stands at 50 / 100 = 0.5 and
// its figures read "150/200".
void UserLeveTopView::setLeveInfo(const std::string& level, int64_t needExperience,
                                  int64_t baseExperience, int64_t experience) {
  leveText->setText("当前等级：Lv." + level);
  // Experience beyond the goal counts as nothing missing, not as a negative number.
  experienceText->setText("距离升级需要" + std::to_string(std::max<int64_t>(0, needExperience - experience)) +
                          "经验值");
  const double span = static_cast<double>(needExperience - baseExperience);
  progressBarView->setProgress(static_cast<double>(experience - baseExperience) / span);
  progressText->setText(std::to_string(experience) + "/" + std::to_string(needExperience));
}
