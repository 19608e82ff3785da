/*
 * Builds the subviews of one notice card in the constructor and leaves the notice's texts to
 * whoever fills the cell. topImageView is the card itself and the labels and the strip are nested
 * in it, so their positions count from the card's corner. The card, the notice text and the strip
 * get no frame here, because these depend on the text's height;
 * NoticeAssistantController::cellForRow sets them whenever it fills a cell.
 */
#include "messages/NoticeAssistantCell.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
// The clear background lets the white of the card or the strip show through. The text stays unset
// for the caller.
std::shared_ptr<ui::Label> label(const ui::Rect& frame, const ui::Font& font, ui::Color color,
                                 ui::TextAlignment alignment) {
  auto made = std::make_shared<ui::Label>(frame);
  made->setBackgroundColor(ui::Color::clear());
  made->setFont(font);
  made->setTextColor(color);
  made->setTextAlignment(alignment);
  return made;
}
}  // namespace

NoticeAssistantCell::NoticeAssistantCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  const ui::Color grey = ui::Color::rgb255(153, 153, 153);
  const ui::Color blue = ui::Color::rgb255(0, 185, 248);
  setBackgroundColor(ui::Color::rgb255(243, 243, 243));

  topImageView = std::make_shared<ui::ImageView>();
  topImageView->setBackgroundColor(ui::Color::whiteColor());
  topImageView->layer()->setCornerRadius(4);
  // Cuts the children at the card's edge, so the white strip can't cover the rounded corners.
  topImageView->setClipsToBounds(true);
  topImageView->layer()->setBorderWidth(2);
  topImageView->layer()->setBorderColor(GameCommon::colorWithHexString("#E8E8E8"));
  topImageView->setUserInteractionEnabled(true);
  addSubview(topImageView);

  // Centred on the card, which is width - 20 wide: on a 320 point screen the label runs from 75 to
  // 225 in a card of 300.
  titleLB = label(ui::Rect::make(75, 10, width - 170, 20), ui::Font::boldSystemFont(16), ui::Color::black(),
                  ui::TextAlignment::Center);
  topImageView->addSubview(titleLB);
  timeLB = label(ui::Rect::make(width - 80, 10, 70, 20), ui::Font::systemFont(13), grey, ui::TextAlignment::Left);
  topImageView->addSubview(timeLB);
  describleLB = label({}, ui::Font::systemFont(14), grey, ui::TextAlignment::Left);
  // Zero lifts the line limit, so the text wraps within the frame it is given later.
  describleLB->setNumberOfLines(0);
  topImageView->addSubview(describleLB);

  bottomVIew = std::make_shared<ui::View>();
  bottomVIew->setBackgroundColor(ui::Color::whiteColor());
  bottomVIew->setUserInteractionEnabled(true);
  topImageView->addSubview(bottomVIew);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 0, width - 20, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  bottomVIew->addSubview(line);
  allNoticeLB = label(ui::Rect::make(10, 5, 120, 20), ui::Font::systemFont(13), ui::Color::black(),
                      ui::TextAlignment::Left);
  bottomVIew->addSubview(allNoticeLB);
  // The two captions are locals because their text stays the same. On a 320 point screen the slots
  // are 170 to 200 for this caption, 200 to 230 for its count, 235 to 265 for the next caption and
  // 265 to 295 for the last count.
  auto read = label(ui::Rect::make(width - 150, 5, 30, 20), ui::Font::systemFont(13), blue, ui::TextAlignment::Left);
  read->setText("已读:");
  bottomVIew->addSubview(read);
  readedLB = label(ui::Rect::make(width - 120, 5, 30, 20), ui::Font::systemFont(13), blue, ui::TextAlignment::Center);
  bottomVIew->addSubview(readedLB);
  auto unread = label(ui::Rect::make(width - 85, 5, 30, 20), ui::Font::systemFont(13), blue, ui::TextAlignment::Center);
  unread->setText("未读:");
  bottomVIew->addSubview(unread);
  noReadLB = label(ui::Rect::make(width - 55, 5, 30, 20), ui::Font::systemFont(13), blue, ui::TextAlignment::Center);
  bottomVIew->addSubview(noReadLB);
}
