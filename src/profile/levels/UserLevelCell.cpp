/*
 * Draws a level row whose progress figures stay readable on both parts of the bar. Two labels with
 * the same text and size lie over it: a grey one on the track and, above it, a white one inside a
 * clipping view as wide as the fill. setExperience keeps the bar, both texts and the clip in step.
 * showDotView works apart from that, from a flag in the stored defaults.
 */
#include "profile/levels/UserLevelCell.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"
#include "widgets/ProgressBarView.h"

UserLevelCell::UserLevelCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  titleTextLable = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 55, 41));
  titleTextLable->setText("等级");
  titleTextLable->setFont(ui::Font::systemFont(14));
  titleTextLable->setTextColor(ui::Color::rgb255(164, 164, 163));
  titleTextLable->setBackgroundColor(ui::Color::clear());
  addSubview(titleTextLable);
  // At 320 wide the bar runs from 65 to 265; the level text starts 5 further on, at 270, and ends
  // at 315.
  const ui::Rect bar = ui::Rect::make(65, 13, width - 120, 15);
  progressBarView = std::make_shared<ProgressBarView>(bar);
  progressBarView->setBarBackgroundColor(ui::Color::rgb255(239, 239, 239));
  progressBarView->setBarFillColor(ui::Color::rgb255(39, 137, 250));
  progressBarView->setBarBorderWidth(0);
  progressBarView->setBarInnerPadding(0);
  progressBarView->setProgress(0);
  addSubview(progressBarView);
  // Inside the bar: the figures over the track in grey, and a white copy clipped to the fill.
  const ui::Rect inside = ui::Rect::make(0, 0, bar.width(), bar.height());
  auto figures = [&inside](ui::Color colour) {
    auto label = std::make_shared<ui::Label>(inside);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(10));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    label->setText("0/0");
    return label;
  };
  progressTrackText = figures(ui::Color::rgb255(102, 102, 102));
  // The grey figures go in before the clip, so the white copy covers them where the fill lies.
  progressBarView->addSubview(progressTrackText);
  // No width yet, to match the progress of 0 set above: none of the white copy shows.
  progressFillClip = std::make_shared<ui::View>(ui::Rect::make(0, 0, 0, bar.height()));
  progressFillClip->setClipsToBounds(true);
  progressFillClip->setUserInteractionEnabled(false);
  progressBarView->addSubview(progressFillClip);
  // The label keeps the full width of the bar although its parent is narrower. Its text is
  // therefore centred on the bar, and falls exactly over the grey copy.
  progressText = figures(ui::Color::whiteColor());
  progressFillClip->addSubview(progressText);
  leveText = std::make_shared<ui::Label>(ui::Rect::make(bar.maxX() + 5, bar.minY(), 45, bar.height()));
  leveText->setFont(ui::Font::systemFont(12));
  leveText->setTextColor(ui::Color::black());
  leveText->setBackgroundColor(ui::Color::clear());
  leveText->setText("LV.1");
  addSubview(leveText);
  arrow = std::make_shared<ui::ImageView>(ui::Rect::make(300, 14.5, 8, 12));
  arrow->setImage(ui::Image::named("right_arrow"));
  arrow->setBackgroundColor(ui::Color::clear());
  arrow->setHidden(true);
  addSubview(arrow);
  dotView = std::make_shared<MsgNotifityView>(ui::Rect::make(280, 11.5, 22, 18));
  dotView->setUserInteractionEnabled(false);
  dotView->setHidden(true);
  addSubview(dotView);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 41, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
}

void UserLevelCell::showDotView() {
  // The flag is kept per user: the id 42 reads "receiveReward_42". Without a stored id the key
  // ends at the underscore.
  const auto flag = base::UserDefaults::standard().objectForKey(
      "receiveReward_" + base::UserDefaults::standard().stringForKey("MyUserId").value_or(""));
  if (!flag) return;
  // A flag that yields no text counts as empty, which differs from "NO" and so hides the dot.
  if (GameCommon::getNewStringWithId(*flag).value_or("") == "NO") {
    dotView->setHidden(false);
    dotView->setMsgCount(1, true);
  } else {
    dotView->setMsgCount(0, true);
    dotView->setHidden(true);
  }
}

void UserLevelCell::setExperience(double progress, const std::string& figures) {
  progressBarView->setProgress(progress);
  progressText->setText(figures);
  progressTrackText->setText(figures);
  // The edge comes from the bar's own shape, so the clip matches what is drawn. The progress must
  // be set before this is read. A fill ending at 80 in a bar of 200 leaves the figures white up to
  // 80 and grey beyond.
  const ui::Rect fill = progressBarView->shapesForRect(progressBarView->bounds()).fill;
  // The lower bound keeps the clip from getting a negative width.
  progressFillClip->setFrame(ui::Rect::make(0, 0, std::max(0.0, fill.maxX()), progressBarView->bounds().height()));
}
