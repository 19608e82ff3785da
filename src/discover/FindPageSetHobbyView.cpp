/*
 * Shows records as tiles that can be ticked and reports the choice through a delegate. The view
 * keeps no selection of its own: cellForItem draws the tick from the record, selectBtnAction flips
 * it there and reloads, and chosenIds reads it back when the subscribe button is tapped. The link
 * between a tick button and its record is the row number that cellForItem stores as the button's
 * tag.
 */
#include "discover/FindPageSetHobbyView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/CollectionView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

FindPageSetHobbyView::FindPageSetHobbyView(const ui::Rect& frame) : BaseView(frame) { setSubView(frame); }

// The grid is handed out as a shared pointer and may outlive this view, so its back pointers are
// cleared first.
FindPageSetHobbyView::~FindPageSetHobbyView() {
  if (collectionView_) {
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
  }
}

void FindPageSetHobbyView::setSubView(const ui::Rect& frame) {
  const double height = frame.height();
  const double width = ui::Screen::main().bounds().width();

  // The picture is a plain subview at a negative y, outside the flow layout, so the tiles still
  // start at content position 0 and the picture scrolls with them. This y, the top inset and the
  // opening offset must stay the same number.
  auto title = std::make_shared<ui::ImageView>(ui::Rect::make(width / 2 - 160, -kTitleHeight, 320, kTitleHeight));
  title->setImage(ui::Image::named("tititititit2"));

  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, height - kBarSpace, width, 56));
  bar->setBackgroundColor(ui::Color::whiteColor());
  addSubview(bar);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  bar->addSubview(line);
  dingyueButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 15, width - 20, 44));
  dingyueButton_->setTitle("订阅", ui::ControlState::Normal);
  dingyueButton_->setBackgroundImage(ui::Image::named("group_list_btn1"), ui::ControlState::Normal);
  dingyueButton_->addTarget([this](ui::Control& sender) { didDingyueBtnAction(static_cast<ui::Button&>(sender)); },
                            ui::ControlEvents::TouchUpInside);
  bar->addSubview(dingyueButton_);

  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  // The grid ends where the bar begins: with a frame height of 500 both meet at 430.
  collectionView_ = std::make_shared<ui::CollectionView>(ui::Rect::make(10, 0, width - 20, height - kBarSpace), layout);
  collectionView_->setBackgroundColor(ui::Color::whiteColor());
  collectionView_->setContentInset(ui::EdgeInsets{kTitleHeight, 0, 0, 0});
  // The header picture lies in the inset above the tiles: the grid opens showing it.
  collectionView_->setContentOffset(ui::Point{0, -kTitleHeight});
  collectionView_->addSubview(title);
  collectionView_->registerCellClass(kCellIdentifier, [] {
    return std::make_shared<FindPageHobbyCollectionCell>(
        ui::Rect::make(0, 0, FindPageHobbyCollectionCell::kSize, FindPageHobbyCollectionCell::kSize));
  });
  collectionView_->setDataSource(this);
  collectionView_->setDelegate(this);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->setShowsVerticalScrollIndicator(false);
  collectionView_->setAlwaysBounceVertical(true);
  addSubview(collectionView_);
}

void FindPageSetHobbyView::setDataForCollectionView(std::vector<base::JsonRef> records) {
  // The new list must be in place before the reload, which makes the grid ask numberOfItems and
  // cellForItem, and both read it.
  m_array_ = std::move(records);
  collectionView_->reloadData();
}

// The tag is checked against the current list because a button may carry a row from a longer,
// earlier one. Null references and records that are not objects are ignored too.
void FindPageSetHobbyView::selectBtnAction(ui::Button& button) {
  const int64_t index = button.tag();
  if (index < 0 || index >= static_cast<int64_t>(m_array_.size()) || !m_array_[index]) return;
  base::Json& record = *m_array_[index];
  if (!record.is_object()) return;
  // "1" becomes "0", and anything else, including a missing field, becomes "1". The value is
  // written as text because chosenIds and cellForItem compare it with the text "1".
  record["isSelected"] = GameCommon::fieldText(record, "isSelected") == "1" ? "0" : "1";
  collectionView_->reloadData();
}

// Null records are skipped, and no choice gives an empty result. The order is that of text, not of
// numbers: the ids 9, 10 and 2 come out as "10,2,9".
std::string FindPageSetHobbyView::chosenIds(const std::vector<base::JsonRef>& records) {
  std::vector<std::string> ids;
  for (const auto& record : records) {
    if (record && GameCommon::fieldText(*record, "isSelected") == "1") ids.push_back(GameCommon::fieldText(*record, "id"));
  }
  std::sort(ids.begin(), ids.end());
  std::string joined;
  for (size_t i = 0; i < ids.size(); ++i) joined += (i == 0 ? "" : ",") + ids[i];
  return joined;
}

void FindPageSetHobbyView::didDingyueBtnAction(ui::Button&) {
  // Called even when nothing is ticked, so the delegate must be ready for an empty list of ids.
  if (delegate) delegate->didDingYueAction(chosenIds(m_array_));
}

int64_t FindPageSetHobbyView::numberOfItems(ui::CollectionView&, int64_t) {
  return static_cast<int64_t>(m_array_.size());
}

ui::Size FindPageSetHobbyView::sizeForItem(ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath&) {
  return ui::Size{FindPageHobbyCollectionCell::kSize, FindPageHobbyCollectionCell::kSize};
}

ui::EdgeInsets FindPageSetHobbyView::insetForSection(ui::CollectionView&, ui::CollectionViewLayout&, int64_t) {
  return ui::EdgeInsets{5, 5, 5, 5};
}

std::shared_ptr<ui::CollectionViewCell> FindPageSetHobbyView::cellForItem(ui::CollectionView& collectionView,
                                                                          const ui::IndexPath& indexPath) {
  // The cast gives null when the grid returns no cell or one of another type, and a new cell is
  // then made by hand. A recycled cell may still show another record, so the texts, pictures, tag
  // and tick are all set again below.
  auto cell = std::dynamic_pointer_cast<FindPageHobbyCollectionCell>(
      collectionView.dequeueReusableCell(kCellIdentifier, indexPath));
  if (!cell) {
    cell = std::make_shared<FindPageHobbyCollectionCell>(
        ui::Rect::make(0, 0, FindPageHobbyCollectionCell::kSize, FindPageHobbyCollectionCell::kSize));
  }
  const bool known = indexPath.row >= 0 && indexPath.row < static_cast<int64_t>(m_array_.size()) && m_array_[indexPath.row];
  // A row outside the list or a null reference is drawn from an empty object, so the lookups below
  // need no checks of their own.
  const base::Json record = known ? *m_array_[indexPath.row] : base::Json::object();
  cell->nameLB->setText(GameCommon::fieldText(record, "name"));
  cell->delegate = this;
  UIImageViewNetImage::setImageWithURL(*cell->m_Img, ImageService::getImageStr(GameCommon::fieldText(record, "img"), kPictureWidth),
                                       ui::Image::named("gameChannelBack.jpg"));
  UIImageViewNetImage::setImageWithURL(*cell->mark_Img,
                                       ImageService::getImageStr(GameCommon::fieldText(record, "iconImg2"), kPictureWidth));
  // selectBtnAction finds the record by this tag, so it must be set again each time the cell is
  // reused for another row.
  cell->select_Btn->setTag(indexPath.row);
  cell->select_Btn->setImage(
      ui::Image::named(GameCommon::fieldText(record, "isSelected") == "1" ? "gouSelected" : "gouNoSelected"),
      ui::ControlState::Normal);
  return cell;
}

void FindPageSetHobbyView::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
  base::log::debug(indexPath.description());
  // The range test must come before the vector is indexed. Tapping a tile leaves its tick alone; a
  // null record is reported with an empty id.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(m_array_.size())) return;
  const std::string id = m_array_[indexPath.row] ? GameCommon::fieldText(*m_array_[indexPath.row], "id") : std::string();
  if (delegate) delegate->didItem(id);
}
