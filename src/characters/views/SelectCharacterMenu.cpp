/*
 * Shows a drop-down list of characters that unrolls from zero height and rolls up again. setDate
 * stores the list, reveals the table and grows the background; showSelf grows it again from the
 * stored list. A tap on a row, on the footer or beside the list, and the back key, all end in
 * hiddenSelf, which removes the menu from its superview. The menu must be owned by a shared
 * pointer before it is shown or hidden, because the animations keep it alive through self().
 */
#include "characters/views/SelectCharacterMenu.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "characters/views/SelectCharacterTableCell.h"

// At most four rows count towards the height; longer lists scroll. Six characters therefore give
// the same height as four, and an empty list still leaves room for the footer and the margins.
double SelectCharacterMenu::backgroundHeight(size_t characters) {
  const double rows = static_cast<double>(std::min<size_t>(characters, 4));
  return kListTop + rows * kRowHeight + kFooterHeight + kListBottom;
}

SelectCharacterMenu::SelectCharacterMenu(const ui::Rect& frame) : SelectCharacterMenu(frame, true) {}

// Background and table start with height 0 and the table hidden, so nothing of the list appears
// until setDate supplies one.
SelectCharacterMenu::SelectCharacterMenu(const ui::Rect& frame, bool tapHidden) : ui::View(frame) {
  auto background = ui::Image::named("select_character_menu_bg.png");
  bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 0, kBackgroundWidth, 0));
  // The insets keep the edges of the picture unstretched while the background grows; only the
  // middle is scaled.
  if (background) bgImageView_->setImage(background->resizable(ui::EdgeInsets{50, 70, 30, 30}));
  bgImageView_->setUserInteractionEnabled(true);
  addSubview(bgImageView_);

  roleTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(5, 12, kBackgroundWidth - 10, 0),
                                                   ui::TableViewStyle::Plain);
  roleTableView_->setRowHeight(kRowHeight);
  roleTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  roleTableView_->setBackgroundColor(ui::Color::whiteColor());
  roleTableView_->layer()->setCornerRadius(3);
  roleTableView_->setClipsToBounds(true);
  roleTableView_->setShowsVerticalScrollIndicator(false);
  roleTableView_->setShowsHorizontalScrollIndicator(false);
  roleTableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
  roleTableView_->setHidden(true);
  roleTableView_->setDataSource(this);
  roleTableView_->setDelegate(this);
  bgImageView_->addSubview(roleTableView_);

  // The menu is set as the recognizer's delegate so that gestureRecognizerShouldReceiveTouch can
  // keep touches on the list away from it. The closure holds a plain pointer, as the menu owns its
  // recognizers.
  auto addHidingTap = [this] {
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
      if (recognizer.state() == ui::GestureRecognizerState::Ended) hiddenSelf();
    });
    tap->setDelegate(this);
    addGestureRecognizer(tap);
  };
  addHidingTap();
  if (tapHidden) addHidingTap();
}

// The table and the recognizers hold plain pointers to the menu. Clearing them keeps one that is
// still referenced elsewhere from calling into a destroyed object.
SelectCharacterMenu::~SelectCharacterMenu() {
  roleTableView_->setDataSource(nullptr);
  roleTableView_->setDelegate(nullptr);
  for (const auto& recognizer : gestureRecognizers()) recognizer->setDelegate(nullptr);
}

// Needs an existing shared owner, so neither the constructor nor the destructor may call it or the
// animating methods built on it.
std::shared_ptr<SelectCharacterMenu> SelectCharacterMenu::self() {
  return std::static_pointer_cast<SelectCharacterMenu>(shared_from_this());
}

// An empty list or a value that is no list leaves the previous characters and the current size as
// they were.
void SelectCharacterMenu::setDate(const base::Json& list) {
  if (!list.is_array() || list.empty()) return;
  characterArray_ = list;
  resetTableFrame();
}

void SelectCharacterMenu::resetTableFrame() {
  roleTableView_->setHidden(false);
  growTo(backgroundHeight(characterArray_.size()), true);
}

// Does not reload the rows or reveal a table that never got a list. After hiddenSelf the menu has
// no superview, so it must be added to one again to be seen.
void SelectCharacterMenu::showSelf() {
  setHidden(false);
  growTo(backgroundHeight(characterArray_.size()), false);
}

// The table gets what the top and bottom margins leave. For two characters that is 2 * kRowHeight
// + kFooterHeight, so both rows and the footer fit without scrolling.
void SelectCharacterMenu::growTo(double height, bool reload) {
  auto menu = self();
  ui::View::animate(kResizeDuration, [menu, height] {
    menu->bgImageView_->setFrame(ui::Rect::make(10, 0, kBackgroundWidth, height));
    menu->roleTableView_->setFrame(ui::Rect::make(5, kListTop, kBackgroundWidth - 10, height - kListTop - kListBottom));
  });
  if (reload) roleTableView_->reloadData();
}

// The closures share ownership, so the menu survives until the animation ends even if its
// superview held the last other reference. It is hidden and removed only then, since doing so
// earlier would cut the animation short.
void SelectCharacterMenu::hiddenSelf() {
  auto menu = self();
  ui::View::animate(
      kResizeDuration,
      [menu] {
        menu->bgImageView_->setFrame(ui::Rect::make(10, 0, kBackgroundWidth, 0));
        menu->roleTableView_->setFrame(ui::Rect::make(5, 12, kBackgroundWidth - 10, 0));
      },
      [menu](bool) {
        menu->setHidden(true);
        menu->removeFromSuperview();
      });
}

// Returns true in every case, so the key counts as handled here.
bool SelectCharacterMenu::dismissForBackKey() {
  hiddenSelf();
  return true;
}

// Closing starts first, but the menu still exists when the delegate is called, because hiddenSelf
// only begins an animation.
void SelectCharacterMenu::managerButtonClick() {
  hiddenSelf();
  if (delegate_) delegate_->characterManager(*this);
}

int64_t SelectCharacterMenu::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(characterArray_.size());
}

// Fills a reused or new cell; a row outside the list gets a null record.
std::shared_ptr<ui::TableViewCell> SelectCharacterMenu::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SelectCharacterTableCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<SelectCharacterTableCell>(ui::TableViewCellStyle::Default, "cell");
  const size_t row = static_cast<size_t>(indexPath.row);
  const base::Json record = row < characterArray_.size() ? characterArray_[row] : base::Json();
  cell->serverLabel->setText(GameCommon::fieldText(record, "simpleRealm"));
  cell->titleLabel->setText(GameCommon::fieldText(record, "name"));
  const std::string gameId = GameCommon::fieldText(record, "gameid");
  const std::string icon = gameId.empty() ? std::string() : GameCommon::putoutgameIconWithGameId(gameId);
  // Drops the picture left from the cell's previous row before the new one is requested.
  cell->headerImageView->setImage(nullptr);
  // Without a game id or an icon no address is passed, only the placeholder picture.
  UIImageViewNetImage::setImageWithURL(*cell->headerImageView,
                                       icon.empty() ? std::nullopt : ImageService::getImageUrl3(base::Json(icon), 80),
                                       ui::Image::named("nofond.png"));
  cell->setBackgroundColor(ui::Color::clear());
  return cell;
}

std::shared_ptr<ui::View> SelectCharacterMenu::viewForFooter(ui::TableView& tableView, int64_t) {
  auto footer = std::make_shared<ui::View>(ui::Rect::make(0, 0, tableView.bounds().width(), kFooterHeight));
  footer->setBackgroundColor(ui::Color::whiteColor());
  footer->setUserInteractionEnabled(true);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(15, 12, 16, 16));
  picture->setImage(ui::Image::named("manager_character"));
  footer->addSubview(picture);
  auto label = std::make_shared<ui::Label>(ui::Rect::make(50, 9, 100, 22));
  label->setText(kManagerTitle);
  label->setFont(ui::Font::systemFont(15));
  label->setTextColor(ui::Color::rgb255(33, 159, 255));
  footer->addSubview(label);
  // A weak pointer, because the menu owns the table and the table holds the footer; a shared one
  // would close a cycle and the menu would never be freed.
  std::weak_ptr<SelectCharacterMenu> weak = self();
  footer->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    if (tap.state() != ui::GestureRecognizerState::Ended) return;
    if (auto menu = weak.lock()) menu->managerButtonClick();
  }));
  return footer;
}

// The menu closes even if the row is out of range; only the report to the delegate is skipped
// then.
void SelectCharacterMenu::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  hiddenSelf();
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= characterArray_.size()) return;
  // Copied, so that the record stays valid if the delegate replaces the list during the call.
  const base::Json record = characterArray_[row];
  if (delegate_) delegate_->selectCharacter(*this, record);
}

// Refuses touches inside the table, leaving them to its rows and footer; otherwise a tap there
// would also count as one beside the list. Touches on the background's margin, or without a view,
// are accepted and close the menu.
bool SelectCharacterMenu::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  const ui::View* touched = touch.view();
  return !(touched && touched->isDescendantOfView(roleTableView_.get()));
}
