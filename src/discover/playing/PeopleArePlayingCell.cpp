/*
 * Lays out a game row with head picture, texts, a download button and a line of player names, and
 * passes its taps on. There are two delegate links: the cell is the delegate of its LabelsView,
 * supplying name texts and receiving name taps, and it reports those taps and the download button
 * to its own delegate. The row's contents are filled from outside through its views.
 */
#include "discover/playing/PeopleArePlayingCell.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

PeopleArePlayingCell::PeopleArePlayingCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double width = ui::Screen::main().size().width;
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 12, 40, 40));
  headImageV->layer()->setCornerRadius(5);
  headImageV->setClipsToBounds(true);
  contentView()->addSubview(headImageV);
  // Ends at width - 90, exactly where the time label begins; on a 320 wide screen that is x 230.
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 12, width - 150, 20));
  nameLabel->setFont(ui::Font::systemFont(15));
  contentView()->addSubview(nameLabel);
  contentLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 34, width - 70, 18));
  contentLabel->setFont(ui::Font::systemFont(13));
  contentLabel->setTextColor(ui::Color::rgb255(150, 150, 150));
  contentLabel->setNumberOfLines(1);
  contentView()->addSubview(contentLabel);
  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(width - 90, 12, 80, 20));
  timeLabel->setFont(ui::Font::systemFont(13));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(timeLabel);
  // Shares the top right corner with the time label, from width - 58 to width - 10, and starts
  // hidden.
  downBtn = std::make_shared<ui::Button>(ui::Rect::make(width - 58, 12, 48, 23));
  downBtn->setTitle("下载", ui::ControlState::Normal);
  downBtn->setImage(ui::Image::named("downBBBBtn"), ui::ControlState::Normal);
  downBtn->addTarget([this](ui::Control& sender) { didDownBtn(sender); }, ui::ControlEvents::TouchUpInside);
  downBtn->setHidden(true);
  contentView()->addSubview(downBtn);
  lineLabel1 = std::make_shared<ui::View>(ui::Rect::make(60, 62, width - 60, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineLabel1);
  auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(10, 73.5, 21, 10));
  icon->setImage(ui::Image::named("YOUXIJI"));
  contentView()->addSubview(icon);
  // Font, colours and delegate are set here, before names arrive, because LabelsView reads them
  // while it builds the line.
  lll = std::make_shared<LabelsView>(ui::Rect::make(35, 73.5, width - 40, 10));
  lll->tagFont = ui::Font::systemFont(11);
  lll->tagTextColor = ui::Color::rgb255(129, 166, 207);
  lll->rightTextColor = ui::Color::rgb255(150, 150, 150);
  lll->delegate = this;
  contentView()->addSubview(lll);
  // Fills the last half point of kRowHeight, so it moves with that constant.
  auto bottom = std::make_shared<ui::View>(ui::Rect::make(0, kRowHeight - 0.5, width, 0.5));
  bottom->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(bottom);
}

// The name line is shared and may outlive the cell, so its plain pointer back to the cell is
// cleared.
PeopleArePlayingCell::~PeopleArePlayingCell() {
  if (lll) lll->delegate = nullptr;
}

void PeopleArePlayingCell::didDownBtn(ui::Control&) {
  if (delegate != nullptr) delegate->didDownBtnAction(*this);
}

// Always returns a value, never nullopt, so LabelsView treats each record as answered and adds its
// mark where one is due.
std::optional<std::string> PeopleArePlayingCell::tagTextString(LabelsView&, const base::Json& tagInfo) {
  return GameCommon::fieldText(tagInfo, "tagName");
}

// tagInfo is the record LabelsView stored on the tapped button; only its userid is passed on.
void PeopleArePlayingCell::tagLabelClickAction(LabelsView&, const base::Json& tagInfo) {
  if (delegate != nullptr) delegate->clickTagWithUserid(GameCommon::fieldText(tagInfo, "userid"));
}
