/*
 * Lays out a level header and fills it from two independent records. setUserInfo() handles only
 * the head picture, while setUserLeveInfo() stores the level record and hands its numbers to
 * setLeveInfo(), which derives the level line, the missing experience and the bar. The constructor
 * puts starting content into the picture and the labels, so the header can be shown before either
 * record arrives.
 */
#include "profile/views/UserLeveTopView.h"

#include "app/GameCommon.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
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
  // Half of the 60-point side turns the square into a circle; the clipping makes the image follow
  // it.
  headImageView->layer()->setCornerRadius(30);
  headImageView->setClipsToBounds(true);
  headImageView->setImage(MImageCache::sharedImageCache().imageFromKey("people_man.png"));
  addSubview(headImageView);

  progressBarView = std::make_shared<ProgressBarView>(
      ui::Rect::make((width - 170) / 2, headImageView->frame().maxY() + 10, 170, 15));
  progressBarView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  progressBarView->setBarBackgroundColor(ui::Color::rgb255(239, 239, 239));
  progressBarView->setBarFillColor(ui::Color::rgb255(39, 137, 250));
  progressBarView->setBarBorderColor(std::nullopt);
  progressBarView->setBarBorderWidth(0);
  progressBarView->setBarInnerPadding(0);
  progressBarView->setProgress(0);
  addSubview(progressBarView);
  progressText = userLeveLabel(ui::Rect::make(46.5, 0, 60, 15), "0/0", ui::Font::systemFont(10),
                               ui::Color::black());
  progressBarView->addSubview(progressText);

  const double textX = (width - 153) / 2;
  leveText = userLeveLabel(ui::Rect::make(textX, progressBarView->frame().maxY() + 5, 200, 20),
                           "当前等级：Lv.1", ui::Font::boldSystemFont(12), ui::Color::whiteColor());
  addSubview(leveText);
  experienceText = userLeveLabel(ui::Rect::make(textX, leveText->frame().maxY(), 200, 20),
                                 "距离升级需要0经验值", ui::Font::boldSystemFont(12),
                                 ui::Color::whiteColor());
  addSubview(experienceText);

  msgView = std::make_shared<ui::View>(ui::Rect::make(0, 152.5, width, 30));
  msgView->setBackgroundColor(ui::Color::white(0.9));
  msgView->setHidden(true);
  msgText = userLeveLabel(ui::Rect::make(0, 0, width, 30), "完成任务能更快的提升等级",
                          ui::Font::systemFont(12), ui::Color::darkGray());
  msgView->addSubview(msgText);
  addSubview(msgView);

  // Shares the experience line's frame, so showing both would overlay them. It starts hidden, and
  // setUserLeveInfo() changes its text but not its visibility.
  tipText = userLeveLabel(experienceText->frame(), "您的好友上限为200 群组上限为4",
                          ui::Font::boldSystemFont(12), ui::Color::black());
  tipText->setNumberOfLines(0);
  tipText->setHidden(true);
  addSubview(tipText);
}

std::string UserLeveTopView::headPlaceholderImage(const std::string& gender) {
  return gender == "0" ? "people_man.png" : "people_woman.png";
}

void UserLeveTopView::setUserInfo(const base::Json& user) {
  if (user.is_null()) return;
  const std::string img = GameCommon::fieldText(user, "img");
  const auto placeholder =
      MImageCache::sharedImageCache().imageFromKey(headPlaceholderImage(GameCommon::fieldText(user, "gender")));
  // Without a picture address there is nothing to load, so the gender's placeholder is the final
  // image.
  if (GameCommon::isEmtity(img)) {
    headImageView->setImage(placeholder);
    return;
  }
  UIImageViewNetImage::setImageWithURL(*headImageView, ImageService::getImageStr(base::Json(img), 120), placeholder);
}

void UserLeveTopView::setUserLeveInfo(const base::Json& info) {
  // Anything but an object is ignored, so the previous record and figures stay.
  if (!info.is_object()) return;
  leveDict = info;
  const auto number = [&info](const char* key) {
    return static_cast<int64_t>(GameCommon::fieldNumber(info, key));
  };
  setLeveInfo(GameCommon::fieldText(info, "level"), number("needExperience"),
              number("baseExperience"), number("experience"));
  tipText->setText(GameCommon::fieldText(info, "extraMsg"));
}

void UserLeveTopView::setLeveInfo(const std::string& level, int64_t needExperience,
                                  int64_t baseExperience, int64_t experience) {
  // With need 300, base 200 and experience 350 the threshold is 500: 150 are missing, the bar
  // stands at 0.7 and its text reads "350/500".
  const int64_t threshold = needExperience + baseExperience;
  // Wrapping the text in a record lets fieldNumber() do the conversion; the cast then drops any
  // fraction.
  const int64_t levelNumber = static_cast<int64_t>(GameCommon::fieldNumber(base::Json{{"level", level}}, "level"));
  leveText->setText("Lv." + std::to_string(levelNumber));
  experienceText->setText("距离升级需要" + std::to_string(threshold - experience) + "经验值");
  // Keeps a threshold of 0 from dividing by zero: 0 experience then gives 0 / 1, an empty bar.
  const int64_t divisor = threshold > 1 ? threshold : 1;
  progressBarView->setProgress(static_cast<float>(experience) / static_cast<float>(divisor));
  progressText->setText(std::to_string(experience) + "/" + std::to_string(threshold));
}
