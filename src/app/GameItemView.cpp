/*
 * Builds a small tile with a round icon and a name beside it, and passes a tap on to the delegate.
 * The constructor creates the parts without content; the creator fills in the picture, the text
 * and the game entry.
 */
#include "app/GameItemView.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TapGestureRecognizer.h"

ui::Color GameItemView::tileColor() { return ui::Color::rgb255(243, 243, 243); }
ui::Color GameItemView::borderColor() { return ui::Color::rgb255(204, 204, 204); }
ui::Color GameItemView::nameColor() { return ui::Color::rgb255(51, 51, 51); }

GameItemView::GameItemView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(tileColor());
  layer()->setCornerRadius(5);
  layer()->setBorderWidth(0.5);
  layer()->setBorderColor(borderColor());

  icon = std::make_shared<ui::ImageView>(ui::Rect::make(10, 8.5, 13, 13));
  // Half the icon's side of 13 makes it a circle; clipping is needed for the picture itself to be
  // cut to it.
  icon->layer()->setCornerRadius(6.5);
  icon->setClipsToBounds(true);
  addSubview(icon);

  name = std::make_shared<ui::Label>(ui::Rect::make(28, 8.5, 60, 13));
  name->setFont(ui::Font::systemFont(13));
  name->setTextColor(nameColor());
  addSubview(name);

  // The recogniser lives as long as the tile; it must not keep the tile alive.
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      [this](ui::GestureRecognizer&) { tapAction(); }));
}

void GameItemView::tapAction() {
  // The pointer is not cleared here when the delegate dies, so its owner must reset it before
  // then.
  if (delegate) delegate->didSelectedGameItemView(*this);
}
