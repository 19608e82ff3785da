#pragma once
// The head of the create-team form: the character's picture, its name, its game's icon and its
// realm.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ATeamCharacterInfoView : public ui::View {
 public:
  static constexpr const char* kPlaceholderImage = "clazz_icon.png";

  explicit ATeamCharacterInfoView(const ui::Rect& frame);

  // Null changes nothing; every other value is read field by field (missing reads "").
  void setCharacterInfo(const base::Json& info);

  const std::shared_ptr<ui::ImageView>& characterImage() const { return characterImage_; }
  const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<ui::ImageView>& gameImage() const { return gameImage_; }
  const std::shared_ptr<ui::Label>& characterNameLable() const { return characterNameLable_; }

 private:
  std::shared_ptr<ui::ImageView> characterImage_;
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<ui::ImageView> gameImage_;
  std::shared_ptr<ui::Label> characterNameLable_;
};
