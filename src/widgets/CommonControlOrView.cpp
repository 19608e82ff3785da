/*
 * Builds ready-made controls and composite rows and hands each back as a new view tree. The rows
 * are put together from the same small parts, mainly a label builder and a clear image view, added
 * at fixed points. Only what depends on text is measured: the positions after a gender badge and
 * the height of a two-label row follow their text. Pictures come by name or from an address that
 * ImageService forms from a key. No state is kept between calls.
 */
#include "widgets/CommonControlOrView.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

// The font goes to the title label itself, so unlike the title, its colour and the pictures it is
// not set for one control state.
std::shared_ptr<ui::Button> CommonControlOrView::setButtonWithFrame(const ui::Rect& frame, const std::string& title,
                                                                    const ui::Font& fontSize, ui::Color textColor,
                                                                    std::shared_ptr<ui::Image> bgImage,
                                                                    std::shared_ptr<ui::Image> highImage,
                                                                    std::shared_ptr<ui::Image> selectImage) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setBackgroundImage(std::move(bgImage), ui::ControlState::Normal);
  button->setBackgroundImage(std::move(highImage), ui::ControlState::Highlighted);
  button->setBackgroundImage(std::move(selectImage), ui::ControlState::Selected);
  button->setTitle(title, ui::ControlState::Normal);
  button->setTitleColor(textColor, ui::ControlState::Normal);
  button->titleLabel()->setFont(fontSize);
  return button;
}

// The composite rows below take their plain labels from here; the clear background lets the row's
// own colour show through.
std::shared_ptr<ui::Label> CommonControlOrView::setLabelWithFrame(const ui::Rect& frame, ui::Color textColor,
                                                                  const ui::Font& font, const std::string& text,
                                                                  ui::TextAlignment textAlignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(textColor);
  label->setFont(font);
  label->setText(text);
  label->setTextAlignment(textAlignment);
  return label;
}

// Width and height size only the enclosing view; the icons keep their own side and step, so three
// of them lie at 0, 23 and 46 and end at 66 whatever width is passed.
std::shared_ptr<ui::View> CommonControlOrView::getGameIconUIView(const std::vector<std::string>& gameIds, double x,
                                                                 double y, double width, double height) {
  auto row = std::make_shared<ui::View>(ui::Rect::make(x, y, width, height));
  // Stops at the third id or at the end of the list, whichever comes first, so an empty list gives
  // an empty view.
  for (size_t i = 0; i < gameIds.size() && i < kMostGameIcons; ++i) {
    auto icon = std::make_shared<ui::ImageView>(
        ui::Rect::make(static_cast<double>(i) * kGameIconStep, 0, kGameIconSide, kGameIconSide));
    icon->setBackgroundColor(ui::Color::clear());
    const std::string key = GameCommon::putoutgameIconWithGameId(gameIds[i]);
    if (GameCommon::isEmtity(key)) {
      icon->setImage(ui::Image::named("clazz_0"));
    } else {
      UIImageViewNetImage::setImageWithURL(*icon, ImageService::getImageUrl3(key, 40));
    }
    row->addSubview(icon);
  }
  return row;
}

namespace {

// A clear image view with no picture yet; the caller sets one or leaves it blank, as the character
// row does for game "3".
std::shared_ptr<ui::ImageView> picture(const ui::Rect& frame) {
  auto view = std::make_shared<ui::ImageView>(frame);
  view->setBackgroundColor(ui::Color::clear());
  return view;
}

}  // namespace

// Lays the row out from left to right by the measured badge text: with a text 25 points wide the
// badge is 30 wide, the star starts at 35 and the icons at 75.
std::shared_ptr<ui::View> CommonControlOrView::setGenderAndAgeViewWithFrame(const ui::Rect& frame,
                                                                            const std::string& gender,
                                                                            const std::string& age,
                                                                            const std::string& star,
                                                                            const std::vector<std::string>& gameIds) {
  auto row = std::make_shared<ui::View>(frame);
  auto badge = std::make_shared<ui::Label>(ui::Rect::make(0, 9, 30, 12));
  badge->setTextColor(ui::Color::whiteColor());
  badge->setFont(ui::Font::boldSystemFont(10));
  badge->layer()->setCornerRadius(3);
  badge->setClipsToBounds(true);
  badge->setTextAlignment(ui::TextAlignment::Left);
  // The comparison is exact, so an empty or unknown gender takes the second branch.
  if (gender == "0") {
    badge->setText("♂ " + age);
    badge->setBackgroundColor(ui::Color::rgb255(33, 193, 250));
  } else {
    badge->setText("♀ " + age);
    badge->setBackgroundColor(ui::Color::rgb255(238, 100, 196));
  }
  // Must run after the text is set, since it reads the text back from the badge. The font has to
  // stay the badge's own, bold 10, or the width and the positions derived from it no longer fit
  // the text.
  const double w =
      ui::TextLayout::measure(badge->text(), ui::Font::boldSystemFont(10), {100, 12}, ui::LineBreakMode::WordWrap, 0)
          .width;
  badge->setFrame(ui::Rect::make(0, 9, w + 5, 12));
  row->addSubview(badge);
  row->addSubview(setLabelWithFrame(ui::Rect::make(w + 10, 0, 50, frame.height()), ui::Color::black(),
                                    ui::Font::boldSystemFont(12), star, ui::TextAlignment::Left));
  row->addSubview(getGameIconUIView(gameIds, w + 50, 6, 22 * static_cast<double>(gameIds.size()) - 4, 18));
  return row;
}

// Only the row's width follows the screen; the parts sit at fixed points. The lowest, the time,
// ends at 75 in the row of 80.
std::shared_ptr<ui::View> CommonControlOrView::setPersonStateViewTime(const std::string& time,
                                                                      const std::string& nameText,
                                                                      const std::string& achievement,
                                                                      const std::string&,
                                                                      const std::string& titleImage) {
  auto row = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), 80));
  row->addSubview(setLabelWithFrame(ui::Rect::make(10, 5, 200, 20), ui::Color::rgb255(102, 102, 102),
                                    ui::Font::boldSystemFont(12), nameText, ui::TextAlignment::Left));
  auto achievementLabel = setLabelWithFrame(ui::Rect::make(20, 20, 220, 40), ui::Color::rgb255(51, 51, 51),
                                            ui::Font::boldSystemFont(13), achievement, ui::TextAlignment::Left);
  achievementLabel->setNumberOfLines(2);
  row->addSubview(achievementLabel);
  row->addSubview(setLabelWithFrame(ui::Rect::make(10, 60, 100, 15), ui::Color::rgb255(102, 102, 102),
                                    ui::Font::boldSystemFont(12), time, ui::TextAlignment::Left));
  auto title = std::make_shared<ui::ImageView>(ui::Rect::make(250, 20, 40, 40));
  // The radius rounds the picture only together with the clipping set next; without it the image
  // would be drawn over the corners.
  title->layer()->setCornerRadius(5);
  title->setClipsToBounds(true);
  UIImageViewNetImage::setImageWithURL(*title, ImageService::getImageStr(titleImage, 80));
  row->addSubview(title);
  auto arrow = picture(ui::Rect::make(300, 34, 8, 12));
  arrow->setImage(ui::Image::named("right_arrow"));
  row->addSubview(arrow);
  return row;
}

// The text is measured first, because both its label and the row depend on the result: a height of
// 34 gives a label of 34 and a row of 54, with 10 points above and below.
std::shared_ptr<ui::View> CommonControlOrView::setTwoLabelViewNameText(const std::string& nameText,
                                                                       const std::string& text,
                                                                       ui::Color nameTextColor, ui::Color textColor) {
  auto row = std::make_shared<ui::View>();
  row->addSubview(setLabelWithFrame(ui::Rect::make(10, 10, 100, 20), nameTextColor, ui::Font::boldSystemFont(13),
                                    nameText, ui::TextAlignment::Left));
  // The font and the width of 190 must match the label made next, or the lines would break
  // elsewhere and the height would not fit.
  const double h =
      ui::TextLayout::measure(text, ui::Font::boldSystemFont(14), {190, 100}, ui::LineBreakMode::WordWrap, 0).height;
  auto textLabel = setLabelWithFrame(ui::Rect::make(100, 10, 190, h), textColor, ui::Font::boldSystemFont(14), text,
                                     ui::TextAlignment::Left);
  textLabel->setNumberOfLines(0);
  row->addSubview(textLabel);
  row->setFrame(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), h + 20));
  return row;
}

// The parts are placed for a row about 60 high and at least 311 wide: head and separator both
// centre on y = 30, and the right-hand column runs from 201 to 311.
std::shared_ptr<ui::View> CommonControlOrView::setCharactersViewWithName(const std::string& name,
                                                                         const std::string& gameId,
                                                                         const std::string& realm,
                                                                         const std::string& pveScore,
                                                                         const std::string& img,
                                                                         const std::string& auth,
                                                                         const std::string& pro) {
  auto row = std::make_shared<ui::View>();
  auto head = picture(ui::Rect::make(10, 12.5, 35, 35));
  // Without a picture key the placeholder is shown and no load starts; with one, the same
  // placeholder goes along with the request.
  if (GameCommon::isEmtity(img)) {
    head->setImage(ui::Image::named("nofond.png"));
  } else {
    UIImageViewNetImage::setImageWithURL(*head, ImageService::getImageUrl3(img, 80), ui::Image::named("nofond.png"));
  }
  row->addSubview(head);
  row->addSubview(setLabelWithFrame(ui::Rect::make(55, 5, 120, 20), ui::Color::rgb255(51, 51, 51),
                                    ui::Font::boldSystemFont(15), name, ui::TextAlignment::Left));
  auto game = std::make_shared<ui::ImageView>(ui::Rect::make(55, 31, 18, 18));
  UIImageViewNetImage::setImageWithURL(
      *game, ImageService::getImageUrl4(GameCommon::putoutgameIconWithGameId(GameCommon::getNewStringWithId(gameId))));
  row->addSubview(game);
  row->addSubview(setLabelWithFrame(ui::Rect::make(75, 30, 130, 20), ui::Color::rgb255(102, 102, 102),
                                    ui::Font::boldSystemFont(14), realm, ui::TextAlignment::Left));
  auto separator = std::make_shared<ui::View>(ui::Rect::make(200, 10, 1, 40));
  separator->setBackgroundColor(ui::Color::rgb255(200, 200, 200));
  row->addSubview(separator);
  row->addSubview(setLabelWithFrame(ui::Rect::make(201, 7, 110, 20), ui::Color::rgb255(0, 119, 255),
                                    ui::Font::boldSystemFont(16), pveScore, ui::TextAlignment::Center));
  row->addSubview(setLabelWithFrame(ui::Rect::make(201, 30, 110, 20), ui::Color::rgb255(167, 167, 167),
                                    ui::Font::boldSystemFont(13), pro, ui::TextAlignment::Center));
  auto badge = picture(ui::Rect::make(0, 0, 25, 25));
  // Exact matches decide: "00" takes chara_auth_3 and "1" chara_auth_1, while other values, "0" or
  // an empty text among them, take chara_auth_2. For game "3" the view is still added, but without
  // a picture.
  if (gameId != "3") {
    badge->setImage(ui::Image::named(auth == "00" ? "chara_auth_3" : auth == "1" ? "chara_auth_1" : "chara_auth_2"));
  }
  // Added after the head, so that the badge lies over the head's upper left corner at 10, 12.5.
  row->addSubview(badge);
  return row;
}

// Laid out for a height of 40: the picture spans 5 to 35, the title and the mark 0 to 40, and the
// arrow centres on 20.
std::shared_ptr<ui::View> CommonControlOrView::setMyTitleObjWithImage(const std::string& image,
                                                                      const std::string& titleName,
                                                                      const std::string& rarenum, bool showCurrent) {
  auto row = std::make_shared<ui::View>();
  auto picturePart = picture(ui::Rect::make(10, 5, 30, 30));
  picturePart->setImage(ui::Image::named(image));
  row->addSubview(picturePart);
  auto title = std::make_shared<ui::Label>(ui::Rect::make(50, 0, 200, 40));
  title->setFont(ui::Font::named("Helvetica-Bold", 14));
  title->setBackgroundColor(ui::Color::clear());
  title->setTextAlignment(ui::TextAlignment::Left);
  // The rarity read as an integer: its leading number, 0 when there is none.
  const long long level = std::strtoll(rarenum.c_str(), nullptr, 10);
  // Negative levels become 0 before the cast, since a value such as -2 would turn into a huge
  // unsigned number. "3a" gives level 3.
  title->setTextColor(GameCommon::getAchievementColorWithLevel(static_cast<uint64_t>(level < 0 ? 0 : level)));
  title->setText(titleName);
  row->addSubview(title);
  auto arrow = picture(ui::Rect::make(300, 14, 8, 12));
  arrow->setImage(ui::Image::named("right_arrow"));
  row->addSubview(arrow);
  // The mark spans 230 to 310 and so lies over the arrow at 300; its clear background keeps the
  // arrow visible.
  auto current = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(230, 0, 80, 40));
  current->setBackgroundColor(ui::Color::clear());
  current->setTitle("当前头衔", ui::ControlState::Normal);
  current->setTitleColor(ui::Color::rgb255(167, 167, 167), ui::ControlState::Normal);
  current->titleLabel()->setFont(ui::Font::boldSystemFont(13));
  current->setHidden(showCurrent);
  row->addSubview(current);
  return row;
}
