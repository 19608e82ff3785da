#pragma once
// The full-screen chooser listing the signed-in user's game characters; a tap on one reports it
// to the delegate.

#include <memory>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Button;
}

class CharacterView;

class CharacterDelegate {
 public:
  virtual ~CharacterDelegate() = default;
  virtual void selectCharacter(CharacterView& view, const base::Json& characterInfo) {}
};

class CharacterView : public ui::View {
 public:
  static constexpr double kRowHeight = 60;

  explicit CharacterView(const ui::Rect& frame);
  ~CharacterView() override;

  // Not retained.
  void setCharacterDelegate(CharacterDelegate* delegate) { delegate_ = delegate; }
  // The characters to list, one row each (their "name").
  void setCharacters(const base::Json& list);
  const base::Json& characters() const { return characters_; }
  const std::vector<std::shared_ptr<ui::Button>>& rowButtons() const { return rows_; }

 private:
  base::Json characters_ = base::Json::array();
  CharacterDelegate* delegate_ = nullptr;
  std::vector<std::shared_ptr<ui::Button>> rows_;
};
