#pragma once
// One title card of the title detail pages, in landscape: the title's large picture on the right;
// on the left the game mark, the rarity badge, the character's and the title's names, the
// description, a button that explains how the title is obtained, and how rare it is.

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class TitleObjUpView : public ui::View {
 public:
  explicit TitleObjUpView(const ui::Rect& frame);

  // Builds the card from the texts below, then loads the large picture.
  void setMainView();
  void getRightImageFromNet();
  void infoButtonClick(ui::Button& sender);
  void buttonClick(ui::Button& sender);

  std::string rightImageId;
  std::string gameId;
  std::string rarenum;
  std::string titleName;
  std::string characterName;
  std::string remark;
  std::string rarememo;
  std::string detailDis;
  std::shared_ptr<ui::ImageView> rightBgImage;
  std::shared_ptr<ui::ImageView> waitImageView;
  std::shared_ptr<ui::View> showDetailView;

  // The rarity line: the sentence, and in its gap "88.00%" for a note of "12%", else the note.
  std::shared_ptr<ui::Label> rareSentence;
  std::shared_ptr<ui::Label> rareNumber;
  std::shared_ptr<ui::Button> infoButton;
};
