/*
 * Builds a fixed-size hobby tile in layers and passes presses of its tick on to the delegate.
 */
#include "discover/views/FindPageHobbyCollectionCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

FindPageHobbyCollectionCell::FindPageHobbyCollectionCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
  setup();
}

// Run by the constructor; a second call would add another set of subviews on top of the first.
void FindPageHobbyCollectionCell::setup() {
  const ui::Rect whole = ui::Rect::make(0, 0, kSize, kSize);
  m_Img = std::make_shared<ui::ImageView>(whole);
  m_Img->layer()->setCornerRadius(10);
  m_Img->setClipsToBounds(true);
  m_Img->setBackgroundColor(ui::Color::clear());
  addSubview(m_Img);

  auto shade = std::make_shared<ui::ImageView>(whole);
  shade->setImage(ui::Image::named("blackBackView"));
  // Children of m_Img are clipped to its rounded corners. They stack in the order added: shade,
  // mark, then caption.
  m_Img->addSubview(shade);

  mark_Img = std::make_shared<ui::ImageView>(whole);
  m_Img->addSubview(mark_Img);

  // Spans x 50 to 92 and starts at y -2, so it reaches 2 points past the 90-point tile. It is
  // added to the cell because m_Img would clip that edge.
  select_Btn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(50, -2, 42, 42));
  select_Btn->setImage(ui::Image::named("gouNoSelected"), ui::ControlState::Normal);
  select_Btn->setImage(ui::Image::named("gouSelected"), ui::ControlState::Highlighted);
  select_Btn->addTarget([this](ui::Control& sender) { didBtnAction(static_cast<ui::Button&>(sender)); },
                        ui::ControlEvents::TouchUpInside);
  addSubview(select_Btn);

  nameLB = std::make_shared<ui::Label>(ui::Rect::make(0, 62, kSize, 25));
  nameLB->setFont(ui::Font::systemFont(15));
  nameLB->setTextColor(ui::Color::whiteColor());
  nameLB->setTextAlignment(ui::TextAlignment::Center);
  nameLB->setBackgroundColor(ui::Color::clear());
  nameLB->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  nameLB->setText("游戏频道");
  m_Img->addSubview(nameLB);
}

// Without a delegate the press is dropped.
void FindPageHobbyCollectionCell::didBtnAction(ui::Button& button) {
  if (delegate) delegate->selectBtnAction(button);
}
