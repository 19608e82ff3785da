#pragma once
// The drop-down menu in which the user switches the current character: the user's stored
// characters in a list on a stretched background, and "管理角色" below them. It only reports the
// choice to its delegate; a tap beside the list, or a back key, hides it. A hidden menu is gone
// for good.

#include <memory>

#include "app/SelectCharacterMenuDelegate.h"
#include "base/Json.h"
#include "ui/BackDismissible.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class ImageView;
}

class SelectCharacterMenu : public ui::View,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::GestureRecognizerDelegate,
                            public ui::BackDismissible {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kFooterHeight = 40;
  static constexpr double kBackgroundWidth = 170;
  static constexpr double kResizeDuration = 0.1;
  // The title of the entry for managing the characters.
  static constexpr const char* kManagerTitle = "管理角色";

  // The list's inset in the background: 12 above it, 5 below.
  static constexpr double kListTop = 12;
  static constexpr double kListBottom = 5;
  // The background's height for n characters: the rows of up to four characters and the manage
  // entry whole inside the list (57 for none, 257 at most); more characters scroll.
  static double backgroundHeight(size_t characters);

  explicit SelectCharacterMenu(const ui::Rect& frame);
  // With `tapHidden` a second recogniser of the same tap is added, to the same effect.
  SelectCharacterMenu(const ui::Rect& frame, bool tapHidden);
  ~SelectCharacterMenu() override;

  // Keeps a non-empty list and opens the menu; any other value is ignored.
  void setDate(const base::Json& list);
  // Shows the list, grows the menu to its height in 0.1 s and reloads the rows.
  void resetTableFrame();
  // Unhides the menu and grows it to its height in 0.1 s, without reloading.
  void showSelf();
  // Collapses to zero height in 0.1 s, then hides and leaves its superview.
  void hiddenSelf();
  void managerButtonClick();
  // A back key closes the menu as a tap beside it does, and keeps the screen beneath.
  bool dismissForBackKey() override;

  // Not retained.
  void setDelegate(SelectCharacterMenuDelegate* delegate) { delegate_ = delegate; }
  const base::Json& characterArray() const { return characterArray_; }
  const base::Json& date() const { return characterArray_; }
  const std::shared_ptr<ui::TableView>& roleTableView() const { return roleTableView_; }
  const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }

  // ---- The list ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return kFooterHeight; }
  std::shared_ptr<ui::View> viewForFooter(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The hiding tap is let through unless the touch is on the list or a row.
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

 private:
  void growTo(double height, bool reload);
  std::shared_ptr<SelectCharacterMenu> self();

  base::Json characterArray_ = base::Json::array();
  SelectCharacterMenuDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::TableView> roleTableView_;
};
