#pragma once
// A table row whose swipe shows a second button (the more button) beside the delete button. The
// row's delegate titles the more button and hears its tap; per row, both buttons' titles,
// colours and widths can be set, and code can hide both.

#include <memory>
#include <optional>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/Color.h"
#include "ui/TableViewCell.h"

namespace ui {

struct IndexPath;
class TableView;

class SwipeOptionsCellDelegate : public virtual DelegateTarget {
 public:
  virtual ~SwipeOptionsCellDelegate() = default;
  // The more button's title for the row, asked each time the swipe shows it.
  virtual std::string titleForMoreOptionButton(TableView& tableView, const IndexPath& indexPath) {
    return "More";
  }
  // A tap on the more button of the row.
  virtual void moreOptionButtonPressed(TableView& tableView, const IndexPath& indexPath) {}
};

class SwipeOptionsTableViewCell : public TableViewCell {
 public:
  // What a row sets on one of its swipe buttons; unset parts keep the default (the delete
  // button: the table's title, red, as wide as its title; the more button: the delegate's
  // title, light grey, as wide as its title).
  struct ButtonLook {
    std::optional<std::string> title;
    std::optional<Color> backgroundColor;
    std::optional<double> width;
  };

  explicit SwipeOptionsTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                     std::string reuseIdentifier = {});

  SwipeOptionsCellDelegate* swipeDelegate() const { return swipeDelegate_.get(); }
  // Not owned: the owner clears it before it goes.
  void setSwipeDelegate(SwipeOptionsCellDelegate* delegate) { swipeDelegate_ = delegate; }

  const ButtonLook& deleteButtonLook() const { return deleteLook_; }
  void setDeleteButtonLook(ButtonLook look) { deleteLook_ = std::move(look); }
  const ButtonLook& moreButtonLook() const { return moreLook_; }
  void setMoreButtonLook(ButtonLook look) { moreLook_ = std::move(look); }

  // The more button while a swipe shows it, else null.
  std::shared_ptr<Button> moreOptionButton() const {
    return showingDeleteConfirmation() ? moreButton_ : nullptr;
  }
  // Hides both buttons.
  void hideSwipeOptions(bool animated);

 protected:
  void didAddSubview(View* subview) override;
  void willRemoveSubview(View* subview) override;
  void layoutSubviews() override;
  void prepareForReuse() override;

 private:
  // The table the row is in, when it is in one.
  TableView* tableView() const;
  void moreTapped();
  // The width a swipe button takes: the look's, else its title's with room on both sides.
  static double fittedWidth(Button& button, const std::optional<double>& width);
  void removeMoreButton();

  DelegatePtr<SwipeOptionsCellDelegate> swipeDelegate_;
  ButtonLook deleteLook_;
  ButtonLook moreLook_;
  std::shared_ptr<Button> moreButton_;
  // The delete button of the swipe the more button belongs to.
  std::weak_ptr<View> swipedDelete_;
};

}  // namespace ui
