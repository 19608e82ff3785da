/*
 * Lays out the row at fixed positions in the constructor and forwards taps on the head to
 * myDelegate. Names, pictures and the tick are not set here: whoever fills the row writes to the
 * public views directly.
 */
#include "groups/AddGroupMemberCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

AddGroupMemberCell::AddGroupMemberCell(ui::TableViewCellStyle style,
                                       const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double width = ui::Screen::main().bounds().width();
  headImg = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  headImg->layer()->setCornerRadius(5);
  headImg->layer()->setMasksToBounds(true);
  headImg->setUserInteractionEnabled(true);
  // The handler acts only on the Recognized state, so other state changes of the gesture are not
  // reported. It captures this as a plain pointer, so headImg must not receive taps after the cell
  // is gone.
  headImg->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == ui::GestureRecognizerState::Recognized) enterPersonInfo(&recognizer);
      }));
  contentView()->addSubview(headImg);

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 10, 200, 30));
  nameLabel->setFont(ui::Font::systemFont(15));
  nameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel);

  // This label spans 30 to 50 and the name 10 to 40, so they overlap by ten points; the clear
  // backgrounds keep one from painting over the other.
  disLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 30, 130, 20));
  disLabel->setFont(ui::Font::systemFont(13));
  disLabel->setTextAlignment(ui::TextAlignment::Left);
  disLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(disLabel);

  chooseImg = std::make_shared<ui::ImageView>(ui::Rect::make(width - 50, 20, 20, 20));
  contentView()->addSubview(chooseImg);

  // The line starts at 60 and is half a point high, which adds up to kHeight, 60.5. Moving it
  // means changing that constant too.
  lineView = std::make_shared<ui::View>(ui::Rect::make(0, 60, width, 0.5));
  lineView->setBackgroundColor(ui::Color::white(232.0 / 255));
  contentView()->addSubview(lineView);
}

// Does nothing while no delegate is set.
void AddGroupMemberCell::enterPersonInfo(ui::GestureRecognizer*) {
  if (myDelegate) myDelegate->enterMembersInfoPageWithCell(*this);
}
