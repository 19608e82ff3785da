#pragma once
// A row of a table view: a content view with a text label, a detail label and an image laid out
// in one of four styles, an accessory on the right, and a selected background while selected.

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class Button;
class ImageView;
class Label;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewCellSeparatorStyle { None, SingleLine };

class TableViewCell : public View {
 public:
  // The left margin of labels and image, and the room an accessory takes on the right.
  static constexpr double kMargin = 15;
  // How far content moves right for the editing control in editing mode.
  static constexpr double kEditingIndent = 38;
  static constexpr double kSelectionFadeDuration = 0.3;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  // Subviews of a cell go into the content view.
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  // Created on first use, as the platform does.
  const std::shared_ptr<Label>& textLabel();
  // Null for the default style.
  const std::shared_ptr<Label>& detailTextLabel();
  const std::shared_ptr<ImageView>& imageView();

  // ---- Accessory ----
  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  // A custom accessory replaces the accessory type's view.
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);
  // What is shown now on the right (the custom view or the type's), or null.
  View* currentAccessoryView() const;
  // Called when the detail button of the accessory is tapped (the table sets it).
  void setAccessoryTapHandler(std::function<void()> handler) { accessoryTapHandler_ = std::move(handler); }

  // ---- Selection ----
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
  // Shown behind the content while selected or highlighted; a plain grey (or blue) view by
  // default.
  const std::shared_ptr<View>& selectedBackgroundView();
  void setSelectedBackgroundView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted, bool animated = false);

  // ---- Editing ----
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);
  // Whether the content moves right while editing (the table sets it from the editing style).
  bool shouldIndentWhileEditing() const { return shouldIndentWhileEditing_; }
  void setShouldIndentWhileEditing(bool indent);
  bool showsReorderControl() const { return showsReorderControl_; }
  void setShowsReorderControl(bool shows);
  // What the control in the indent at the left does while editing (the table sets it from its
  // delegate): a red disc with a bar deletes, a green one with a cross inserts.
  TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  void setEditingStyle(TableViewCellEditingStyle style);
  // That control; null until the cell first edits with a style that has one.
  const std::shared_ptr<View>& editingControl() const { return editingControl_; }
  // The delete confirmation of a swipe: shown with its title, the content slides left.
  bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
  const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }

  // ---- Separator (the table sets these) ----
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets insets);
  void setSeparator(TableViewCellSeparatorStyle style, Color color);
  const std::shared_ptr<View>& separatorView() const { return separatorView_; }

 protected:
  // Before the table hands the cell out again from its reuse queue.
  virtual void prepareForReuse();
  void layoutSubviews() override;

 private:
  friend class TableView;

  void showDeleteConfirmation(const std::string& title, std::function<void()> onTap, bool animated);
  void hideDeleteConfirmation(bool animated);
  void updateSelectionAppearance(bool animated);
  void updateEditingControl();
  void layoutLabels(const Rect& content);
  std::shared_ptr<View> makeAccessoryView();

  TableViewCellStyle style_ = TableViewCellStyle::Default;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> typeAccessoryView_;
  std::function<void()> accessoryTapHandler_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  std::shared_ptr<View> selectedBackgroundView_;
  std::shared_ptr<View> backgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  bool shouldIndentWhileEditing_ = true;
  bool showsReorderControl_ = false;
  std::shared_ptr<View> reorderControl_;
  TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
  std::shared_ptr<View> editingControl_;
  std::shared_ptr<Button> deleteButton_;
  EdgeInsets separatorInset_{0, kMargin, 0, 0};
  std::shared_ptr<View> separatorView_;
};

}  // namespace ui
