/*
 * Builds a row with a selection mark, a tappable head picture, a name and a time, all placed once
 * from the screen width. Tapping the head calls the delegate with this cell, while showMark
 * switches the mark and remembers its state.
 */
#include "groups/RemoveGroupMemberCell.h"

#include "app/MImageCache.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

RemoveGroupMemberCell::RemoveGroupMemberCell(ui::TableViewCellStyle style,
                                             const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double screenWidth = ui::Screen::main().bounds().width();
  selectBtn = std::make_shared<ui::ImageView>(ui::Rect::make(10, 25, 20, 20));
  contentView()->addSubview(selectBtn);
  // Gives a new row its unmarked picture; selectBtn must exist by now.
  showMark(false);

  headImg = std::make_shared<ui::ImageView>(ui::Rect::make(45, 13, 45, 45));
  headImg->layer()->setCornerRadius(5);
  headImg->layer()->setMasksToBounds(true);
  headImg->setUserInteractionEnabled(true);
  // The handler holds a raw pointer to the cell, so headImg must not be kept in use after the cell
  // is gone. Without a delegate a tap does nothing.
  headImg->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      [this](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureRecognizerState::Recognized) return;
        if (delegate) delegate->didUserHead(*this);
      }));
  contentView()->addSubview(headImg);

  sexImg = std::make_shared<ui::ImageView>(ui::Rect::make(103, 30, 14, 14));
  contentView()->addSubview(sexImg);

  nameLB = std::make_shared<ui::Label>(ui::Rect::make(124, 25, 270, 25));
  nameLB->setFont(ui::Font::systemFont(15));
  nameLB->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLB);

  // Ends 10 before the screen edge: at width 320 it spans 210 to 310.
  timeLB = std::make_shared<ui::Label>(ui::Rect::make(screenWidth - 110, 30, 100, 14));
  timeLB->setFont(ui::Font::systemFont(14));
  timeLB->setTextColor(ui::Color::rgb255(189, 188, 188));
  timeLB->setTextAlignment(ui::TextAlignment::Right);
  timeLB->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(timeLB);

  // Covers 69.5 to 70, so it closes a row 70 high.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 69.5, screenWidth, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

// Sets the flag and the picture together; changing either alone would let them disagree.
void RemoveGroupMemberCell::showMark(bool marked) {
  marked_ = marked;
  selectBtn->setImage(MImageCache::sharedImageCache().imageFromKey(marked ? kMarked : kUnmarked));
}
