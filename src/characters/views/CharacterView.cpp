/*
 * Shows the user's stored characters in a panel and reports the one that is tapped. The
 * constructor loads the records, keeps those whose game supports teams and reveals the table only
 * if some remain. A tap on a row, a tap outside the table and the back key all end in hiddenSelf,
 * which fades the view and removes it. The view must be owned by a shared_ptr before it is
 * dismissed, because the fade holds on to it.
 */
#include "characters/views/CharacterView.h"

#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "base/UserDefaults.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "store/DataStoreManager.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "characters/views/CharacterCell.h"

#include <cstdlib>

CharacterView::CharacterView(const ui::Rect& frame) : ui::View(frame) {
  const double w = ui::Screen::main().size().width;
  // The height of 355 is the sum of a 12.5 margin, the 50-point title, the 280-point table and
  // another 12.5 below.
  backgroundView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 40, w, 355));
  backgroundView_->setImage(ui::Image::named("select_character_bg"));
  backgroundView_->setUserInteractionEnabled(true);
  addSubview(backgroundView_);

  titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(12.5, 12.5, w - 25, 50));
  titleLabel_->setText(kTitle);
  titleLabel_->setFont(ui::Font::boldSystemFont(15));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(ui::Color::rgb255(5, 5, 5, 0.7));
  titleLabel_->setBackgroundColor(ui::Color::whiteColor());
  titleLabel_->layer()->setCornerRadius(2);
  titleLabel_->setClipsToBounds(true);
  auto line = std::make_shared<ui::View>(ui::Rect::make(5, 49, w - 35, 0.5));
  line->setBackgroundColor(ui::Color::lightGray());
  titleLabel_->addSubview(line);
  backgroundView_->addSubview(titleLabel_);

  roleTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(12.5, 62.5, w - 25, 280), ui::TableViewStyle::Plain);
  roleTableView_->layer()->setCornerRadius(2);
  roleTableView_->setClipsToBounds(true);
  roleTableView_->layer()->setBorderWidth(0);
  roleTableView_->layer()->setBorderColor(ui::Color::whiteColor());
  roleTableView_->setRowHeight(kRowHeight);
  roleTableView_->setBackgroundColor(ui::Color::whiteColor());
  roleTableView_->setShowsVerticalScrollIndicator(false);
  roleTableView_->setShowsHorizontalScrollIndicator(false);
  roleTableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
  // Stays hidden until resetTableFrame runs, so a user without fitting characters sees no empty
  // table.
  roleTableView_->setHidden(true);
  roleTableView_->setDataSource(this);
  roleTableView_->setDelegate(this);
  backgroundView_->addSubview(roleTableView_);

  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizerState::Ended) hiddenSelf();
  });
  // Makes gestureRecognizerShouldReceiveTouch decide on touches, without which a tap on a row
  // would also count as a tap to close.
  tap->setDelegate(this);
  addGestureRecognizer(tap);

  // Runs while built_ is still false, so resetTableFrame only marks the table for layout instead
  // of reloading it from a half-constructed data source.
  initCharacterData();
  built_ = true;
}

// The table and the recognizers are shared objects that may outlive this view, so their plain
// pointers back to it are cleared.
CharacterView::~CharacterView() {
  roleTableView_->setDataSource(nullptr);
  roleTableView_->setDelegate(nullptr);
  for (const auto& recognizer : gestureRecognizers()) recognizer->setDelegate(nullptr);
}

void CharacterView::initCharacterData() {
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  base::Json kept = base::Json::array();
  for (const auto& record : DataStoreManager::queryCharacters(userId)) {
    const std::string teams = GameListManager::singleton().getIsTeamSuppert(GameCommon::fieldText(record, "gameid"));
    // The answer is text: "1" keeps the record, while "0", an empty text or one that does not
    // start with a number parses as 0 and drops it.
    if (std::strtoll(teams.c_str(), nullptr, 10) != 0) kept.push_back(record);
  }
  setDate(kept);
}

// An empty list or a value that is no array is ignored, so the rows shown before stay.
void CharacterView::setDate(const base::Json& list) {
  if (!list.is_array() || list.empty()) return;
  characterArray_ = list;
  resetTableFrame();
}

void CharacterView::resetTableFrame() {
  const double w = ui::Screen::main().size().width;
  roleTableView_->setHidden(false);
  roleTableView_->setFrame(ui::Rect::make(12.5, 62.5, w - 25, 280));
  if (built_)
    roleTableView_->reloadData();
  else
    roleTableView_->setNeedsLayout();
}

// Both closures hold a strong pointer, which keeps the view alive until the fade has ended even if
// its owner lets go. The delegate is cleared only at the end.
void CharacterView::hiddenSelf() {
  hiding_ = true;
  auto self = std::static_pointer_cast<CharacterView>(shared_from_this());
  setAlpha(1);
  ui::View::animate(
      kFadeDuration, [self] { self->setAlpha(0.2); },
      [self](bool) {
        self->characterDelegate_ = nullptr;
        self->removeFromSuperview();
      });
}

// Answers true during a running fade as well, but does not start a second one.
bool CharacterView::dismissForBackKey() {
  if (!hiding_) hiddenSelf();
  return true;
}

int64_t CharacterView::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(characterArray_.size()); }

std::shared_ptr<ui::TableViewCell> CharacterView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CharacterCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<CharacterCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setBackgroundColor(ui::Color::clear());
  const size_t row = static_cast<size_t>(indexPath.row);
  // A copy, with an empty record for a row past the end of the list.
  const base::Json record = row < characterArray_.size() ? characterArray_[row] : base::Json();
  const std::string img = GameCommon::fieldText(record, "img");
  const auto placeholder = ui::Image::named("nofond.png");
  // Cells are reused, so both branches set the portrait and the realm line; leaving one out would
  // show the previous row's content.
  if (GameCommon::fieldText(record, "failedmsg") == "404") {
    cell->headerImageView->setImage(placeholder);
    cell->serverLabel->setText(kNotFoundText);
  } else {
    if (img.empty())
      cell->headerImageView->setImage(placeholder);
    else
      UIImageViewNetImage::setImageWithURL(*cell->headerImageView, ImageService::getImageUrl4(base::Json(img)),
                                           placeholder);
    // A simpleRealm of "A" and a value1 of "12" read "A 12".
    cell->serverLabel->setText(GameCommon::fieldText(record, "simpleRealm") + " " +
                               GameCommon::fieldText(record, "value1"));
  }
  cell->titleLabel->setText(GameCommon::fieldText(record, "name"));
  const std::string gameId = GameCommon::fieldText(record, "gameid");
  const std::string icon = gameId.empty() ? std::string() : GameCommon::putoutgameIconWithGameId(gameId);
  UIImageViewNetImage::setImageWithURL(*cell->gameTitleImage,
                                       icon.empty() ? std::nullopt : ImageService::getImageUrl4(base::Json(icon)));
  return cell;
}

void CharacterView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // Told before the fade ends, which forgets the delegate.
  CharacterDelegate* delegate = characterDelegate_;
  // The delegate was copied first, so the choice is still reported if the fade finishes at once
  // and clears the member.
  hiddenSelf();
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= characterArray_.size()) return;
  // Copied, so the delegate may replace the list through setDate without changing the record it is
  // handed.
  const base::Json record = characterArray_[row];
  if (delegate) delegate->selectCharacter(*this, record);
}

// Refuses touches that land in the table, leaving them to its rows. The title, the background and
// a touch without a view still reach the closing tap.
bool CharacterView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  const ui::View* touched = touch.view();
  return !(touched && touched->isDescendantOfView(roleTableView_.get()));
}
