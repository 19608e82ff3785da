#pragma once
// A factory of the app's ready-made controls and rows: buttons, labels, a row of game icons and
// composite rows (gender and age badge, person state, two labels, character, title). Every view
// is new and owned by the caller.

#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextLayout.h"

namespace ui {
class Button;
class Image;
class Label;
class View;
}  // namespace ui

class CommonControlOrView {
 public:
  static constexpr size_t kMostGameIcons = 3;
  static constexpr double kGameIconStep = 23;
  static constexpr double kGameIconSide = 20;

  // Background pictures for the normal, highlighted and selected states, the title and its
  // colour for the normal state, the font on the title label.
  static std::shared_ptr<ui::Button> setButtonWithFrame(const ui::Rect& frame, const std::string& title,
                                                        const ui::Font& fontSize, ui::Color textColor,
                                                        std::shared_ptr<ui::Image> bgImage,
                                                        std::shared_ptr<ui::Image> highImage,
                                                        std::shared_ptr<ui::Image> selectImage);
  // A clear label with the colour, font, text and alignment.
  static std::shared_ptr<ui::Label> setLabelWithFrame(const ui::Rect& frame, ui::Color textColor,
                                                      const ui::Font& font, const std::string& text,
                                                      ui::TextAlignment textAlignment);
  // The icons of the first three games, 20 points each, 23 apart; a game without an icon key
  // shows "clazz_0", the others their 40-pixel thumbnails.
  static std::shared_ptr<ui::View> getGameIconUIView(const std::vector<std::string>& gameIds, double x, double y,
                                                     double width, double height);
  // A badge ("♂ " and the age on blue for gender "0", "♀ " on pink for any other), the star
  // text beside it and the game icons after it, in a view with the frame.
  static std::shared_ptr<ui::View> setGenderAndAgeViewWithFrame(const ui::Rect& frame, const std::string& gender,
                                                                const std::string& age, const std::string& star,
                                                                const std::vector<std::string>& gameIds);
  // Name, achievement, time, the title's picture and an arrow, in a row 80 high and screen wide.
  // The achievement level is not used.
  static std::shared_ptr<ui::View> setPersonStateViewTime(const std::string& time, const std::string& nameText,
                                                          const std::string& achievement, const std::string& achievementLevel,
                                                          const std::string& titleImage);
  // A name and a text of any number of lines; the row's height follows the text.
  static std::shared_ptr<ui::View> setTwoLabelViewNameText(const std::string& nameText, const std::string& text,
                                                           ui::Color nameTextColor, ui::Color textColor);
  // Head, name, game icon, realm, score and profession, and the authentication badge ("00",
  // "1", other; none for game "3"). The row has a zero frame: the caller sizes it.
  static std::shared_ptr<ui::View> setCharactersViewWithName(const std::string& name, const std::string& gameId,
                                                             const std::string& realm, const std::string& pveScore,
                                                             const std::string& img, const std::string& auth,
                                                             const std::string& pro);
  // The title's picture and name (coloured by its rarity), an arrow and the "当前头衔" mark,
  // hidden when showCurrent is set. The row has a zero frame.
  static std::shared_ptr<ui::View> setMyTitleObjWithImage(const std::string& image, const std::string& titleName,
                                                          const std::string& rarenum, bool showCurrent);
};
