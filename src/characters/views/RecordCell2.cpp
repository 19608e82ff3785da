/*
 * Shows one match as a strip above an inner table for which the cell itself is data source and
 * delegate. setInfoList stores the players, reloads the table and stretches it to fit all the
 * rows; the table then calls back into cellForRow for each row it needs. Taps travel outward: a
 * row tap or a head tap is turned back into the player's record through the row number and passed
 * to the match cell's own delegate. The strip's picture and texts are left for the owner to fill.
 */
#include "characters/views/RecordCell2.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "characters/views/RecordInfoCell2.h"

namespace {

const ui::Color kMatchGrey232 = ui::Color::white(232.0 / 255);

}  // namespace

// Builds the views once; the strip takes the top 20 points and the table starts right below it,
// both inset by 10 on either side. The table gets this cell as a plain pointer, which holds
// because the cell owns the table.
RecordCell2::RecordCell2(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  topView = std::make_shared<ui::View>(ui::Rect::make(10, 0, W - 20, 20));
  topView->setBackgroundColor(kMatchGrey232);
  contentView()->addSubview(topView);
  topImageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 100, 20));
  topImageView->setBackgroundColor(ui::Color::clear());
  topView->addSubview(topImageView);
  topResultView = std::make_shared<ui::Label>(ui::Rect::make(10, 2.5, 80, 15));
  topResultView->setTextColor(ui::Color::whiteColor());
  topResultView->setFont(ui::Font::boldSystemFont(16));
  topResultView->setBackgroundColor(ui::Color::clear());
  topImageView->addSubview(topResultView);
  // Starts where the result picture ends and stops at W - 30, which leaves 10 points free before
  // the right edge of the strip, W - 20 wide.
  topTimeView = std::make_shared<ui::Label>(ui::Rect::make(100, 0, W - 130, 20));
  topTimeView->setTextAlignment(ui::TextAlignment::Right);
  topTimeView->setTextColor(ui::Color::gray());
  topTimeView->setFont(ui::Font::boldSystemFont(10));
  topTimeView->setBackgroundColor(ui::Color::clear());
  topView->addSubview(topTimeView);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 19.5, W - 20, 0.5));
  line->setBackgroundColor(kMatchGrey232);
  topView->addSubview(line);

  // The height of 150 only lasts until setInfoList replaces it with one that fits the rows.
  tabView = std::make_shared<ui::View>(ui::Rect::make(10, 20, W - 20, 150));
  tabView->setBackgroundColor(ui::Color::whiteColor());
  contentView()->addSubview(tabView);
  m_myTableView = std::make_shared<ui::TableView>(tabView->bounds(), ui::TableViewStyle::Plain);
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  m_myTableView->setShowsVerticalScrollIndicator(false);
  m_myTableView->setShowsHorizontalScrollIndicator(false);
  m_myTableView->setBackgroundColor(ui::Color::whiteColor());
  m_myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The table is made as high as its content, so scrolling is left to the list that holds this
  // cell.
  m_myTableView->setScrollEnabled(false);
  tabView->addSubview(m_myTableView);
}

// The container and the table must get the same height, or rows would be cut off or overflow. Five
// players give 5 * 60.5 = 302.5, an empty list gives 0. The cell's own height is not touched: the
// outer list has to reserve these points plus the 20 of the strip.
void RecordCell2::setInfoList(const base::Json& list) {
  if (!list.is_array()) return;
  data_array = list;
  m_myTableView->reloadData();
  const double height = static_cast<double>(list.size()) * kRowHeight;
  ui::Rect frame = tabView->frame();
  frame.size.height = height;
  tabView->setFrame(frame);
  ui::Rect inner = m_myTableView->frame();
  inner.size.height = height;
  m_myTableView->setFrame(inner);
}

// The tests run in order, so a superStar of "1" or "2" wins over any blame. For example "2" with
// blame "1" gives "nupen_tangqiang", while "0" with "1" gives "nupen_tangying". An empty result
// means no mark, and cellForRow then hides the picture.
std::string RecordCell2::getRightImageName(const std::string& superStar, const std::string& blame) {
  if (superStar == "1") return "nupen_carry";
  if (superStar == "2") return "nupen_tangqiang";
  if (blame == "1") return "nupen_tangying";
  if (blame == "2") return "nupen_kenghuo";
  return "";
}

int64_t RecordCell2::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(data_array.size()); }

double RecordCell2::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

// Cells are reused, so the texts, the mark and the frames that depend on the name are set again
// for each row.
std::shared_ptr<ui::TableViewCell> RecordCell2::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RecordInfoCell2>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<RecordInfoCell2>(ui::TableViewCellStyle::Default, "myCell");
  // A row beyond the list yields a null record instead of an out-of-range access.
  const base::Json player = static_cast<size_t>(indexPath.row) < data_array.size() ? data_array[indexPath.row] : base::Json();
  const double W = ui::Screen::main().bounds().width();
  cell->setBackgroundColor(ui::Color::whiteColor());
  // The tag is how headOnClick later finds the player, so it has to be renewed whenever the cell
  // serves another row.
  cell->setTag(indexPath.row);
  cell->delegate = this;
  UIImageViewNetImage::setImageWithURL(*cell->headImage, GameCommon::fieldText(player, "heroImg"));

  const std::string standings = GameCommon::fieldText(player, "standings");
  cell->infoView->setText(standings);
  // Splits at each slash and keeps empty parts: "3/5/7" gives "3", "5", "7", and a text without a
  // slash gives one part. The first three parts go to the counters; further ones are ignored.
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t slash = standings.find('/', from);
    parts.push_back(standings.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  const std::shared_ptr<ui::Label> counters[] = {cell->label1, cell->label2, cell->label3};
  for (size_t i = 0; i < 3 && i < parts.size(); ++i) counters[i]->setText(parts[i]);

  const std::string name = GameCommon::fieldText(player, "charactername");
  cell->nameView->setText(name);
  const std::string mark =
      getRightImageName(GameCommon::fieldText(player, "superStar"), GameCommon::fieldText(player, "blame"));
  cell->rightImage->setHidden(mark.empty());
  if (!mark.empty()) cell->rightImage->setImage(ui::Image::named(mark), ui::ControlState::Normal);
  // The label is visible only when the field reads "0"; any other text hides it.
  cell->isMeLable->setHidden(GameCommon::fieldText(player, "isMe") != "0");

  // Measured with the same bold 16 font that the name label uses, otherwise the label after it
  // would sit too near or too far. The width limit is 150.
  const ui::Size nameSize = ui::TextLayout::measure(name, ui::Font::boldSystemFont(16), ui::Size{150, 15});
  ui::Rect nameFrame = cell->nameView->frame();
  nameFrame.size.width = nameSize.width;
  cell->nameView->setFrame(nameFrame);
  const ui::Rect meFrame = cell->isMeLable->frame();
  cell->isMeLable->setFrame(ui::Rect::make(nameFrame.maxX(), 13, meFrame.width(), meFrame.height()));
  const double meRight = cell->isMeLable->frame().maxX();
  const ui::Rect infoFrame = cell->infoView->frame();
  // Everything after the name is placed from left to right. With W = 375 and a name 80 wide, the
  // name ends at 140, the 40-wide label at 180, and this one runs from 185 for 160 points to 345,
  // which is W - 30.
  cell->infoView->setFrame(ui::Rect::make(meRight + 5, infoFrame.y(), W - 20 - (meRight + 15), infoFrame.height()));
  return cell;
}

// Deselects first, so the highlight goes away even when there is no delegate or the row is out of
// range.
void RecordCell2::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (!delegate || static_cast<size_t>(indexPath.row) >= data_array.size()) return;
  delegate->selectIndex2(*this, data_array[indexPath.row]);
}

// The row comes from the tag set in cellForRow. It is checked against the current list, since the
// list may have been replaced after the cell was filled.
void RecordCell2::headOnClick(RecordInfoCell& cell) {
  const int64_t row = cell.tag();
  if (!delegate || row < 0 || static_cast<size_t>(row) >= data_array.size()) return;
  delegate->headOnClick2(*this, data_array[row]);
}
