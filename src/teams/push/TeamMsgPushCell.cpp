/*
 * Builds a preference row in the constructor from fixed frames and passes a tap on its switch
 * image to the delegate. The cell neither knows the preference nor changes its own switch picture:
 * the list fills the labels, picks the image and sets the index path by which it finds the row
 * again.
 */
#include "teams/push/TeamMsgPushCell.h"

#include "app/GameCommon.h"
#include "app/MImageCache.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/TapGestureRecognizer.h"

TeamMsgPushCell::TeamMsgPushCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double w = ui::Screen::main().bounds().width();
  auto& images = MImageCache::sharedImageCache();
  titleLabel = GameCommon::buildLabelinitWithFrame(ui::Rect::make(20, 10, w - 65, 20), ui::Font::systemFont(16),
                                                   ui::Color::rgb255(112, 112, 112), ui::Color::clear(),
                                                   ui::TextAlignment::Left);
  contentView()->addSubview(titleLabel);
  contentLabel = GameCommon::buildLabelinitWithFrame(ui::Rect::make(20, 35, w - 95, 20), ui::Font::systemFont(12),
                                                     ui::Color::rgb255(164, 164, 164), ui::Color::clear(),
                                                     ui::TextAlignment::Left);
  contentView()->addSubview(contentLabel);
  stopImg = std::make_shared<ui::ImageView>(ui::Rect::make(w - 45, 22.5, 20, 20));
  stopImg->setImage(images.imageFromKey("palceholder"));
  contentView()->addSubview(stopImg);
  // 64.5 plus the line's 0.5 ends at 65, which is kRowHeight, so the line sits on the row's bottom
  // edge.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 64.5, w, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225, 0.8));
  contentView()->addSubview(line);
  // Added last, from w - 60 to w - 4, so it lies over stopImg, which spans w - 45 to w - 25.
  cellSwitch = std::make_shared<ui::ImageView>(ui::Rect::make(w - 60, 14, 56, 37));
  cellSwitch->setImage(images.imageFromKey("contacts_off"));
  // Without this the image view would not receive the tap.
  cellSwitch->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget([this](ui::GestureRecognizer& recognizer) { changeSwitch(recognizer); });
  cellSwitch->addGestureRecognizer(tap);
  contentView()->addSubview(cellSwitch);
}

void TeamMsgPushCell::changeSwitch(ui::GestureRecognizer&) {
  if (sswitchDelegate != nullptr) sswitchDelegate->switchDelegateAction(*this);
}
