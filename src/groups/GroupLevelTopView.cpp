/*
 * Gives the user level view a layout for groups and fills it from a group's dictionary.
 * setUserLeveInfo keeps the dictionary, loads the picture and passes the level figures to
 * setLeveInfoLevelStr, which writes the texts and the bar.
 */
#include "groups/GroupLevelTopView.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "widgets/ProgressBarView.h"

GroupLevelTopView::GroupLevelTopView(const ui::Rect& frame) : UserLeveTopView(frame) {
  leveText->setFont(ui::Font::systemFont(12));
  experienceText->setFont(ui::Font::systemFont(12));
  progressText->setFont(ui::Font::systemFont(10));
  layoutSubviews();
}

void GroupLevelTopView::layoutSubviews() {
  // The base lays out first so that the frames below replace its own; in the other order the base
  // could undo them.
  UserLeveTopView::layoutSubviews();
  const double width = bounds().width();
  const auto centred = [](double cx, double cy, double w, double h) {
    return ui::Rect::make(cx - w / 2, cy - h / 2, w, h);
  };
  headImageView->setFrame(centred(width / 2, 43, 60, 60));
  leveText->setFrame(centred(width / 2, 89, 200, 20));
  progressBarView->setFrame(centred(width / 2, 112, 160, 13));
  // 80 and 6.5 are half of the bar's 160 by 13: the middle of the bar in its own coordinates. They
  // have to change with the bar's size.
  progressText->setFrame(centred(80, 6.5, 160, 10));
  experienceText->setFrame(centred(width / 2, 134, 200, 12));
}

void GroupLevelTopView::setUserLeveInfo(const base::Json& info) {
  // A null dictionary leaves the earlier one and its display in place.
  if (info.is_null()) return;
  leveDict = info;
  UIImageViewNetImage::setImageWithURL(
      *headImageView,
      ImageService::getImageStr(base::Json(GameCommon::fieldText(info, "backgroundImg")), 120));
  setLeveInfoLevelStr(GameCommon::fieldText(info, "level"),
                      static_cast<int64_t>(GameCommon::fieldNumber(info, "experience")),
                      static_cast<int64_t>(GameCommon::fieldNumber(info, "levelUpExperience")));
}

void GroupLevelTopView::setLeveInfoLevelStr(const std::string& level, int64_t experience,
                                            int64_t levelUpExperience) {
  leveText->setText("当前等级: " + level);
  const int64_t missing = levelUpExperience - experience;
  // At least 1 is shown: 450 of 500 gives 50, while 500 or 520 of 500 gives 1.
  experienceText->setText("还需要" + std::to_string(missing < 1 ? 1 : missing) + "经验升级");
  // 0 needed makes a fraction that is not finite: the bar shows full.
  progressBarView->setProgress(static_cast<double>(experience) /
                               static_cast<double>(levelUpExperience));
  progressText->setText(std::to_string(experience) + "/" + std::to_string(levelUpExperience));
}
