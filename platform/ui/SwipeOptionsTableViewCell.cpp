/*
 * Adds a more button to the table's swipe-to-delete by watching the row's subviews. When the
 * delete button arrives, didAddSubview styles it and builds the more button; layoutSubviews then
 * places both and shifts the content. When the delete button leaves, willRemoveSubview takes the
 * more button out too. swipedDelete_ remembers which delete button the current more button belongs
 * to.
 */
#include "ui/SwipeOptionsTableViewCell.h"

#include <cmath>
#include <utility>

#include "base/Queue.h"
#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

namespace ui {

namespace {

// The room beside a swipe button's title, as the delete button has it.
constexpr double kSwipeOptionsPadding = 15;

}  // namespace

SwipeOptionsTableViewCell::SwipeOptionsTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

// Climbs the whole chain of superviews, as the table need not be the direct parent. Null when the
// row is in no table.
TableView* SwipeOptionsTableViewCell::tableView() const {
  for (View* view = superview(); view != nullptr; view = view->superview()) {
    if (auto* table = dynamic_cast<TableView*>(view)) return table;
  }
  return nullptr;
}

// A width from the look is used as it is, without padding. Otherwise a title 41.2 wide gives 42 +
// 2 * 15 = 72.
double SwipeOptionsTableViewCell::fittedWidth(Button& button, const std::optional<double>& width) {
  if (width) return *width;
  return std::ceil(button.sizeThatFits(Size{}).width) + 2 * kSwipeOptionsPadding;
}

void SwipeOptionsTableViewCell::didAddSubview(View* subview) {
  TableViewCell::didAddSubview(subview);
  const std::shared_ptr<Button>& remove = deleteConfirmationButton();
  if (!remove || remove.get() != subview) return;
  // A swipe shows the delete button: it takes the row's look, the more button comes beside it.
  if (deleteLook_.title) remove->setTitle(*deleteLook_.title, ControlState::Normal);
  if (deleteLook_.backgroundColor) remove->setBackgroundColor(*deleteLook_.backgroundColor);
  // Drops a more button left from an earlier swipe before a new one replaces it.
  removeMoreButton();
  TableView* table = tableView();
  const std::optional<IndexPath> indexPath = table != nullptr ? table->indexPathForCell(*this) : std::nullopt;
  // The title from the look wins over the delegate's, which wins over this default. The delegate
  // can be asked only when the row has an index path in a table.
  std::string title = "More";
  if (swipeDelegate_ != nullptr && table != nullptr && indexPath)
    title = swipeDelegate_->titleForMoreOptionButton(*table, *indexPath);
  if (moreLook_.title) title = *moreLook_.title;
  moreButton_ = std::make_shared<Button>();
  moreButton_->setTitle(title, ControlState::Normal);
  moreButton_->setTitleColor(Color::whiteColor(), ControlState::Normal);
  moreButton_->setBackgroundColor(moreLook_.backgroundColor.value_or(Color::lightGray()));
  // The cell owns the button and the button holds this handler, so a strong reference would keep
  // the cell alive in a cycle.
  std::weak_ptr<View> weakSelf = weak_from_this();
  moreButton_->addTarget(
      [weakSelf](Control&) {
        if (auto self = std::static_pointer_cast<SwipeOptionsTableViewCell>(weakSelf.lock())) self->moreTapped();
      },
      ControlEvents::TouchUpInside);
  const Rect b = bounds();
  // Starts just past the right edge, out of the row, until layoutSubviews brings it in.
  moreButton_->setFrame(Rect::make(b.width(), 0, fittedWidth(*moreButton_, moreLook_.width), b.height()));
  swipedDelete_ = remove;
  insertSubviewBelow(moreButton_, remove.get());
  // Both buttons take their places once the swipe has laid the delete button out.
  setNeedsLayout();
  base::Queue::main().async([weakSelf] {
    if (auto self = weakSelf.lock()) self->layoutIfNeeded();
  });
}

void SwipeOptionsTableViewCell::willRemoveSubview(View* subview) {
  // Both members are cleared before the more button is removed, so a nested call for that removal
  // finds nothing left to do. The local pointer keeps the button alive until it is out.
  if (auto shown = swipedDelete_.lock(); shown && shown.get() == subview) {
    swipedDelete_.reset();
    // The delete button goes last; the more button goes with it.
    if (moreButton_ && moreButton_.get() != subview) {
      auto more = std::move(moreButton_);
      moreButton_.reset();
      more->removeFromSuperview();
    }
  }
  TableViewCell::willRemoveSubview(subview);
}

void SwipeOptionsTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  if (!moreButton_) return;
  const Rect b = bounds();
  const std::shared_ptr<Button>& remove = deleteConfirmationButton();
  if (!remove) {
    // Hiding: the more button leaves with the delete button.
    moreButton_->setFrame(Rect::make(b.width(), 0, moreButton_->frame().width(), b.height()));
    return;
  }
  // In a row 320 wide with a delete width of 80 and a more width of 70, delete starts at 240, more
  // at 170 and the content at -150.
  const double deleteWidth = fittedWidth(*remove, deleteLook_.width);
  const double moreWidth = fittedWidth(*moreButton_, moreLook_.width);
  remove->setFrame(Rect::make(b.width() - deleteWidth, 0, deleteWidth, b.height()));
  moreButton_->setFrame(Rect::make(b.width() - deleteWidth - moreWidth, 0, moreWidth, b.height()));
  // The content moved left by the delete button's width; it moves by both.
  Rect content = contentView()->frame();
  // Set outright rather than shifted from the current origin, so repeated layouts do not push the
  // content further.
  content.origin.x = -(deleteWidth + moreWidth);
  contentView()->setFrame(content);
}

void SwipeOptionsTableViewCell::removeMoreButton() {
  if (!moreButton_) return;
  auto more = std::move(moreButton_);
  moreButton_.reset();
  more->removeFromSuperview();
}

void SwipeOptionsTableViewCell::hideSwipeOptions(bool animated) {
  TableView* table = tableView();
  if (table == nullptr || !showingDeleteConfirmation()) return;
  const auto shown = table->indexPathForDeleteConfirmation();
  // The table hides whichever row it shows the confirmation for, so the call is made only when
  // that row is this one.
  if (shown && shown == table->indexPathForCell(*this)) table->hideDeleteConfirmation(animated);
}

void SwipeOptionsTableViewCell::moreTapped() {
  TableView* table = tableView();
  if (swipeDelegate_ == nullptr || table == nullptr) return;
  // Looked up at the tap, not when the button was made, so the delegate gets the row's present
  // position. Without an index path the tap is dropped.
  const std::optional<IndexPath> indexPath = table->indexPathForCell(*this);
  if (!indexPath) return;
  swipeDelegate_->moreOptionButtonPressed(*table, *indexPath);
}

// A reused row must not carry the last row's more button or its link to a delete button. Both
// looks and the delegate stay set, so whoever configures the row has to replace them.
void SwipeOptionsTableViewCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  removeMoreButton();
  swipedDelete_.reset();
}

}  // namespace ui
