/*
 * Shows one button per character and a last one for managing them, stacked in a list over a clear
 * backdrop. setDate rebuilds the buttons; a tap on any of them, or on the backdrop, starts the
 * collapse, and the buttons then report to the delegate. Since the menu removes itself, it has to
 * be held by a shared_ptr when tapped.
 */
#include "characters/SelectCharacterMenu.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

SelectCharacterMenu::SelectCharacterMenu(const ui::Rect& frame) : ui::View(frame) {
  // A tap outside the list (on the backdrop behind it) closes the menu.
  auto backdrop = std::make_shared<ui::View>(ui::Rect::make(0, 0, frame.width(), frame.height()));
  backdrop->setBackgroundColor(ui::Color::clear());
  backdrop->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& tap) {
    if (tap.state() == ui::GestureRecognizerState::Ended) hiddenSelf();
  }));
  // Added before the list, so that the list lies on top and its rows get their own taps.
  addSubview(backdrop);
  listView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, frame.width(), kRowHeight));
  listView_->setBackgroundColor(ui::Color::rgb255(36, 39, 46));
  addSubview(listView_);
  // No characters are set yet, so this leaves just the managing entry.
  reloadRows();
}

SelectCharacterMenu::~SelectCharacterMenu() = default;

void SelectCharacterMenu::setDate(const base::Json& list) {
  // An empty or non-array value keeps the rows already there.
  if (!list.is_array() || list.empty()) return;
  date_ = list;
  reloadRows();
}

void SelectCharacterMenu::reloadRows() {
  for (const auto& row : rows_) row->removeFromSuperview();
  rows_.clear();
  const double width = bounds().width();
  // Each button's place comes from the count before it is added: the first sits at 0, the second
  // at 44, the third at 88.
  auto addRow = [&](const std::string& title, std::function<void()> action) {
    auto row = std::make_shared<ui::Button>(
        ui::ButtonType::Custom,
        ui::Rect::make(0, kRowHeight * static_cast<double>(rows_.size()), width, kRowHeight));
    row->setTitle(title, ui::ControlState::Normal);
    row->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    row->titleLabel()->setFont(ui::Font::systemFont(15));
    row->addTarget([action = std::move(action)](ui::Control&) { action(); },
                   ui::ControlEvents::TouchUpInside);
    listView_->addSubview(row);
    rows_.push_back(row);
  };
  for (const auto& character : date_) {
    // The action keeps its own copy of the character, so it doesn't depend on date_ staying
    // unchanged.
    addRow(GameCommon::fieldText(character, "name"), [this, character] {
      hiddenSelf();
      if (delegate_) delegate_->selectCharacter(*this, character);
    });
  }
  addRow(kManagerTitle, [this] {
    hiddenSelf();
    if (delegate_) delegate_->characterManager(*this);
  });
  // Three characters and the managing entry make 4 rows, 176 points high.
  listView_->setFrame(ui::Rect::make(0, 0, width, kRowHeight * static_cast<double>(rows_.size())));
}

void SelectCharacterMenu::hiddenSelf() {
  // The callbacks hold the menu itself, because removing it from its superview may release the
  // last other reference.
  auto self = std::static_pointer_cast<SelectCharacterMenu>(shared_from_this());
  const double width = bounds().width();
  ui::View::animate(
      kCollapseDuration, [self, width] { self->listView_->setFrame(ui::Rect::make(0, 0, width, 0)); },
      [self](bool) {
        self->setHidden(true);
        self->removeFromSuperview();
      });
}
