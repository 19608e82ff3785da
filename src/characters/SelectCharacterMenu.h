#pragma once
// The drop-down menu of the user's game characters with an entry for managing them; it reports
// the choice to its delegate and hides itself on a tap outside its list.

#include <memory>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Button;
}

class SelectCharacterMenu;

class SelectCharacterMenuDelegate {
 public:
  virtual ~SelectCharacterMenuDelegate() = default;
  virtual void selectCharacter(SelectCharacterMenu& menu, const base::Json& characterDic) = 0;
  virtual void characterManager(SelectCharacterMenu& menu) = 0;
};

class SelectCharacterMenu : public ui::View {
 public:
  static constexpr double kRowHeight = 44;
  static constexpr double kCollapseDuration = 0.1;
  // The title of the entry for managing the characters.
  static constexpr const char* kManagerTitle = "管理角色";

  explicit SelectCharacterMenu(const ui::Rect& frame);
  ~SelectCharacterMenu() override;

  // The characters to list; taken only when it is a non-empty list.
  void setDate(const base::Json& list);
  const base::Json& date() const { return date_; }
  // Not retained.
  void setDelegate(SelectCharacterMenuDelegate* delegate) { delegate_ = delegate; }
  // Collapses the list, then hides the menu and takes it off its superview.
  void hiddenSelf();

  // The rows: one button per character (its "name"), then the managing entry.
  const std::vector<std::shared_ptr<ui::Button>>& rowButtons() const { return rows_; }

 private:
  void reloadRows();

  base::Json date_ = base::Json::array();
  SelectCharacterMenuDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::View> listView_;
  std::vector<std::shared_ptr<ui::Button>> rows_;
};
