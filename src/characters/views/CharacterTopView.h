#pragma once
// The small badge of the current character at the left of the main screens' title strip: the
// game's icon, the character's name and its realm on the coloured bar.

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

  // Shows the record's game icon, "name" and "simpleRealm" (empty texts for anything else).
  void setCharacterInfo(const base::Json& character);
  const base::Json& characterInfo() const { return characterInfo_; }

  std::shared_ptr<ui::ImageView> gameImageView;
  // The small mark before the realm.
  std::shared_ptr<ui::ImageView> imageV;
  std::shared_ptr<ui::Label> characterNameLable;
  std::shared_ptr<ui::Label> characterPowLable;

 private:
  base::Json characterInfo_;
};
