/*
 * Drives a bottom sheet that fades in over its cover while a panel grows up from the lower edge.
 * Rows handed to setTypeInfosArray are stored first and then shown by showSortingView, which sizes
 * the list from the row count, reloads it and animates. The cancel button, a tap outside the list
 * and a chosen row all end in hideSortingView, and a chosen row is then reported to the delegate.
 * Showing and hiding both call shared_from_this, so the sheet must be owned by a shared pointer.
 */
#include "groups/GroupSearchTypeView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

namespace {

ui::Color groupSearchTypeBlue() { return ui::Color::rgb255(14, 94, 250); }
ui::Color groupSearchTypeHairline() { return ui::Color::rgb255(232, 232, 232); }

}  // namespace

GroupSearchTypeView::GroupSearchTypeView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::black().withAlpha(0.4));
  const double width = frame.width();
  // The panel starts with no height at the bottom edge. Clipping lets that height alone decide how
  // much of the list and button shows, so growing or shrinking the panel reveals or covers both.
  panel_ = std::make_shared<ui::View>(ui::Rect::make(0, frame.height(), width, 0));
  panel_->setBackgroundColor(ui::Color::clear());
  panel_->setClipsToBounds(true);
  addSubview(panel_);

  listView_ = std::make_shared<ui::TableView>(ui::Rect::make(10, 0, width - 20, 0), ui::TableViewStyle::Plain);
  listView_->layer()->setCornerRadius(3);
  listView_->layer()->setMasksToBounds(true);
  listView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  listView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  listView_->setScrollEnabled(false);
  listView_->setDataSource(this);
  listView_->setDelegate(this);
  panel_->addSubview(listView_);

  cancelButton_ = std::make_shared<ui::Button>(ui::Rect::make(10, 0, width - 20, 40));
  cancelButton_->setBackgroundColor(ui::Color::white(1));
  cancelButton_->layer()->setCornerRadius(3);
  cancelButton_->setTitle("取消", ui::ControlState::Normal);
  cancelButton_->setTitleColor(groupSearchTypeBlue(), ui::ControlState::Normal);
  cancelButton_->titleLabel()->setFont(ui::Font::systemFont(19));
  // The button belongs to this view, so its action holds a plain this; a shared pointer here would
  // make the sheet keep itself alive.
  cancelButton_->addTarget([this](ui::Control&) { hideSortingView(); }, ui::ControlEvents::TouchUpInside);
  panel_->addSubview(cancelButton_);

  hideTap_ = std::make_shared<ui::TapGestureRecognizer>();
  // Needed for gestureRecognizerShouldReceiveTouch: without that filter a tap meant for a row
  // would also count as a tap that closes the sheet.
  hideTap_->setDelegate(this);
  hideTap_->addTarget([this](ui::GestureRecognizer&) { hideSortingView(); });
  addGestureRecognizer(hideTap_);
  setHidden(true);
}

GroupSearchTypeView::~GroupSearchTypeView() {
  // The table and the recognizer hold plain pointers to this object, and listView() hands out
  // shared ownership of the table, so it can outlive the sheet.
  if (hideTap_) hideTap_->setDelegate(nullptr);
  listView_->setDataSource(nullptr);
  listView_->setDelegate(nullptr);
}

void GroupSearchTypeView::setTypeInfosArray(const base::Json& rows) {
  // Anything but an array becomes an empty one, so counting and indexing stay valid; the panel is
  // then 30 + 60 = 90 high.
  typeInfosArray_ = rows.is_array() ? rows : base::Json::array();
  showSortingView();
}

void GroupSearchTypeView::showSortingView() {
  setHidden(false);
  setAlpha(0);
  const double sheetHeight = bounds().height();
  const double width = bounds().width();
  // Five rows give 30 + 5 * 44.5 = 252.5 for the list and 312.5 for the panel.
  double listHeight = kHeaderHeight + kRowHeight * static_cast<double>(typeInfosArray_.size());
  listView_->setScrollEnabled(false);
  // The panel may take all but 70 points of the sheet. With a sheet 400 high the limit is 330:
  // five rows (312.5) fit, six (357) do not, so the list is cut to 270, the panel becomes 330 and
  // the list scrolls.
  if (listHeight + kPanelExtra > sheetHeight - 70) {
    listHeight = sheetHeight - 130;
    listView_->setScrollEnabled(true);
  }
  const double panelHeight = listHeight + kPanelExtra;
  listView_->reloadData();
  auto self = std::static_pointer_cast<GroupSearchTypeView>(shared_from_this());
  ui::View::animate(kFade, [self, width, sheetHeight, listHeight, panelHeight] {
    self->setAlpha(1);
    self->panel_->setFrame(ui::Rect::make(0, sheetHeight - panelHeight, width, panelHeight));
    self->listView_->setFrame(ui::Rect::make(10, 0, width - 20, listHeight));
    // The 60 extra points are a 10 point gap, the 40 point button and 10 points below it.
    self->cancelButton_->setFrame(ui::Rect::make(10, panelHeight - 10 - 40, width - 20, 40));
  });
}

void GroupSearchTypeView::hideSortingView() {
  if (isHidden()) return;
  const double sheetHeight = bounds().height();
  const double width = bounds().width();
  auto self = std::static_pointer_cast<GroupSearchTypeView>(shared_from_this());
  ui::View::animate(
      kFade,
      [self, width, sheetHeight] {
        // Only the panel's frame changes; the list and button keep theirs and are clipped away.
        self->setAlpha(0);
        self->panel_->setFrame(ui::Rect::make(0, sheetHeight, width, 0));
      },
      [self](bool) {
        // A sheet shown again during the fade stays.
        if (self->alpha() > 0) return;
        // Hidden only after the fade, since hiding at once would cut the animation short.
        self->setHidden(true);
      });
}

int64_t GroupSearchTypeView::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(typeInfosArray_.size());
}

std::shared_ptr<ui::TableViewCell> GroupSearchTypeView::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell("typeCell");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "typeCell");
    // The hairline is added only to a new cell; adding it on reuse would stack another line each
    // time.
    auto line = std::make_shared<ui::View>(ui::Rect::make(0, kRowHeight - 0.5, tableView.bounds().width(), 0.5));
    line->setBackgroundColor(groupSearchTypeHairline());
    cell->contentView()->addSubview(line);
  }
  const auto& label = cell->textLabel();
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFont(19));
  label->setTextColor(groupSearchTypeBlue());
  const auto row = static_cast<size_t>(indexPath.row);
  label->setText(row < typeInfosArray_.size() ? GameCommon::fieldText(typeInfosArray_[row], "tagName") : "");
  return cell;
}

// Must stay the same value showSortingView multiplies by, or the list's frame no longer fits its
// rows.
double GroupSearchTypeView::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }
double GroupSearchTypeView::heightForHeader(ui::TableView&, int64_t) { return kHeaderHeight; }

std::shared_ptr<ui::View> GroupSearchTypeView::viewForHeader(ui::TableView& tableView, int64_t) {
  auto header = std::make_shared<ui::Label>(ui::Rect::make(0, 0, tableView.bounds().width(), kHeaderHeight));
  header->setText("筛选条件");
  header->setFont(ui::Font::systemFont(14));
  header->setTextColor(ui::Color::gray());
  header->setTextAlignment(ui::TextAlignment::Center);
  header->setBackgroundColor(ui::Color::white(1));
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, kHeaderHeight - 0.5, tableView.bounds().width(), 0.5));
  line->setBackgroundColor(groupSearchTypeHairline());
  header->addSubview(line);
  return header;
}

void GroupSearchTypeView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  hideSortingView();
  const auto row = static_cast<size_t>(indexPath.row);
  // This is a copy, so it stays valid even if the delegate hands the sheet new rows from inside
  // onClick.
  const base::Json info = row < typeInfosArray_.size() ? typeInfosArray_[row] : base::Json::object();
  if (delegate_) delegate_->onClick(*this, info);
}

bool GroupSearchTypeView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  // Taps on the list and its rows are the list's.
  return !(touch.view() && touch.view()->isDescendantOfView(listView_.get()));
}
