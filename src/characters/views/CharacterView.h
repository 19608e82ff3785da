#pragma once
// The full-screen pop-up in which the user picks one of the user's own characters of a game
// that supports teams, for a team action. It reports the choice to its delegate and does not
// change the selected character; a tap beside the list closes it, and so do the back keys before
// anything beneath it goes back.

#include <memory>

#include "app/CharacterDelegate.h"
#include "base/Json.h"
#include "ui/BackDismissible.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CharacterView : public ui::View,
                      public ui::BackDismissible,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kTitle = "选择角色";
  static constexpr const char* kNotFoundText = "角色不存在";
  static constexpr double kRowHeight = 70;
  static constexpr double kFadeDuration = 0.2;

  // Builds the pop-up and fills it with the signed-in user's team-capable characters.
  explicit CharacterView(const ui::Rect& frame);
  ~CharacterView() override;

  // The signed-in user's stored characters (by "sort") of games that support teams.
  void initCharacterData();
  // Keeps a non-empty list and shows it; any other value is ignored.
  void setDate(const base::Json& list);
  // Shows the list at its place and reloads it.
  void resetTableFrame();
  // Fades to 0.2 in 0.2 s; then forgets the delegate and leaves its superview.
  void hiddenSelf();

  // The back keys close it as a tap beside the list does; once it is fading out they are taken
  // and nothing more happens.
  bool dismissForBackKey() override;

  // Not retained.
  void setCharacterDelegate(CharacterDelegate* delegate) { characterDelegate_ = delegate; }
  CharacterDelegate* characterDelegate() const { return characterDelegate_; }
  const base::Json& characterArray() const { return characterArray_; }
  const std::shared_ptr<ui::TableView>& roleTableView() const { return roleTableView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  // ---- The list ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

 private:
  base::Json characterArray_ = base::Json::array();
  CharacterDelegate* characterDelegate_ = nullptr;
  std::shared_ptr<ui::ImageView> backgroundView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TableView> roleTableView_;
  // Until the pop-up is built its table only asks for rows when it first lays out.
  bool built_ = false;
  bool hiding_ = false;
};
