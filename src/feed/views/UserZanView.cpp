/*
 * Builds the strip's views once and fills them per post. setUserZanInfo decides whether the strip
 * is visible and places the name, arrow, line and count, so the constructor's frames for these are
 * provisional. The like icon is independent of it: setIsZan and setIsZanImage change only the
 * picture, and until one of them is called it shows "zan_circle".
 */
#include "feed/views/UserZanView.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

UserZanView::UserZanView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.size.width;
  zanView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, w, 33));
  zanView->setImage(ui::Image::named("zanAndCommentBg"));
  zanView->setUserInteractionEnabled(true);
  addSubview(zanView);
  zanImageView = std::make_shared<ui::ImageView>(ui::Rect::make(3, 15, 11.5, 10.5));
  zanImageView->setImage(ui::Image::named("zan_circle"));
  zanView->addSubview(zanImageView);
  zanNameLabel = std::make_shared<ui::Label>(ui::Rect::make(15, 0, 100, 54));
  zanNameLabel->setTextColor(ui::Color::rgb255(69, 92, 171));
  zanNameLabel->setFont(ui::Font::boldSystemFont(12));
  zanNameLabel->setBackgroundColor(ui::Color::clear());
  zanNameLabel->setUserInteractionEnabled(true);
  zanView->addSubview(zanNameLabel);
  arrowView = std::make_shared<ui::ImageView>(ui::Rect::make(w - 16, 6, 6, 12));
  arrowView->setImage(ui::Image::named("right_arrow2"));
  zanView->addSubview(arrowView);
  // Has no size until setUserZanInfo gives it its frame.
  lineLB = std::make_shared<ui::Label>(ui::Rect{});
  lineLB->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  zanView->addSubview(lineLB);
  zanLabel = std::make_shared<ui::Label>(ui::Rect::make(110, 0, 100, 30));
  zanLabel->setTextColor(ui::Color::gray());
  zanLabel->setBackgroundColor(ui::Color::clear());
  zanLabel->setFont(ui::Font::boldSystemFont(12));
  zanView->addSubview(zanLabel);
}

bool UserZanView::setUserZanInfo(const base::Json& zanList, const std::string& zanNumber) {
  // The count is parsed with atoll, so an empty or non-numeric text counts as 0 and hides the
  // strip even when the list has entries. Hiding leaves the old texts in place; the next
  // successful call overwrites them.
  if (!zanList.is_array() || zanList.empty() || std::atoll(zanNumber.c_str()) == 0) {
    setHidden(true);
    return false;
  }
  const base::Json& first = zanList.front();
  // The alias wins over the nickname; an entry with neither leaves the name empty.
  std::string name = GameCommon::fieldText(first, "alias");
  if (GameCommon::isEmtity(name)) name = GameCommon::fieldText(first, "nickname");
  setHidden(false);
  zanNameLabel->setText(name);
  double width = 0;
  // The stored width is used only when the entry is an object with a non-null value; otherwise
  // width stays 0 and the measuring below takes over.
  if (first.is_object() && first.contains("zanUserNickNameW") && !first["zanUserNickNameW"].is_null())
    width = GameCommon::fieldNumber(first, "zanUserNickNameW");
  // A liker the height analysis has not measured yet (the own like, just added) is measured here
  // as the analysis measures him, so that the count follows the name.
  if (width <= 0) {
    width = static_cast<float>(
        ui::TextLayout::measure(name, ui::Font::systemFont(12), {ui::TextLayout::kUnlimited, 30}).width);
  }
  const double w = bounds().size.width;
  // The count starts where the name's frame ends: a name 40 points wide gets a frame from 15 to
  // 60, and the count begins at 40 + 20 = 60. Change both offsets together.
  zanNameLabel->setFrame(ui::Rect::make(15, 5, width + 5, 30));
  arrowView->setFrame(ui::Rect::make(w - 20, 15, 10, 10));
  lineLB->setFrame(ui::Rect::make(1, 32, 250, 0.5));
  zanLabel->setFrame(ui::Rect::make(width + 20, 5, w - 15 - width, 30));
  zanLabel->setText("等" + zanNumber + "人都觉得赞");
  return true;
}

// "1" and "2" both select the liked picture, while "0" and a non-numeric text select the other
// one.
void UserZanView::setIsZan(const std::string& isZan) {
  if (GameCommon::isEmtity(isZan)) return;
  zanImageView->setImage(ui::Image::named(std::atoll(isZan.c_str()) != 0 ? "imisZan" : "imisNoZan"));
}

// A null image falls back to the not-liked picture, so the icon is not left blank.
void UserZanView::setIsZanImage(std::shared_ptr<ui::Image> image) {
  zanImageView->setImage(image ? std::move(image) : ui::Image::named("imisNoZan"));
}
