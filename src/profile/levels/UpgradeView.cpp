/*
 * Lays a picture and the level's text over the panel supplied by the base dialog, and lets the
 * caller replace that text. The picture goes in first, so the label draws on top of it.
 */
#include "profile/levels/UpgradeView.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

UpgradeView::UpgradeView(const ui::Rect& frame) : BaseDialogView(frame) {
  const auto& panel = m_shareView();
  // The panel sits in the middle of the frame: 320 across gives a left edge of (320 - 192.5) / 2 =
  // 63.75.
  panel->setFrame(ui::Rect::make((frame.width() - 192.5) / 2, (frame.height() - 121.5) / 2, 192.5, 121.5));
  bgView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 192.5, 121.5));
  bgView->setImage(ui::Image::named("upgrade_image"));
  panel->addSubview(bgView);
  leveLable = std::make_shared<ui::Label>(ui::Rect::make(66.25, 50, 60, 20));
  leveLable->setTextAlignment(ui::TextAlignment::Center);
  leveLable->setNumberOfLines(1);
  leveLable->setBackgroundColor(ui::Color::clear());
  leveLable->setFont(ui::Font::boldSystemFont(21));
  leveLable->setTextColor(ui::Color::rgb255(33, 159, 255));
  leveLable->setText("11");
  panel->addSubview(leveLable);
}

void UpgradeView::setExperience(const std::string& experience) { leveLable->setText(experience); }
