/*
 * Lays out a profile header once in the constructor and fills it from user records afterwards.
 * setUserInfo turns a JSON record into text, picture and bar state, and can be called again with a
 * newer record, because it overwrites what the views show and adds none. The count in the bar is
 * drawn by two labels with the same text and place, one of them inside a clipping view whose width
 * follows the filled part. A tap on the background button goes through onCLickUserInfo to the
 * delegate, if one is set.
 */
#include "profile/personal/UserInfoTopView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "widgets/ProgressBarView.h"

namespace {

std::shared_ptr<ui::Label> userInfoTopLabel(const ui::Rect& frame, const ui::Font& font, const ui::Color& color,
                                            ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// An integer of a text, 0 when it is none.
int64_t userInfoTopNumber(const std::string& text) {
  // stoll reads leading digits and ignores what follows, so "12abc" gives 12. It throws for text
  // without a leading number and for values beyond its range, and both end as 0 here.
  try {
    return text.empty() ? 0 : std::stoll(text);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

UserInfoTopView::UserInfoTopView(const ui::Rect& frame) : ui::View(frame) {
  const double width = frame.width();
  setBackgroundColor(ui::Color::clear());
  // Added first, so the picture, labels and bar that follow are drawn over it.
  bgButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, bounds());
  bgButton->setBackgroundImage(GameCommon::imageWithColor(ui::Color::clear(), bounds().size), ui::ControlState::Normal);
  bgButton->setBackgroundImage(GameCommon::imageWithColor(ui::Color::rgb255(53, 55, 67, 0.3), bounds().size),
                               ui::ControlState::Highlighted);
  // Captures a bare this: no shared pointer to the view exists yet during construction, and a
  // strong one would form a cycle, as the view holds the button and the button its handler.
  bgButton->addTarget([this](ui::Control&) { onCLickUserInfo(); }, ui::ControlEvents::TouchUpInside);
  addSubview(bgButton);

  headImageView = std::make_shared<ui::ImageView>(ui::Rect::make(width / 2 - 30, 25, 60, 60));
  // Half of the 60 point side, which makes the square picture a circle.
  headImageView->layer()->setCornerRadius(30);
  headImageView->setClipsToBounds(true);
  addSubview(headImageView);

  nicknameText = userInfoTopLabel(ui::Rect::make((width - 114) / 2, 5, 114, 20), ui::Font::boldSystemFont(17),
                                  ui::Color::black(), ui::TextAlignment::Center);
  addSubview(nicknameText);
  experienceText = userInfoTopLabel(ui::Rect::make(width / 2 - 50, 95, 100, 20), ui::Font::boldSystemFont(12),
                                    ui::Color::black(), ui::TextAlignment::Center);
  addSubview(experienceText);

  progressBarView = std::make_shared<ProgressBarView>(ui::Rect::make(width / 2 - 93, 115, 186, 15));
  progressBarView->setBarBackgroundColor(ui::Color::rgb255(239, 239, 239));
  progressBarView->setBarFillColor(ui::Color::rgb255(39, 137, 250));
  progressBarView->setBarBorderWidth(0);
  progressBarView->setBarInnerPadding(0);
  progressBarView->setProgress(0);
  addSubview(progressBarView);
  progressTrackText = userInfoTopLabel(ui::Rect::make(64.5, 0, 60, 15), ui::Font::systemFont(10),
                                       ui::Color::rgb255(102, 102, 102), ui::TextAlignment::Center);
  progressTrackText->setText("0/0");
  progressBarView->addSubview(progressTrackText);
  // Starts with zero width, so no white text shows before the first record. Its origin has to stay
  // at the bar's own origin: progressText uses the same frame as progressTrackText, and the two
  // counts coincide only while both parents start at the same point.
  progressFillClip = std::make_shared<ui::View>(ui::Rect::make(0, 0, 0, 15));
  progressFillClip->setClipsToBounds(true);
  progressFillClip->setUserInteractionEnabled(false);
  progressBarView->addSubview(progressFillClip);
  progressText = userInfoTopLabel(ui::Rect::make(64.5, 0, 60, 15), ui::Font::systemFont(10),
                                  ui::Color::whiteColor(), ui::TextAlignment::Center);
  progressText->setText("0/0");
  progressFillClip->addSubview(progressText);

  const ui::Rect bar = progressBarView->frame();
  // Placed from the bar's frame, 5 points past its right end. With a width of 320 the bar starts
  // at 67 and the level at 67 + 186 + 5 = 258.
  leveText = userInfoTopLabel(ui::Rect::make(bar.minX() + 186 + 5, bar.minY(), 50, 15), ui::Font::systemFont(10),
                              ui::Color::black(), ui::TextAlignment::Left);
  leveText->setText("Lv.0");
  addSubview(leveText);
}

std::string UserInfoTopView::headPlaceholderImage(const std::string& gender) {
  // Any text other than "0", the empty one included, gives the woman's picture.
  return gender == "0" ? "people_man.png" : "people_woman.png";
}

void UserInfoTopView::setUserInfo(const base::Json& info) {
  if (info.is_null()) return;
  const auto read = [&info](const char* key) { return GameCommon::fieldText(info, key); };
  // Missing figures become "0", so the labels never show a gap such as "/300".
  const auto number = [&read](const char* key) {
    const std::string text = read(key);
    return GameCommon::isEmtity(text) ? std::string("0") : text;
  };
  const std::string img = read("img");
  const std::string gender = read("gender");
  const std::string level = number("level");
  const std::string experience = number("experience");
  const std::string baseExperience = number("baseExperience");
  const std::string needExperience = number("needExperience");

  const auto placeholder = MImageCache::sharedImageCache().imageFromKey(headPlaceholderImage(gender));
  if (GameCommon::isEmtity(img)) {
    headImageView->setImage(placeholder);
  } else {
    UIImageViewNetImage::setImageWithURL(*headImageView, ImageService::getImageStr(base::Json(img), 120), placeholder);
  }
  nicknameText->setText(read("nickname"));
  experienceText->setText("ZorviID:" + read("userid"));

  // The bar's full mark is the sum of both figures: with needExperience 200, baseExperience 100
  // and experience 150 it is 300, the bar stands at 0.5 and the text reads "150/300". The floor of
  // 1 keeps the division below defined when both are 0; the text is then "0/1" for a user without
  // experience.
  int64_t threshold = userInfoTopNumber(needExperience) + userInfoTopNumber(baseExperience);
  if (threshold < 1) threshold = 1;
  // Both sides are cast before dividing, since an integer division would drop the fraction and
  // leave the bar at 0 until the mark is reached.
  progressBarView->setProgress(static_cast<float>(userInfoTopNumber(experience)) / static_cast<float>(threshold));
  progressText->setText(experience + "/" + std::to_string(threshold));
  progressTrackText->setText(progressText->text());
  // Must follow setProgress: the clip takes its width from the fill shape the bar computes for its
  // current progress, so the white count ends where the fill ends. A negative right edge is raised
  // to 0.
  const ui::Rect fill = progressBarView->shapesForRect(progressBarView->bounds()).fill;
  progressFillClip->setFrame(ui::Rect::make(0, 0, std::max(0.0, fill.maxX()), progressBarView->bounds().height()));
  leveText->setText("Lv." + level);
}

void UserInfoTopView::onCLickUserInfo() {
  if (delegate) delegate->onClickUserHead(*this);
}
