/*
 * Builds one button per character, stacked from the top, and reports a tap to the delegate with
 * that row's own data.
 */
#include "characters/CharacterView.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

CharacterView::CharacterView(const ui::Rect& frame) : ui::View(frame) {}

void CharacterView::setCharacters(const base::Json& list) {
  for (const auto& row : rows_) row->removeFromSuperview();
  rows_.clear();
  // Anything but an array counts as an empty list, leaving no rows.
  characters_ = list.is_array() ? list : base::Json::array();
  const double width = bounds().width();
  for (const auto& character : characters_) {
    // rows_ does not hold the new row yet, so its size is the row's index: the third row starts at
    // y 120.
    auto row = std::make_shared<ui::Button>(
        ui::ButtonType::Custom,
        ui::Rect::make(0, kRowHeight * static_cast<double>(rows_.size()), width, kRowHeight));
    row->setTitle(GameCommon::fieldText(character, "name"), ui::ControlState::Normal);
    row->addTarget(
        [this, character](ui::Control&) {
          if (delegate_) delegate_->selectCharacter(*this, character);
        },
        ui::ControlEvents::TouchUpInside);
    addSubview(row);
    rows_.push_back(row);
  }
}

CharacterView::~CharacterView() = default;
