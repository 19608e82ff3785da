/*
 * Shows a list of categories in a panel that fades in and out. Data enters through setDate, which
 * stores it in typeArray and has resetTableFrame reveal and reload the table; the table then calls
 * back into this view for row counts and cells. A row tap closes the view and passes the entry to
 * typeDelegate, while a tap outside the table goes through the gesture recognizer to hiddenSelf.
 * Both fades call shared_from_this, so the view must be owned by a shared_ptr before either runs.
 */
#include "teams/push/TypeView.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

TypeView::TypeView(const ui::Rect& frame) : ui::View(frame) {
  const double w = ui::Screen::main().bounds().width();
  backgroundView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 40, w, 355));
  backgroundView_->setImage(ui::Image::named("select_character_bg"));
  backgroundView_->setUserInteractionEnabled(true);
  addSubview(backgroundView_);

  titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(12.5, 12.5, w - 25, 50));
  titleLabel_->setText("选择分类");
  titleLabel_->setFont(ui::Font::boldSystemFont(15));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(ui::Color::rgb255(5, 5, 5, 0.7));
  titleLabel_->setBackgroundColor(ui::Color::whiteColor());
  titleLabel_->layer()->setCornerRadius(2);
  titleLabel_->setClipsToBounds(true);
  auto line = std::make_shared<ui::View>(ui::Rect::make(5, 49, w - 35, 0.5));
  line->setBackgroundColor(ui::Color::lightGray());
  titleLabel_->addSubview(line);
  backgroundView_->addSubview(titleLabel_);

  typeTableView = std::make_shared<ui::TableView>(ui::Rect::make(12.5, 62.5, w - 25, 280), ui::TableViewStyle::Plain);
  typeTableView->layer()->setCornerRadius(2);
  typeTableView->setClipsToBounds(true);
  typeTableView->layer()->setBorderWidth(0);
  typeTableView->setBackgroundColor(ui::Color::whiteColor());
  typeTableView->setRowHeight(kRowHeight);
  typeTableView->setShowsVerticalScrollIndicator(false);
  typeTableView->setShowsHorizontalScrollIndicator(false);
  GameCommon::setExtraCellLineHidden(*typeTableView);
  typeTableView->setDataSource(this);
  typeTableView->setDelegate(this);
  // The table stays hidden until the first setDate, so no empty list shows before there are
  // categories.
  typeTableView->setHidden(true);
  backgroundView_->addSubview(typeTableView);

  // The closure holds a plain this: the view holds the recognizer, so a shared pointer in it would
  // form a cycle and keep the view alive.
  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizerState::Ended) hiddenSelf();
  });
  tap->setDelegate(this);
  addGestureRecognizer(tap);
}

// The table is shared and publicly reachable, so it can outlive the view; clearing these plain
// pointers keeps it and the recognizers from calling into a destroyed object.
TypeView::~TypeView() {
  typeTableView->setDataSource(nullptr);
  typeTableView->setDelegate(nullptr);
  for (const auto& recognizer : gestureRecognizers()) recognizer->setDelegate(nullptr);
}

// Pass a freshly loaded list each time, since the caller's array shrinks too: [all, A, B] becomes
// [A, B], and passing that same array again would leave [B]. Anything but an array gives an empty
// list.
void TypeView::setDate(base::Json& types) {
  if (types.is_array() && !types.empty()) types.erase(types.begin());
  typeArray = types.is_array() ? types : base::Json::array();
  resetTableFrame();
}

void TypeView::resetTableFrame() {
  const double w = ui::Screen::main().bounds().width();
  typeTableView->setHidden(false);
  typeTableView->setFrame(ui::Rect::make(12.5, 62.5, w - 25, 280));
  typeTableView->reloadData();
}

void TypeView::showSelf() {
  setHidden(false);
  auto self = shared_from_this();
  // The captured shared pointer keeps the view alive until the animation lets go of its closure.
  ui::View::animate(kFadeDuration, [self] { self->setAlpha(1); });
}

void TypeView::hiddenSelf() {
  auto self = shared_from_this();
  // The view is hidden only in the completion step, because hiding it at once would cut the fade
  // short. Alpha stops at kHiddenAlpha, from where showSelf fades back up to 1.
  ui::View::animate(
      kFadeDuration, [self] { self->setAlpha(kHiddenAlpha); }, [self](bool) { self->setHidden(true); });
}

int64_t TypeView::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(typeArray.size()); }

std::shared_ptr<ui::TableViewCell> TypeView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell("cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
  const size_t row = static_cast<size_t>(indexPath.row);
  cell->textLabel()->setText(row < typeArray.size() ? GameCommon::fieldText(typeArray[row], "value") : "");
  cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
  cell->textLabel()->setTextColor(ui::Color::gray());
  cell->textLabel()->setFont(ui::Font::systemFont(14));
  return cell;
}

void TypeView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  hiddenSelf();
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= typeArray.size()) return;
  // A copy, so the delegate may call setDate from selectType without the entry changing under it.
  const base::Json type = typeArray[row];
  if (typeDelegate != nullptr) typeDelegate->selectType(type);
}

// Refusing touches inside the table leaves them to row selection; otherwise a tap on a row would
// also count as a tap outside and close the list by itself. A touch without a view is accepted.
bool TypeView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  const ui::View* touched = touch.view();
  return !(touched && touched->isDescendantOfView(typeTableView.get()));
}
