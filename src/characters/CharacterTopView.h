#pragma once
// The header of the current character in the tab screens' top bars: game icon, name and realm.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CharacterTopView : public ui::View {
 public:
  explicit CharacterTopView(const ui::Rect& frame);

  // Shows the character: its game's icon, "name" and "realm".
  void setCharacterInfo(const base::Json& character);
  const base::Json& characterInfo() const { return characterInfo_; }

  const std::shared_ptr<ui::ImageView>& gameIconView() const { return gameIcon_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& realmLabel() const { return realmLabel_; }

 private:
  base::Json characterInfo_;
  std::shared_ptr<ui::ImageView> gameIcon_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> realmLabel_;
};
