/*
 * Builds and lays out a table row from views that are mostly made on first use: labels, image,
 * accessory, selection background, editing and reorder controls, delete button and separator.
 * Setters record state, add or drop the views concerned and, where geometry changes, ask for
 * layout. layoutSubviews then works inward from the row's left and right edges, gives the
 * remaining width to the content view and hands its bounds to layoutLabels. Selection takes a
 * separate path through updateSelectionAppearance, which reads the selected and highlighted flags
 * together. The delete button and editing mode share frames, so both also force layout at once
 * when they change.
 */
#include "ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {

// Not the accessory's own width but the total space kept free around it, the margin at its right
// included; layoutSubviews adds the view's real width to this.
constexpr double kAccessoryWidth = 20;
constexpr double kReorderWidth = 38;
constexpr double kEditingControlSize = 22;
constexpr double kDeleteButtonPadding = 15;
constexpr double kSlideDuration = 0.25;

Color grayDetailColor() { return Color::rgb255(142, 142, 147); }
Color value2TitleColor() { return Color::rgb255(0, 122, 255); }

// The accessory of a type: a glyph in a label, or a button for the detail types.
std::shared_ptr<View> glyphView(const char* glyph, Color color, double width, double height) {
  // The background is clear and the label is not opaque, so the row's selection colour shows
  // behind the glyph. Turning interaction off keeps the label from taking touches meant for the
  // row.
  auto label = std::make_shared<Label>(Rect::make(0, 0, width, height));
  label->setText(glyph);
  label->setTextColor(color);
  label->setFont(Font::systemFont(17));
  label->setTextAlignment(TextAlignment::Center);
  label->setBackgroundColor(Color::clear());
  label->setOpaque(false);
  label->setUserInteractionEnabled(false);
  return label;
}

}  // namespace

// The 320 by 44 frame is only a starting size, since layoutSubviews recomputes the content view
// from the current bounds. Clipping matters for the swipe: the delete button waits just beyond the
// right edge, and the content view slides out past the left one.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect::make(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect::make(0, 0, 320, 44))) {
  setBackgroundColor(Color::whiteColor());
  setClipsToBounds(true);
  contentView_->setBackgroundColor(Color::clear());
  contentView_->setOpaque(false);
  addSubview(contentView_);
}

// Makes the label on first call, so a row that never asks for a title has none and the other
// methods must test the pointer. Only Value2 changes the font, colour and alignment here.
const std::shared_ptr<Label>& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setOpaque(false);
    if (style_ == TableViewCellStyle::Value2) {
      textLabel_->setFont(Font::boldSystemFont(12));
      textLabel_->setTextColor(value2TitleColor());
      textLabel_->setTextAlignment(TextAlignment::Right);
    }
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
    // A label made while the row is already selected or highlighted would miss that state, so it
    // is applied again now.
    if (selected_ || highlighted_) updateSelectionAppearance(false);
  }
  return textLabel_;
}

// Returns a null pointer for the Default style, which has no detail text, so callers must check
// before use. The returned reference is to the member itself.
const std::shared_ptr<Label>& TableViewCell::detailTextLabel() {
  if (!detailTextLabel_ && style_ != TableViewCellStyle::Default) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setBackgroundColor(Color::clear());
    detailTextLabel_->setOpaque(false);
    switch (style_) {
      case TableViewCellStyle::Subtitle:
        detailTextLabel_->setFont(Font::systemFont(12));
        break;
      case TableViewCellStyle::Value1:
        detailTextLabel_->setFont(Font::systemFont(17));
        detailTextLabel_->setTextColor(grayDetailColor());
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
      case TableViewCellStyle::Value2:
        detailTextLabel_->setFont(Font::systemFont(15));
        break;
      case TableViewCellStyle::Default:
        break;
    }
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
    if (selected_ || highlighted_) updateSelectionAppearance(false);
  }
  return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    // Index 0 puts the image behind the labels, whichever was created first.
    contentView_->insertSubview(imageView_, 0);
    setNeedsLayout();
  }
  return imageView_;
}

// ---- Accessory ----

std::shared_ptr<View> TableViewCell::makeAccessoryView() {
  // Makes a fresh view for the current type and leaves attaching it to setAccessoryType. None
  // gives null, which the layout treats as no accessory.
  switch (accessoryType_) {
    case TableViewCellAccessoryType::None:
      return nullptr;
    case TableViewCellAccessoryType::DisclosureIndicator:
      return glyphView("\u203A", Color::rgb255(199, 199, 204), 10, 20);
    case TableViewCellAccessoryType::Checkmark:
      return glyphView("\u2713", value2TitleColor(), 16, 20);
    case TableViewCellAccessoryType::DetailButton:
    case TableViewCellAccessoryType::DetailDisclosureButton: {
      auto button = std::make_shared<Button>(Rect::make(0, 0, 22, 22));
      button->setTitle(accessoryType_ == TableViewCellAccessoryType::DetailButton ? "\u24D8" : "\u24D8\u203A",
                       ControlState::Normal);
      button->setTitleColor(value2TitleColor(), ControlState::Normal);
      // The cell holds the button, so a strong pointer in the button's handler could keep both
      // alive for good. The weak pointer is locked at tap time, and the handler is also looked up
      // then, so one set after the button was made still runs.
      std::weak_ptr<View> weak = weak_from_this();
      button->addTarget(
          [weak](Control&) {
            auto self = std::static_pointer_cast<TableViewCell>(weak.lock());
            if (self && self->accessoryTapHandler_) self->accessoryTapHandler_();
          },
          ControlEvents::TouchUpInside);
      if (accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton) {
        // The second glyph needs more room, so the width grows from 22 to 34; layoutSubviews reads
        // this frame to place the accessory.
        button->setFrame(Rect::make(0, 0, 34, 22));
      }
      return button;
    }
  }
  return nullptr;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  // Setting the same type again keeps the existing view. The second test lets the call go on if
  // the type matches but its view has not been made.
  if (type == accessoryType_ && (typeAccessoryView_ || type == TableViewCellAccessoryType::None)) return;
  accessoryType_ = type;
  if (typeAccessoryView_) typeAccessoryView_->removeFromSuperview();
  typeAccessoryView_ = makeAccessoryView();
  // A custom accessory view wins over the type. The typed view is still made and kept, but stays
  // detached until setAccessoryView receives null.
  if (typeAccessoryView_ && !accessoryView_) addSubview(typeAccessoryView_);
  setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) {
    if (typeAccessoryView_) typeAccessoryView_->removeFromSuperview();
    addSubview(accessoryView_);
  } else if (typeAccessoryView_) {
    addSubview(typeAccessoryView_);
  }
  setNeedsLayout();
}

View* TableViewCell::currentAccessoryView() const {
  if (accessoryView_) return accessoryView_.get();
  return typeAccessoryView_.get();
}

// ---- Selection ----

const std::shared_ptr<View>& TableViewCell::selectedBackgroundView() {
  // The default background is made on first need, taking its colour from the selection style at
  // that moment: blue for Blue, light grey for the others. A view given through the setter is
  // returned unchanged.
  if (!selectedBackgroundView_) {
    selectedBackgroundView_ = std::make_shared<View>(bounds());
    selectedBackgroundView_->setBackgroundColor(selectionStyle_ == TableViewCellSelectionStyle::Blue
                                                    ? Color::rgb255(0, 122, 255)
                                                    : Color::rgb255(217, 217, 217));
  }
  return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  // Puts the new view in place at once if the row is showing selection. After a null view, the
  // next time selection shows makes the default one.
  updateSelectionAppearance(false);
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) {
    // Index 0 keeps this view behind the content and the selection background, which is inserted
    // directly below the content view.
    insertSubview(backgroundView_, 0);
    backgroundView_->setFrame(bounds());
  }
}

void TableViewCell::setSelected(bool selected, bool animated) {
  selected_ = selected;
  updateSelectionAppearance(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  highlighted_ = highlighted;
  updateSelectionAppearance(animated);
}

// Applies the combined state to labels, image and background. Either flag is enough to show
// selection, so clearing the highlight on a selected row changes nothing visible. Style None
// suppresses it whatever the flags say.
void TableViewCell::updateSelectionAppearance(bool animated) {
  const bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  const bool lightText = show && selectionStyle_ == TableViewCellSelectionStyle::Blue;
  if (textLabel_) {
    // White text is used only on the blue background; otherwise the highlighted colour is cleared,
    // so no white is left over from an earlier state.
    textLabel_->setHighlightedTextColor(lightText ? std::optional<Color>(Color::whiteColor()) : std::nullopt);
    textLabel_->setHighlighted(show);
  }
  if (detailTextLabel_) {
    detailTextLabel_->setHighlightedTextColor(lightText ? std::optional<Color>(Color::whiteColor()) : std::nullopt);
    detailTextLabel_->setHighlighted(show);
  }
  if (imageView_) imageView_->setHighlighted(show);
  if (show) {
    auto background = selectedBackgroundView();
    if (background->superview() != this) {
      background->setFrame(bounds());
      insertSubviewBelow(background, contentView_.get());
    }
    // Cancels the transparency left by a fade-out that was under way when the row was selected
    // again.
    background->setAlpha(1);
    return;
  }
  if (!selectedBackgroundView_ || selectedBackgroundView_->superview() != this) return;
  if (!animated) {
    selectedBackgroundView_->removeFromSuperview();
    return;
  }
  // Weak pointers keep the completion from extending the life of the cell or background. The row
  // may also be selected again before the fade ends, so the completion checks both flags before it
  // removes the background.
  std::weak_ptr<View> weakBackground = selectedBackgroundView_;
  std::weak_ptr<View> weakSelf = weak_from_this();
  View::animate(
      kSelectionFadeDuration, [background = selectedBackgroundView_] { background->setAlpha(0); },
      [weakBackground, weakSelf](bool) {
        auto background = weakBackground.lock();
        auto self = std::static_pointer_cast<TableViewCell>(weakSelf.lock());
        if (!background || !self || self->selected_ || self->highlighted_) return;
        if (background->superview() == self.get()) background->removeFromSuperview();
        // Restores full opacity after removal, so the view is ready for its next showing.
        background->setAlpha(1);
      });
}

// ---- Editing ----

void TableViewCell::setEditing(bool editing, bool animated) {
  if (editing_ == editing) return;
  // The flag changes before hideDeleteConfirmation because that call lays the row out immediately
  // and must already see the new mode.
  editing_ = editing;
  if (editing_) hideDeleteConfirmation(false);
  if (reorderControl_) reorderControl_->setHidden(!(editing_ && showsReorderControl_));
  updateEditingControl();
  if (animated) {
    // Forcing layout inside the block sets the new frames as part of the animation, not in some
    // later pass.
    View::animate(kSlideDuration, [this] {
      setNeedsLayout();
      layoutIfNeeded();
    });
  } else {
    setNeedsLayout();
    layoutIfNeeded();
  }
}

void TableViewCell::setShouldIndentWhileEditing(bool indent) {
  shouldIndentWhileEditing_ = indent;
  updateEditingControl();
  setNeedsLayout();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
  if (editingStyle_ == style) return;
  editingStyle_ = style;
  // A control of the other style is made anew.
  if (editingControl_) {
    editingControl_->removeFromSuperview();
    editingControl_.reset();
  }
  updateEditingControl();
  setNeedsLayout();
}

// Creates the round control when first needed and afterwards only hides or shows it. Its colour
// and bars are fixed at creation, which is why setEditingStyle discards it when the style changes.
void TableViewCell::updateEditingControl() {
  const bool shown = editing_ && shouldIndentWhileEditing_ && editingStyle_ != TableViewCellEditingStyle::None;
  if (shown && !editingControl_) {
    const bool inserts = editingStyle_ == TableViewCellEditingStyle::Insert;
    editingControl_ = std::make_shared<View>(Rect::make(0, 0, kEditingControlSize, kEditingControlSize));
    editingControl_->setBackgroundColor(inserts ? Color::rgb255(76, 217, 100) : Color::rgb255(255, 59, 48));
    editingControl_->layer()->setCornerRadius(kEditingControlSize / 2);
    editingControl_->setUserInteractionEnabled(false);
    auto bar = [this](const Rect& frame) {
      auto made = std::make_shared<View>(frame);
      made->setBackgroundColor(Color::whiteColor());
      made->setUserInteractionEnabled(false);
      editingControl_->addSubview(made);
    };
    const double middle = kEditingControlSize / 2;
    // With a size of 22 the middle is 11, so the horizontal bar is 12 wide and 2 high at (5, 10),
    // forming a minus. Insert adds a vertical bar at (10, 5), which turns it into a plus.
    bar(Rect::make(5, middle - 1, kEditingControlSize - 10, 2));
    if (inserts) bar(Rect::make(middle - 1, 5, 2, kEditingControlSize - 10));
    addSubview(editingControl_);
  }
  if (editingControl_) editingControl_->setHidden(!shown);
}

void TableViewCell::setShowsReorderControl(bool shows) {
  showsReorderControl_ = shows;
  if (shows && !reorderControl_) {
    reorderControl_ = glyphView("\u2261", Color::rgb255(199, 199, 204), kReorderWidth, 20);
    addSubview(reorderControl_);
  }
  // Asking for the control outside editing creates it hidden; setEditing and layoutSubviews reveal
  // it later.
  if (reorderControl_) reorderControl_->setHidden(!(editing_ && showsReorderControl_));
  setNeedsLayout();
}

// Replaces any button already shown, so a row has at most one. onTap must hold a callable, since
// invoking an empty std::function throws.
void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onTap, bool animated) {
  hideDeleteConfirmation(false);
  deleteButton_ = std::make_shared<Button>();
  deleteButton_->setTitle(title, ControlState::Normal);
  deleteButton_->setTitleColor(Color::whiteColor(), ControlState::Normal);
  deleteButton_->setBackgroundColor(Color::rgb255(255, 59, 48));
  deleteButton_->addTarget([onTap = std::move(onTap)](Control&) { onTap(); }, ControlEvents::TouchUpInside);
  const Size fit = deleteButton_->sizeThatFits(Size{});
  // Rounds the fitted width up and pads both sides: a fit of 45.2 gives 46 + 30 = 76.
  const double width = std::ceil(fit.width) + 2 * kDeleteButtonPadding;
  const Rect b = bounds();
  deleteButton_->setFrame(Rect::make(b.width(), 0, width, b.height()));
  // Lying below the content view, the button is uncovered as the content moves left.
  insertSubviewBelow(deleteButton_, contentView_.get());
  auto slide = [this, width, b] {
    deleteButton_->setFrame(Rect::make(b.width() - width, 0, width, b.height()));
    Rect content = contentView_->frame();
    content.origin.x = -width;
    contentView_->setFrame(content);
    if (View* accessory = currentAccessoryView()) accessory->setHidden(true);
  };
  if (animated) {
    View::animate(kSlideDuration, slide);
  } else {
    slide();
  }
}

void TableViewCell::hideDeleteConfirmation(bool animated) {
  if (!deleteButton_) return;
  // Moving the button out of the member first makes the layout below see a row without one, so the
  // content returns to its place. The local pointer keeps the button alive until it has slid out
  // and been removed.
  auto button = std::move(deleteButton_);
  deleteButton_.reset();
  if (View* accessory = currentAccessoryView()) accessory->setHidden(false);
  if (!animated) {
    button->removeFromSuperview();
    setNeedsLayout();
    layoutIfNeeded();
    return;
  }
  const Rect b = bounds();
  View::animate(
      kSlideDuration,
      [this, button, b] {
        button->setFrame(Rect::make(b.width(), 0, button->frame().width(), b.height()));
        setNeedsLayout();
        layoutIfNeeded();
      },
      [button](bool) { button->removeFromSuperview(); });
}

// ---- Separator ----

void TableViewCell::setSeparatorInset(EdgeInsets insets) {
  separatorInset_ = insets;
  setNeedsLayout();
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, Color color) {
  // None drops the view altogether; a later style makes a new one, which gets its frame from the
  // next layout.
  if (style == TableViewCellSeparatorStyle::None) {
    if (separatorView_) separatorView_->removeFromSuperview();
    separatorView_.reset();
    return;
  }
  if (!separatorView_) {
    separatorView_ = std::make_shared<View>();
    separatorView_->setUserInteractionEnabled(false);
    addSubview(separatorView_);
  }
  separatorView_->setBackgroundColor(color);
  setNeedsLayout();
}

// ---- Reuse and layout ----

void TableViewCell::prepareForReuse() {}

void TableViewCell::layoutSubviews() {
  const Rect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  // A detached selection background is skipped, as it receives the current bounds when inserted.
  if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this) selectedBackgroundView_->setFrame(b);

  double left = 0;
  double right = b.width();
  // The indent follows the flag, not the editing style, so a row with style None is still indented
  // though it shows no control.
  if (editing_ && shouldIndentWhileEditing_) left += kEditingIndent;
  if (editingControl_) {
    // Centres the control in the indent column and vertically: in a 44 high row its top is at (44
    // - 22) / 2 = 11.
    editingControl_->setFrame(Rect::make((kEditingIndent - kEditingControlSize) / 2,
                                         std::round((b.height() - kEditingControlSize) / 2), kEditingControlSize,
                                         kEditingControlSize));
    bringSubviewToFront(editingControl_.get());
  }
  // While editing, a delete button shown takes the reorder control's place at the right.
  if (reorderControl_) reorderControl_->setHidden(!(editing_ && showsReorderControl_) || deleteButton_ != nullptr);
  if (editing_ && showsReorderControl_ && reorderControl_ && !deleteButton_) {
    right -= kReorderWidth;
    reorderControl_->setFrame(Rect::make(right, (b.height() - 20) / 2, kReorderWidth, 20));
  }
  View* accessory = currentAccessoryView();
  // The accessory still takes its space while a delete button is shown, though it is hidden then.
  // The content thus keeps its width during a swipe and the text does not reflow.
  if (accessory != nullptr && !editing_) {
    const Size size = accessory->frame().size;
    const double x = right - kMargin - size.width;
    accessory->setFrame(Rect::make(x, std::round((b.height() - size.height) / 2), size.width, size.height));
    // The margin cancels out, so content loses the accessory's width plus 20: in a 320 wide row
    // without editing, a 10 wide disclosure glyph leaves the content ending at 290.
    right = x - (kAccessoryWidth - kMargin);
  }
  if (accessory != nullptr) accessory->setHidden(editing_ || deleteButton_ != nullptr);
  double shift = 0;
  if (deleteButton_) {
    // A swiped row slides left for its button; an edited one keeps its place beside the control
    // at its left and gives the button its right end.
    if (editing_) {
      right -= deleteButton_->frame().width();
    } else {
      shift = -deleteButton_->frame().width();
    }
    // Anchors the button to the current right edge, so it follows a change in row width or height.
    deleteButton_->setFrame(Rect::make(b.width() - deleteButton_->frame().width(), 0, deleteButton_->frame().width(), b.height()));
  }
  contentView_->setFrame(Rect::make(left + shift, 0, std::max(0.0, right - left), b.height()));
  // Must come after the content frame is set, because the labels are measured against its new
  // bounds.
  layoutLabels(contentView_->bounds());

  if (separatorView_) {
    const double thickness = 0.5;
    separatorView_->setFrame(Rect::make(separatorInset_.left, b.height() - thickness,
                                        std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right),
                                        thickness));
    // Keeps the line visible above the content and selection background, which cover the full row
    // height.
    bringSubviewToFront(separatorView_.get());
  }
}

// Places image and labels in the content view's own coordinates. An image pushes the text start
// right by its width and one more margin; an image view without an image gets an empty frame and
// takes no room.
void TableViewCell::layoutLabels(const Rect& content) {
  double x = kMargin;
  const bool hasImage = imageView_ && imageView_->image();
  if (imageView_) {
    if (hasImage) {
      const Size size = imageView_->sizeThatFits(Size{});
      imageView_->setFrame(Rect::make(kMargin, std::round((content.height() - size.height) / 2), size.width, size.height));
      x = kMargin + size.width + kMargin;
    } else {
      imageView_->setFrame(Rect{});
    }
  }
  const double available = std::max(0.0, content.width() - x - kMargin);
  auto fitted = [&](const std::shared_ptr<Label>& label) {
    // A missing or empty label counts as zero size, so in Subtitle a lone title is centred by
    // itself.
    if (!label || (label->text().empty() && !label->attributedText())) return Size{};
    return label->sizeThatFits(Size{available, 0});
  };
  const Size textSize = fitted(textLabel_);
  const Size detailSize = fitted(detailTextLabel_);
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame(Rect::make(x, 0, available, content.height()));
      break;
    case TableViewCellStyle::Subtitle: {
      const double total = textSize.height + detailSize.height;
      // Centres the two lines as one block: heights 20 and 15 in a 44 high row give round(4.5) =
      // 5, so the title starts at 5 and the detail at 25.
      const double top = std::round((content.height() - total) / 2);
      if (textLabel_) textLabel_->setFrame(Rect::make(x, top, available, textSize.height));
      if (detailTextLabel_) {
        detailTextLabel_->setFrame(Rect::make(x, top + textSize.height, available, detailSize.height));
      }
      break;
    }
    case TableViewCellStyle::Value1: {
      // The detail is served first and the title gets what is left after a gap of 8. With 280
      // available and a detail 100 wide, the title can have at most 172.
      const double detailWidth = std::min(detailSize.width, available);
      const double textWidth = std::min(textSize.width, std::max(0.0, available - detailWidth - 8));
      if (textLabel_) textLabel_->setFrame(Rect::make(x, 0, textWidth, content.height()));
      if (detailTextLabel_) {
        detailTextLabel_->setFrame(Rect::make(x + available - detailWidth, 0, detailWidth, content.height()));
      }
      break;
    }
    case TableViewCellStyle::Value2: {
      // A fixed title column, right-aligned, then the detail.
      const double titleWidth = 67;
      if (textLabel_) textLabel_->setFrame(Rect::make(x, 0, titleWidth, content.height()));
      // The detail starts 67 + 6 = 73 after the title's left edge whatever the title's length,
      // which lines up the details of rows that start at the same x.
      const double detailX = x + titleWidth + 6;
      if (detailTextLabel_) {
        detailTextLabel_->setFrame(
            Rect::make(detailX, 0, std::max(0.0, content.width() - detailX - kMargin), content.height()));
      }
      break;
    }
  }
}

}  // namespace ui
