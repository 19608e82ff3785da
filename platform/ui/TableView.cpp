/*
 * Shows sectioned rows in a scroll view, with cells for the rows in sight. loadGeometry asks the
 * data source and delegate for counts and heights and stores each row's top; layoutContent turns
 * these into frames, fetching cells that scroll in and recycling those that scroll out. Changes
 * noted between beginUpdates and endUpdates are checked against the new counts and applied
 * together, or the table reloads. Selection, swipes, reordering and the section index find rows
 * through the same stored geometry, which must match the data source before any of them runs.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"

namespace ui {

namespace {

// How far left a swipe must go to reveal the delete button.
constexpr double kSwipeThreshold = 30;
// Layout multiplies by this height and entryAt divides by it, so the entry under a finger is the
// one drawn there.
constexpr double kIndexEntryHeight = 14;
// Width of the strip at the right edge where a touch grabs a row. holdsTouchBack and touchesBegan
// must test the same strip.
constexpr double kReorderArea = 38;

Color groupedBackgroundColor() { return Color::rgb255(239, 239, 244); }
Color plainHeaderColor() { return Color::rgb255(247, 247, 247); }

// The header or footer a section's title gets: the title in a label inset from the edges; in
// the grouped style the label sits at the bottom of a header.
class TitleHeaderFooterView : public View {
 public:
  TitleHeaderFooterView(const std::string& title, TableViewStyle style, bool header)
      : label_(std::make_shared<Label>()), grouped_(style == TableViewStyle::Grouped), header_(header) {
    label_->setText(title);
    label_->setBackgroundColor(Color::clear());
    label_->setOpaque(false);
    if (grouped_) {
      setBackgroundColor(Color::clear());
      setOpaque(false);
      label_->setFont(Font::systemFont(13));
      label_->setTextColor(Color::rgb255(109, 109, 114));
    } else {
      // A pinned plain header has rows passing beneath it, so it needs a fill; grouped titles let
      // the table's background show through.
      setBackgroundColor(plainHeaderColor());
      label_->setFont(Font::boldSystemFont(14));
    }
    addSubview(label_);
  }

 protected:
  void layoutSubviews() override {
    const Rect b = bounds();
    const double inset = TableViewCell::kMargin;
    const double width = std::max(0.0, b.width() - 2 * inset);
    if (grouped_ && header_) {
      // The label takes at most the bottom 28 points: in a header 40 high it starts at y 12, in
      // one 18 high it fills the whole height.
      const double height = std::min(b.height(), 28.0);
      label_->setFrame(Rect::make(inset, b.height() - height, width, height));
    } else {
      label_->setFrame(Rect::make(inset, 0, width, b.height()));
    }
  }

 private:
  std::shared_ptr<Label> label_;
  bool grouped_ = false;
  bool header_ = true;
};

}  // namespace

// The section index on the right edge: one entry per title; touching or dragging over it jumps
// to the entry's section.
class TableIndexView : public View {
 public:
  explicit TableIndexView(TableView& table) : table_(table) { setOpaque(false); }

  void setTitles(const std::vector<std::string>& titles) {
    for (auto& label : labels_) label->removeFromSuperview();
    labels_.clear();
    for (const auto& title : titles) {
      auto label = std::make_shared<Label>();
      label->setText(title);
      label->setFont(Font::boldSystemFont(11));
      label->setTextAlignment(TextAlignment::Center);
      label->setBackgroundColor(Color::clear());
      label->setOpaque(false);
      // Touches must reach the index view itself, which works out the entry from the finger's y.
      label->setUserInteractionEnabled(false);
      addSubview(label);
      labels_.push_back(std::move(label));
    }
    applyColors();
    setNeedsLayout();
  }

  // Wide enough for the widest title and two points on each side, at least the index's width.
  double neededWidth() const {
    double widest = 0;
    // Rounded up so that a fractional width does not cut the text: a title 17.2 wide counts as 18
    // and asks for 22 points.
    for (const auto& label : labels_) widest = std::max(widest, std::ceil(label->sizeThatFits({0, kIndexEntryHeight}).width));
    return std::max(TableView::kSectionIndexWidth, widest + 4);
  }

  void applyColors() {
    setBackgroundColor(tracking_ ? table_.sectionIndexTrackingBackgroundColor() : table_.sectionIndexBackgroundColor());
    for (auto& label : labels_) label->setTextColor(table_.sectionIndexColor());
  }

  // The entry under a y of the view, clamped to the list.
  size_t entryAt(double y) const {
    // Without this return, size() - 1 below would wrap round to a huge number.
    if (labels_.empty()) return 0;
    const double top = entriesTop();
    // Ten entries in a height of 300 start at (300 - 140) / 2 = 80. A y of 100 gives floor(20 /
    // 14) = 1; a y of 10 gives -5, which is clamped to the first entry.
    const double index = std::floor((y - top) / kIndexEntryHeight);
    return static_cast<size_t>(std::clamp(index, 0.0, static_cast<double>(labels_.size() - 1)));
  }

  void touchesBegan(const TouchSet& touches, const Event&) override {
    tracking_ = true;
    // While this is set, gestureRecognizerShouldBegin refuses both the scroll and the swipe, so a
    // drag along the index stays with the index.
    table_.indexTracking_ = true;
    applyColors();
    track(touches);
  }
  void touchesMoved(const TouchSet& touches, const Event&) override { track(touches); }
  void touchesEnded(const TouchSet&, const Event&) override { stopTracking(); }
  void touchesCancelled(const TouchSet&, const Event&) override { stopTracking(); }

 protected:
  void layoutSubviews() override {
    const double top = entriesTop();
    for (size_t i = 0; i < labels_.size(); ++i) {
      labels_[i]->setFrame(Rect::make(0, top + i * kIndexEntryHeight, bounds().width(), kIndexEntryHeight));
    }
  }

 private:
  double entriesTop() const {
    // Centers the list; one taller than the view starts at the top and runs past the bottom.
    return std::max(0.0, (bounds().height() - kIndexEntryHeight * labels_.size()) / 2);
  }
  void track(const TouchSet& touches) {
    if (touches.empty() || labels_.empty()) return;
    // The jump asks the data source, and a reload made from there can drop the index view. This
    // reference keeps it alive until the call returns.
    auto self = shared_from_this();
    table_.jumpToIndexEntry(entryAt(touches.front()->locationInView(this).y));
  }
  void stopTracking() {
    tracking_ = false;
    table_.indexTracking_ = false;
    applyColors();
  }

  // The table creates this view in loadGeometry and hands itself over by plain reference, so the
  // view must not be used once the table is gone.
  TableView& table_;
  std::vector<std::shared_ptr<Label>> labels_;
  bool tracking_ = false;
};

// ---- Delegate defaults that need the table ----

double TableViewDelegate::heightForRow(TableView& tableView, const IndexPath&) { return tableView.rowHeight(); }
// loadGeometry reads any height below 0 as a request for the table's own choice, so a delegate
// can't use a negative number as a real height.
double TableViewDelegate::heightForHeader(TableView&, int64_t) { return TableView::kAutomaticDimension; }
double TableViewDelegate::heightForFooter(TableView&, int64_t) { return TableView::kAutomaticDimension; }

// ---- Set-up ----

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style), swipePan_(std::make_shared<PanGestureRecognizer>()) {
  if (style_ == TableViewStyle::Grouped) {
    sectionHeaderHeight_ = 18;
    sectionFooterHeight_ = 18;
    setBackgroundColor(groupedBackgroundColor());
  } else {
    setBackgroundColor(Color::whiteColor());
  }
  setAlwaysBounceVertical(true);
  // This recognizer works beside the scroll view's own pan; gestureRecognizerShouldBegin decides
  // which of the two gets a drag.
  swipePan_->setMaximumNumberOfTouches(1);
  swipePan_->addTarget(this, "handleSwipe", [this](GestureRecognizer&) { handleSwipe(); });
  addGestureRecognizer(swipePan_);
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource) {
  dataSource_ = dataSource;
  // Before the first load there is nothing to replace: ensureLoaded will read the new source.
  // Afterwards the cells and the selection belong to the old one, so everything is reloaded.
  if (loaded_) {
    reloadData();
  }
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  delegate_ = delegate;
  ScrollView::setDelegate(delegate);
  // Heights come from the delegate, so they are asked again. Cells already in view stay and are
  // not fetched anew.
  relayout();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  relayout();
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = height;
  relayout();
}

void TableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = height;
  relayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  // Passing the same view again leaves it in place, and relayout rereads its frame height. That is
  // how a header that was resized moves the sections below it.
  if (tableHeaderView_ && tableHeaderView_ != view) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_ && tableHeaderView_->superview() != this) addSubview(tableHeaderView_);
  relayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_ && tableFooterView_ != view) tableFooterView_->removeFromSuperview();
  // In a plain table a footer view also ends the filler lines below the last row.
  tableFooterView_ = std::move(view);
  if (tableFooterView_ && tableFooterView_->superview() != this) addSubview(tableFooterView_);
  relayout();
}

void TableView::relayout() {
  // Measures again without fetching cells or dropping the selection, so it suits changed heights.
  // Changed rows need reloadData or an update, or cells would keep showing the old data.
  if (!loaded_) return;
  loadGeometry();
  layoutContent();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) {
    // Kept at the back; layoutRows puts new cells just above it, and layoutContent moves it along
    // with the visible area.
    insertSubview(backgroundView_, 0);
    backgroundView_->setFrame(bounds());
  }
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  // Rows out of sight need nothing here: configureCell gives them the current style when
  // layoutRows brings them in.
  for (auto& [indexPath, cell] : visibleCells_) configureCell(*cell, indexPath);
}

void TableView::setSeparatorColor(Color color) {
  separatorColor_ = color;
  for (auto& [indexPath, cell] : visibleCells_) configureCell(*cell, indexPath);
}

void TableView::setSeparatorInset(EdgeInsets insets) {
  separatorInset_ = insets;
  for (auto& [indexPath, cell] : visibleCells_) configureCell(*cell, indexPath);
}

void TableView::setSectionIndexColor(Color color) {
  sectionIndexColor_ = color;
  if (indexView_) indexView_->applyColors();
}

void TableView::setSectionIndexBackgroundColor(Color color) {
  sectionIndexBackgroundColor_ = color;
  if (indexView_) indexView_->applyColors();
}

View* TableView::sectionIndexView() const { return indexView_.get(); }

// ---- Reuse ----

void TableView::registerCellClass(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

// Takes the cell queued last and lets it clear itself with prepareForReuse; a cell fresh from a
// factory skips that call. With neither a queued cell nor a factory the result is null, and the
// data source has to build a cell itself.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  auto queue = reuseQueues_.find(identifier);
  if (queue != reuseQueues_.end() && !queue->second.empty()) {
    auto cell = std::move(queue->second.back());
    queue->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  if (factory != factories_.end() && factory->second) return factory->second();
  return nullptr;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  // Recycling can happen inside an animation block, such as the layout after a move, and these
  // resets must not animate. Alpha is restored because applyUpdates fades leaving cells to 0.
  View::performWithoutAnimation([&] {
    cell->removeFromSuperview();
    cell->hideDeleteConfirmation(false);
    cell->setHighlighted(false);
    cell->setSelected(false);
    cell->setAlpha(1);
  });
  // A cell without an identifier could never be asked for again, so it is not queued.
  if (!cell->reuseIdentifier().empty()) reuseQueues_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycle(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell) {
  enqueue(cell);
  // The path is the one under which the cell was shown; after an update it is still in the old
  // numbering.
  if (delegate_ != nullptr) delegate_->didEndDisplayingCell(*this, *cell, indexPath);
}

// ---- Data and geometry ----

void TableView::ensureLoaded() {
  if (loaded_) return;
  // Set before the load: the data source may ask the table for its counts while it is being
  // queried, and ensureLoaded would otherwise call itself again.
  loaded_ = true;
  loadGeometry();
}

double TableView::tableHeaderHeight() const {
  return tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
}

void TableView::loadGeometry() {
  // Built on the side and moved into sections_ at the end, so a question from the delegate during
  // the loop meets the previous geometry and not a half-filled one.
  std::vector<Section> sections;
  indexTitles_ = dataSource_ != nullptr ? dataSource_->sectionIndexTitles(*this) : std::vector<std::string>{};
  // Without a data source the count is 0, so the loop can use dataSource_ without testing it.
  const int64_t count = dataSource_ != nullptr ? std::max<int64_t>(0, dataSource_->numberOfSections(*this)) : 0;
  double y = tableHeaderHeight();
  sectionsTop_ = y;
  sections.reserve(count);
  for (int64_t s = 0; s < count; ++s) {
    Section section;
    section.top = y;
    section.headerTitle = dataSource_->titleForHeader(*this, s);
    section.footerTitle = dataSource_->titleForFooter(*this, s);
    auto automatic = [&](const std::optional<std::string>& title, double standard) {
      // Grouped sections keep their standard gap even without a title; plain ones shrink to 0.
      // Custom header views are not looked at here, so a plain section that has one but no title
      // needs its height from the delegate.
      if (style_ == TableViewStyle::Grouped) return standard;
      return title && !title->empty() ? standard : 0.0;
    };
    double header = delegate_ != nullptr ? delegate_->heightForHeader(*this, s) : kAutomaticDimension;
    if (header < 0) header = automatic(section.headerTitle, sectionHeaderHeight_);
    double footer = delegate_ != nullptr ? delegate_->heightForFooter(*this, s) : kAutomaticDimension;
    if (footer < 0) footer = automatic(section.footerTitle, sectionFooterHeight_);
    section.headerHeight = header;
    section.footerHeight = footer;
    const int64_t rows = std::max<int64_t>(0, dataSource_->numberOfRows(*this, s));
    section.rowTops.reserve(rows);
    section.rowHeights.reserve(rows);
    double rowY = y + header;
    for (int64_t r = 0; r < rows; ++r) {
      double height = delegate_ != nullptr ? delegate_->heightForRow(*this, IndexPath{s, r}) : rowHeight_;
      // A negative height would make the tops run backwards, and the binary searches over rowTops
      // need them in ascending order.
      height = std::max(0.0, height);
      section.rowTops.push_back(rowY);
      section.rowHeights.push_back(height);
      rowY += height;
    }
    // A section at y 100 with an 18 point header and footer and two rows of 44 has rows at 118 and
    // 162 and a height of 206 + 18 - 100 = 124, so the next one starts at 224.
    section.height = rowY + footer - y;
    y += section.height;
    sections.push_back(std::move(section));
  }
  sections_ = std::move(sections);
  sectionsBottom_ = y;
  const double footerHeight = tableFooterView_ ? tableFooterView_->frame().height() : 0;
  setContentSize(Size{bounds().width(), y + footerHeight});

  // The index view exists only while there are titles, which is why its users test indexView_
  // first. A reload that still has titles keeps the view and changes only its labels.
  if (indexTitles_.empty()) {
    if (indexView_) indexView_->removeFromSuperview();
    indexView_.reset();
  } else {
    if (!indexView_) {
      indexView_ = std::make_shared<TableIndexView>(*this);
      addSubview(indexView_);
    }
    indexView_->setTitles(indexTitles_);
  }
}

int64_t TableView::numberOfSections() {
  ensureLoaded();
  return static_cast<int64_t>(sections_.size());
}

int64_t TableView::numberOfRows(int64_t section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return 0;
  return static_cast<int64_t>(sections_[section].rowTops.size());
}

bool TableView::isValid(const IndexPath& indexPath) const {
  // The section is tested first, since the row test indexes sections_ with it. Nothing is loaded
  // here, so the geometry must already be there.
  return indexPath.section >= 0 && indexPath.section < static_cast<int64_t>(sections_.size()) && indexPath.row >= 0 &&
         indexPath.row < static_cast<int64_t>(sections_[indexPath.section].rowTops.size());
}

Rect TableView::rectForSection(int64_t section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return Rect{};
  const Section& s = sections_[section];
  return Rect::make(0, s.top, bounds().width(), s.height);
}

Rect TableView::rectForHeaderInSection(int64_t section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return Rect{};
  const Section& s = sections_[section];
  return Rect::make(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int64_t section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return Rect{};
  const Section& s = sections_[section];
  // Measured back from the section's end, as the stored geometry has no separate top for the
  // footer.
  return Rect::make(0, s.top + s.height - s.footerHeight, bounds().width(), s.footerHeight);
}

Rect TableView::rectForRow(const IndexPath& indexPath) {
  ensureLoaded();
  if (!isValid(indexPath)) return Rect{};
  const Section& s = sections_[indexPath.section];
  return Rect::make(0, s.rowTops[indexPath.row], bounds().width(), s.rowHeights[indexPath.row]);
}

// Looks the row up in the loaded geometry and gives nothing for a header, a footer or a point
// beyond the sides. Row ranges include their top and exclude their bottom, so a point on the
// border of two rows belongs to the lower one.
std::optional<IndexPath> TableView::rowAt(Point point) const {
  if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    if (point.y < section.top || point.y >= section.top + section.height) continue;
    const auto& tops = section.rowTops;
    // Finds the first row starting below the point; the row before it is the candidate. With rows
    // of 44 at 118 and 162, y 170 gives the second. A y of 210 gives the second too, but that row
    // ends at 206, so the point is in the footer.
    auto it = std::upper_bound(tops.begin(), tops.end(), point.y);
    // The point lies above the first row, in the header, or the section has no rows.
    if (it == tops.begin()) return std::nullopt;
    const size_t r = static_cast<size_t>(it - tops.begin()) - 1;
    // A row of height 0 never contains a point.
    if (point.y < tops[r] + section.rowHeights[r]) return IndexPath{static_cast<int64_t>(s), static_cast<int64_t>(r)};
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
  ensureLoaded();
  return rowAt(point);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
  ensureLoaded();
  std::vector<IndexPath> result;
  const double y0 = rect.minY();
  const double y1 = rect.maxY();
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    if (section.top > y1 || section.top + section.height < y0) continue;
    const auto& tops = section.rowTops;
    // Starts at the last row whose top is not below y0. With rows of 44 at 0, 44 and 88, a rect
    // from 50 to 100 starts at the second row and takes the third as well. The step back that
    // follows picks up rows of height 0 that share the top y0.
    size_t r = static_cast<size_t>(std::upper_bound(tops.begin(), tops.end(), y0) - tops.begin());
    r = r > 0 ? r - 1 : 0;
    while (r > 0 && tops[r - 1] == y0) --r;
    for (; r < tops.size() && tops[r] < y1; ++r) {
      const double height = section.rowHeights[r];
      // A row that only touches y0 with its bottom edge is out. A row of height 0 counts when it
      // lies at y0 or below, so such rows get cells too.
      if (height > 0 ? tops[r] + height > y0 : tops[r] >= y0) {
        result.push_back(IndexPath{static_cast<int64_t>(s), static_cast<int64_t>(r)});
      }
    }
  }
  return result;
}

// Searches by identity among the cells in view. Handlers that outlive a layout use this to learn a
// cell's present row, since paths shift when rows come and go.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [indexPath, visible] : visibleCells_) {
    if (visible.get() == &cell) return indexPath;
  }
  return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath) const {
  // Only rows that currently have a cell are found; any other path, valid or not, gives null.
  auto it = visibleCells_.find(indexPath);
  return it != visibleCells_.end() ? it->second : nullptr;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (const auto& [indexPath, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (const auto& [indexPath, cell] : visibleCells_) paths.push_back(indexPath);
  return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(int64_t section) const {
  auto it = headerViews_.find(section);
  // The stored view may itself be null, which marks a section that was asked and has no header.
  return it != headerViews_.end() ? it->second : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(int64_t section) const {
  auto it = footerViews_.find(section);
  return it != footerViews_.end() ? it->second : nullptr;
}

Point TableView::clampOffset(Point offset) const {
  const EdgeInsets inset = contentInset();
  const double low = -inset.top;
  // With content 1000 high, bounds of 600 and insets of 64 and 49, the offset may run from -64 to
  // 449. For content 300 high the sum is -251, so the max lifts the end to -64 and short content
  // rests at the top. It also keeps clamp's bounds in order, which clamp requires.
  const double high = std::max(low, contentSize().height + inset.bottom - bounds().height());
  return Point{offset.x, std::clamp(offset.y, low, high)};
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
  ensureLoaded();
  if (!isValid(indexPath)) {
    base::log::error("TableView: scrollToRow to a row that does not exist: " + indexPath.description());
    return;
  }
  const Rect row = rectForRow(indexPath);
  const Rect visible = bounds();
  const EdgeInsets inset = contentInset();
  // Rows under a plain table's pinned header are hidden by it.
  const double pinned = style_ == TableViewStyle::Plain ? sections_[indexPath.section].headerHeight : 0;
  Point offset = visible.origin;
  switch (position) {
    case TableViewScrollPosition::Top:
      // A row at 500 under a pinned header of 20 and a top inset of 64 gives offset 416, which
      // shows the row 84 points down, directly below the header.
      offset.y = row.y() - pinned - inset.top;
      break;
    case TableViewScrollPosition::Middle:
      offset.y = row.midY() - visible.height() / 2;
      break;
    case TableViewScrollPosition::Bottom:
      offset.y = row.maxY() - visible.height() + inset.bottom;
      break;
    case TableViewScrollPosition::None:
      // Scrolls as little as possible: a row hidden at the top is brought just into view there,
      // one hidden at the bottom likewise, and a row in full view stays where it is.
      if (row.y() - pinned < visible.y() + inset.top) {
        offset.y = row.y() - pinned - inset.top;
      } else if (row.maxY() > visible.maxY() - inset.bottom) {
        offset.y = row.maxY() - visible.height() + inset.bottom;
      }
      break;
  }
  // Rows near either end may stop short of the asked position, because the offset may not leave
  // the scroll range.
  offset = clampOffset(offset);
  if (offset != visible.origin) setContentOffset(offset, animated);
}

// ---- Layout ----

void TableView::layoutSubviews() {
  ensureLoaded();
  layoutContent();
}

void TableView::contentOffsetDidChange() {
  // Every scroll step passes here, which is how cells come and go. Before the first load it does
  // nothing, so moving the offset does not query the data source early.
  if (loaded_) layoutContent();
}

void TableView::didChangeBoundsSize(Size) {
  if (!loaded_) return;
  // Only the width follows the bounds; the heights remain those of the last loadGeometry.
  setContentSize(Size{bounds().width(), contentSize().height});
  layoutContent();
}

void TableView::layoutContent() {
  // updatingLayout_ is set while reloadData or applyUpdates moves the offset itself. The scroll
  // callback then returns here, and the caller lays out once when it is ready.
  if (updatingLayout_ || !loaded_) return;
  // The data source and delegate are called on the way and may let go of the table; this keeps it
  // until the layout is done.
  auto self = shared_from_this();
  const Rect visible = bounds();
  if (backgroundView_) backgroundView_->setFrame(visible);
  if (tableHeaderView_) {
    tableHeaderView_->setFrame(Rect::make(0, 0, visible.width(), tableHeaderView_->frame().height()));
  }
  if (tableFooterView_) {
    tableFooterView_->setFrame(Rect::make(0, sectionsBottom_, visible.width(), tableFooterView_->frame().height()));
  }
  // The order sets what covers what: filler lines come after the rows, headers and footers are
  // brought in front of both, and the index ends on top.
  layoutRows();
  layoutFillerSeparators();
  layoutSupplementaryViews();
  layoutIndex();
}

void TableView::layoutFillerSeparators() {
  const Rect visible = bounds();
  size_t used = 0;
  // The test of rowHeight_ is needed for more than looks: it is the loop's step and a divisor, and
  // with 0 the loop would never end.
  const bool wanted = style_ == TableViewStyle::Plain && !tableFooterView_ &&
                      separatorStyle_ == TableViewCellSeparatorStyle::SingleLine && rowHeight_ > 0;
  if (wanted) {
    const double thickness = 0.5;
    const double width = std::max(0.0, visible.width() - separatorInset_.left - separatorInset_.right);
    // Lines at every rowHeight below the content, as far as the visible area reaches.
    double y = std::max(sectionsBottom_, sectionsBottom_ + std::floor((visible.y() - sectionsBottom_) / rowHeight_) * rowHeight_);
    // Each line closes an empty row. With content ending at 132, rows of 44 and a visible area
    // from 0 to 300, lines close at 176, 220 and 264; the next would be at 308. When scrolled far
    // down, the start above skips whole rows that are out of sight.
    for (y += rowHeight_; y - thickness < visible.maxY(); y += rowHeight_) {
      if (used == fillerSeparators_.size()) {
        auto line = std::make_shared<View>();
        line->setUserInteractionEnabled(false);
        fillerSeparators_.push_back(line);
      }
      auto& line = fillerSeparators_[used++];
      View::performWithoutAnimation([&] {
        line->setBackgroundColor(separatorColor_);
        line->setFrame(Rect::make(separatorInset_.left, y - thickness, width, thickness));
        if (line->superview() != this) addSubview(line);
      });
    }
  }
  // Lines from an earlier, longer pass are taken off the table and dropped, so the list holds just
  // the lines in use.
  for (size_t i = used; i < fillerSeparators_.size(); ++i) fillerSeparators_[i]->removeFromSuperview();
  fillerSeparators_.resize(used);
}

void TableView::layoutRows() {
  const Rect visible = bounds();
  const auto needed = indexPathsForRowsInRect(visible);
  const std::set<IndexPath> wanted(needed.begin(), needed.end());
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    // The row being dragged keeps its cell even when its place scrolls out of sight, or it would
    // vanish from under the finger.
    if (wanted.count(it->first) == 0 && it->first != movingRow_) {
      auto cell = it->second;
      const IndexPath indexPath = it->first;
      // Erased before recycling, because recycle calls the delegate and the cell should no longer
      // count as visible by then. The cell and path are copied first, since erasing destroys the
      // entry.
      it = visibleCells_.erase(it);
      recycle(indexPath, cell);
    } else {
      ++it;
    }
  }
  for (const auto& indexPath : needed) {
    const Rect frame = rectForRow(indexPath);
    auto found = visibleCells_.find(indexPath);
    if (found != visibleCells_.end()) {
      // The dragged cell is skipped: touchesMoved places it, and a layout during the drag would
      // pull it back.
      if (indexPath != movingRow_) found->second->setFrame(frame);
      continue;
    }
    auto cell = makeCell(indexPath);
    // Stored before willDisplayCell, so that a delegate asking the table for this row or cell
    // finds it.
    visibleCells_[indexPath] = cell;
    // Layout may run inside an animation block, and a new cell would then fly in from wherever its
    // frame was before.
    View::performWithoutAnimation([&] {
      cell->setFrame(frame);
      configureCell(*cell, indexPath);
      if (delegate_ != nullptr) delegate_->willDisplayCell(*this, *cell, indexPath);
      if (backgroundView_ && backgroundView_->superview() == this) {
        insertSubviewAbove(cell, backgroundView_.get());
      } else {
        // At the back, so that a row scrolling in does not cover headers or the index.
        insertSubview(cell, 0);
      }
      cell->layoutIfNeeded();
    });
  }
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& indexPath) {
  std::shared_ptr<TableViewCell> cell = dataSource_ != nullptr ? dataSource_->cellForRow(*this, indexPath) : nullptr;
  // A blank cell takes the place of a missing one, so each needed row still has an entry in
  // visibleCells_ and the source isn't asked again at the next scroll step.
  if (!cell) {
    base::log::error("TableView: the data source gave no cell for " + indexPath.description());
    cell = std::make_shared<TableViewCell>();
  }
  return cell;
}

void TableView::configureCell(TableViewCell& cell, const IndexPath& indexPath) {
  cell.setSeparator(separatorStyle_, separatorColor_);
  cell.setSeparatorInset(separatorInset_);
  const bool editable = dataSource_ != nullptr && dataSource_->canEditRow(*this, indexPath);
  // A row that can't be edited gets None whatever the delegate thinks; an editable one without a
  // delegate gets Delete.
  const auto editingStyle = editable && delegate_ != nullptr ? delegate_->editingStyleForRow(*this, indexPath)
                            : editable                      ? TableViewCellEditingStyle::Delete
                                                            : TableViewCellEditingStyle::None;
  const bool indent = editingStyle != TableViewCellEditingStyle::None &&
                      (delegate_ == nullptr || delegate_->shouldIndentWhileEditingRow(*this, indexPath));
  cell.setShouldIndentWhileEditing(indent);
  cell.setEditingStyle(editingStyle);
  cell.setShowsReorderControl(dataSource_ != nullptr && dataSource_->canMoveRow(*this, indexPath));
  cell.setEditing(editing_);
  // selectedRows_ decides, and the cell only mirrors it. A selected row that scrolled away is
  // therefore marked again when it returns, whichever cell it gets.
  cell.setSelected(selectedRows_.count(indexPath) > 0);
  // The cell keeps this handler, so strong references would tie cell and handler into a cycle. The
  // path is looked up at the tap, since the row may have moved since the cell was set up.
  std::weak_ptr<View> weakTable = weak_from_this();
  std::weak_ptr<View> weakCell = cell.weak_from_this();
  cell.setAccessoryTapHandler([weakTable, weakCell] {
    auto table = std::static_pointer_cast<TableView>(weakTable.lock());
    auto cell = std::static_pointer_cast<TableViewCell>(weakCell.lock());
    if (!table || !cell || table->delegate_ == nullptr) return;
    if (auto indexPath = table->indexPathForCell(*cell)) table->delegate_->accessoryButtonTapped(*table, *indexPath);
  });
}

std::shared_ptr<View> TableView::makeHeaderFooter(int64_t section, bool header) {
  std::shared_ptr<View> view;
  if (delegate_ != nullptr) {
    view = header ? delegate_->viewForHeader(*this, section) : delegate_->viewForFooter(*this, section);
  }
  // The delegate's view wins over the title. With neither the result is null, which the caller
  // stores.
  if (view) return view;
  const auto& title = header ? sections_[section].headerTitle : sections_[section].footerTitle;
  if (!title || title->empty()) return nullptr;
  return std::make_shared<TitleHeaderFooterView>(*title, style_, header);
}

void TableView::removeAllHeaderFooterViews() {
  for (auto& [section, view] : headerViews_) {
    if (view) view->removeFromSuperview();
  }
  for (auto& [section, view] : footerViews_) {
    if (view) view->removeFromSuperview();
  }
  headerViews_.clear();
  footerViews_.clear();
}

void TableView::layoutSupplementaryViews() {
  const Rect visible = bounds();
  const double pinTop = visible.y() + contentInset().top;
  auto place = [&](std::map<int64_t, std::shared_ptr<View>>& views, int64_t s, bool header, Rect frame) {
    // A header or footer out of sight, or of height 0, is dropped and not pooled; it is made anew
    // when its place comes back into view.
    if (frame.height() <= 0 || !frame.intersects(visible)) {
      auto it = views.find(s);
      if (it != views.end()) {
        if (it->second) it->second->removeFromSuperview();
        views.erase(it);
      }
      return;
    }
    auto it = views.find(s);
    // A null answer is stored too, so a section without a view is not asked about at every scroll
    // step.
    if (it == views.end()) it = views.emplace(s, makeHeaderFooter(s, header)).first;
    const auto& view = it->second;
    if (!view) return;
    View::performWithoutAnimation([&] {
      // A view new to the table gets its frame and inner layout before it is added. One already
      // there is only brought forward, over the rows laid out earlier in this pass.
      const bool fresh = view->superview() != this;
      view->setFrame(frame);
      if (fresh) view->setNeedsLayout();
      view->layoutIfNeeded();
      if (fresh) {
        addSubview(view);
      } else {
        bringSubviewToFront(view.get());
      }
    });
  };
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    const auto section = static_cast<int64_t>(i);
    Rect header = Rect::make(0, s.top, visible.width(), s.headerHeight);
    if (style_ == TableViewStyle::Plain && s.headerHeight > 0) {
      // Plain headers stay pinned at the top while their section passes under them.
      const double y = std::min(std::max(s.top, pinTop), s.top + s.height - s.footerHeight - s.headerHeight);
      // Take a section from 100 to 400 with a 30 point header and no footer. With pinTop at 200
      // the header sits at 200; with pinTop at 380 it stops at 400 - 30 = 370, pushed up by the
      // section's end. The max keeps it from rising above its own section.
      header.origin.y = std::max(s.top, y);
    }
    place(headerViews_, section, true, header);
    place(footerViews_, section, false,
          Rect::make(0, s.top + s.height - s.footerHeight, visible.width(), s.footerHeight));
  }
}

void TableView::layoutIndex() {
  if (!indexView_) return;
  const Rect visible = bounds();
  const EdgeInsets inset = contentInset();
  const double width = indexView_->neededWidth();
  // The frame is in content coordinates, so it is moved with the offset on each pass to look fixed
  // at the right edge.
  indexView_->setFrame(Rect::make(visible.maxX() - width, visible.y() + inset.top, width,
                                  std::max(0.0, visible.height() - inset.top - inset.bottom)));
  bringSubviewToFront(indexView_.get());
}

void TableView::jumpToIndexEntry(size_t entry) {
  if (dataSource_ == nullptr || entry >= indexTitles_.size()) return;
  const int64_t section = dataSource_->sectionForSectionIndexTitle(*this, indexTitles_[entry], static_cast<int64_t>(entry));
  // The data source may name any section for a title; one that does not exist leaves the table
  // where it is.
  if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return;
  // The section's top lands below the top inset. No animation, so the table keeps up with a finger
  // sliding over the index.
  setContentOffset(clampOffset(Point{contentOffset().x, sections_[section].top - contentInset().top}), false);
}

// ---- Reloads and updates ----

void TableView::reloadData() {
  auto self = shared_from_this();
  // Done while the cell is still in visibleCells_, so that the delegate can be told which row
  // ended editing.
  hideDeleteConfirmation(false);
  for (auto& [indexPath, cell] : visibleCells_) recycle(indexPath, cell);
  visibleCells_.clear();
  removeAllHeaderFooterViews();
  // Paths may stand for other rows after a reload, so the selection, the touched row and a drag in
  // progress are all given up.
  selectedRows_.clear();
  trackedRow_.reset();
  movingRow_.reset();
  loaded_ = true;
  loadGeometry();
  // During a drag the finger owns the offset, so it is left alone.
  if (!isDragging()) {
    const Point clamped = clampOffset(contentOffset());
    // Acts only when the content became too short for the offset. A table pulled down past its top
    // has a clamped value above its offset and is left to settle by itself.
    if (clamped.y < contentOffset().y) {
      // Keeps the scroll callback from laying out, so that the call at the end does it once.
      updatingLayout_ = true;
      setContentOffset(clamped);
      updatingLayout_ = false;
    }
  }
  layoutContent();
}

// The way out for each inconsistency found in an update: it is logged with its reason, and the
// table is rebuilt from the data source without animating.
void TableView::reloadAfterMismatch(const std::string& reason) {
  base::log::error("TableView: invalid update: " + reason + "; reloading the table");
  reloadData();
}

void TableView::noteUpdate(const std::function<void(Updates&)>& change, TableViewRowAnimation animation) {
  if (!loaded_) return;  // the first layout loads the new counts
  if (updateDepth_ > 0) {
    // Assigned, not emplaced: clang 14 does not see the nested type as default-constructible here.
    if (!pendingUpdates_) pendingUpdates_ = Updates{};
    change(*pendingUpdates_);
    // While the batch's animation is None, each further call may set it; once it is another value,
    // later calls leave it. After None and then Left, a call with Right still leaves Left for the
    // whole batch.
    if (pendingUpdates_->animation == TableViewRowAnimation::None) pendingUpdates_->animation = animation;
    return;
  }
  // Outside a batch the change is applied at once, so the data source must already hold the new
  // data when the call is made.
  Updates updates;
  change(updates);
  updates.animation = animation;
  applyUpdates(std::move(updates));
}

void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
  // Paths use the numbering before the update. A reloaded row keeps its place and its selection
  // but gets a new cell.
  noteUpdate([&](Updates& u) { u.reloadedRows.insert(indexPaths.begin(), indexPaths.end()); }, animation);
}

void TableView::reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation animation) {
  // Uses the old section numbers. The row count of a reloaded section may change freely, since
  // applyUpdates does not compare it.
  noteUpdate([&](Updates& u) { u.reloadedSections.insert(sections.begin(), sections.end()); }, animation);
}

void TableView::insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
  // Paths use the numbering after the whole update, unlike those for deleting and reloading. Being
  // kept in a set, a path given twice counts once.
  noteUpdate([&](Updates& u) { u.insertedRows.insert(indexPaths.begin(), indexPaths.end()); }, animation);
}

void TableView::deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
  // Paths use the numbering before the update, whatever else the batch inserts. To replace the
  // first row, delete row 0 and insert row 0 in the same batch.
  noteUpdate([&](Updates& u) { u.deletedRows.insert(indexPaths.begin(), indexPaths.end()); }, animation);
}

void TableView::insertSections(const std::set<int64_t>& sections, TableViewRowAnimation animation) {
  noteUpdate([&](Updates& u) { u.insertedSections.insert(sections.begin(), sections.end()); }, animation);
}

void TableView::deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation animation) {
  noteUpdate([&](Updates& u) { u.deletedSections.insert(sections.begin(), sections.end()); }, animation);
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  // An end without a begin is ignored, and in nested batches only the outermost end applies the
  // changes.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  if (!pendingUpdates_) return;
  // Taken out of the member before it is applied, so that changes made by a callback meanwhile do
  // not mix with these.
  Updates updates = std::move(*pendingUpdates_);
  pendingUpdates_.reset();
  applyUpdates(std::move(updates));
}

void TableView::applyUpdates(Updates u) {
  auto self = shared_from_this();
  if (dataSource_ == nullptr) {
    reloadData();
    return;
  }
  // ---- Check the new counts against the old ones and the changes ----
  const auto oldCount = static_cast<int64_t>(sections_.size());
  // From here on the data source speaks for the new state while sections_ still holds the old one.
  // Both are needed until loadGeometry replaces sections_ below.
  const int64_t newCount = std::max<int64_t>(0, dataSource_->numberOfSections(*this));
  for (int64_t s : u.deletedSections) {
    if (s < 0 || s >= oldCount) return reloadAfterMismatch("deleted section " + std::to_string(s) + " does not exist");
  }
  for (int64_t s : u.reloadedSections) {
    if (s < 0 || s >= oldCount) return reloadAfterMismatch("reloaded section " + std::to_string(s) + " does not exist");
  }
  for (int64_t s : u.insertedSections) {
    if (s < 0 || s >= newCount) return reloadAfterMismatch("inserted section " + std::to_string(s) + " is out of range");
  }
  // Five sections with two deleted and one inserted must leave four; any other count means that
  // the data and the announced changes disagree.
  if (newCount != oldCount - static_cast<int64_t>(u.deletedSections.size()) +
                      static_cast<int64_t>(u.insertedSections.size())) {
    return reloadAfterMismatch("the number of sections is " + std::to_string(newCount) + ", expected " +
                               std::to_string(oldCount) + " - " + std::to_string(u.deletedSections.size()) + " + " +
                               std::to_string(u.insertedSections.size()));
  }
  // Old sections that stay, and where they go.
  std::map<int64_t, int64_t> sectionMap;
  {
    // Staying sections keep their order and fill the numbers that inserted ones leave free. With
    // three sections, 1 deleted and a new 0 inserted, old 0 becomes 1 and old 2 stays 2.
    int64_t next = 0;
    for (int64_t s = 0; s < oldCount; ++s) {
      if (u.deletedSections.count(s) > 0) continue;
      while (u.insertedSections.count(next) > 0) ++next;
      sectionMap[s] = next++;
    }
  }
  // Per staying section: old row -> new row.
  std::map<int64_t, std::vector<std::optional<int64_t>>> rowMaps;
  for (const auto& [oldSection, newSection] : sectionMap) {
    const auto oldRows = static_cast<int64_t>(sections_[oldSection].rowTops.size());
    const int64_t newRows = std::max<int64_t>(0, dataSource_->numberOfRows(*this, newSection));
    // A reloaded section gets no row map, so none of its rows are carried over: their cells leave
    // and their selection is lost.
    if (u.reloadedSections.count(oldSection) > 0) continue;
    std::set<int64_t> deleted;
    std::set<int64_t> inserted;
    // Deleted and reloaded rows are matched by the old section number, inserted ones by the new,
    // as each set uses its own numbering.
    for (const auto& p : u.deletedRows) {
      if (p.section != oldSection) continue;
      if (p.row < 0 || p.row >= oldRows) return reloadAfterMismatch("deleted row " + p.description() + " does not exist");
      deleted.insert(p.row);
    }
    for (const auto& p : u.reloadedRows) {
      if (p.section == oldSection && (p.row < 0 || p.row >= oldRows)) {
        return reloadAfterMismatch("reloaded row " + p.description() + " does not exist");
      }
    }
    for (const auto& p : u.insertedRows) {
      if (p.section != newSection) continue;
      if (p.row < 0 || p.row >= newRows) return reloadAfterMismatch("inserted row " + p.description() + " is out of range");
      inserted.insert(p.row);
    }
    const int64_t expected = oldRows - static_cast<int64_t>(deleted.size()) + static_cast<int64_t>(inserted.size());
    if (newRows != expected) {
      return reloadAfterMismatch("section " + std::to_string(newSection) + " has " + std::to_string(newRows) +
                                 " rows, expected " + std::to_string(oldRows) + " - " + std::to_string(deleted.size()) +
                                 " + " + std::to_string(inserted.size()));
    }
    auto& map = rowMaps[oldSection];
    map.resize(static_cast<size_t>(oldRows));
    // The same filling as for sections. Of four rows with 1 deleted and a new 0 inserted, old 0
    // becomes 1, old 1 has no new place, and old 2 and 3 keep their numbers.
    int64_t next = 0;
    for (int64_t r = 0; r < oldRows; ++r) {
      if (deleted.count(r) > 0) continue;
      while (inserted.count(next) > 0) ++next;
      map[static_cast<size_t>(r)] = next++;
    }
  }
  // Translates an old path to its new one, or to nothing when the row or its section is deleted or
  // the section is reloaded. A row that is itself reloaded still has a new path, so callers who
  // care test reloadedRows.
  auto mapRow = [&](const IndexPath& old) -> std::optional<IndexPath> {
    auto section = rowMaps.find(old.section);
    if (section == rowMaps.end() || old.row >= static_cast<int64_t>(section->second.size())) return std::nullopt;
    const auto& row = section->second[static_cast<size_t>(old.row)];
    if (!row) return std::nullopt;
    return IndexPath{sectionMap[old.section], *row};
  };

  // ---- Keep the first visible row where it is when rows come or go above it ----
  hideDeleteConfirmation(false);
  std::optional<std::pair<IndexPath, double>> anchor;
  const Point oldOffset = contentOffset();
  // A table resting at its top gets no anchor, so rows inserted there come into view and push the
  // others down.
  if (oldOffset.y > -contentInset().top) {
    for (const auto& [indexPath, cell] : visibleCells_) {
      if (u.reloadedRows.count(indexPath) > 0) continue;
      if (auto moved = mapRow(indexPath)) {
        // Uses the old tops, so it must run before loadGeometry. The map is ordered by path, so
        // the first match is the earliest row in view that survives.
        anchor = std::make_pair(*moved, sections_[indexPath.section].rowTops[indexPath.row] - oldOffset.y);
        break;
      }
    }
  }

  // ---- Carry cells and selection over ----
  std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> leaving;
  for (auto& [indexPath, cell] : visibleCells_) {
    auto moved = mapRow(indexPath);
    if (moved && u.reloadedRows.count(indexPath) == 0) {
      kept[*moved] = cell;
    } else {
      // Leaving cells keep their old paths and stay in the view for now, so that they can fade
      // out.
      leaving.emplace_back(indexPath, cell);
    }
  }
  std::set<IndexPath> selected;
  for (const auto& indexPath : selectedRows_) {
    // Rows that moved stay selected under their new paths; deleted ones drop out.
    if (auto moved = mapRow(indexPath)) selected.insert(*moved);
  }
  selectedRows_ = std::move(selected);
  // Section numbers and titles may have changed, so headers and footers are made anew by the next
  // layout.
  removeAllHeaderFooterViews();
  visibleCells_ = std::move(kept);
  trackedRow_.reset();
  loadGeometry();

  // Moving the offset would lay out the table at once, before the starting frames below are
  // recorded.
  updatingLayout_ = true;
  Point offset = oldOffset;
  // A row at 500 with the offset at 480 stood 20 points down. If two rows of 44 come in above, it
  // is at 588 and the offset becomes 568, so it does not move on screen.
  if (anchor) offset.y = sections_[anchor->first.section].rowTops[anchor->first.row] - anchor->second;
  if (!isDragging()) offset = clampOffset(offset);
  if (offset != oldOffset) setContentOffset(offset);
  updatingLayout_ = false;

  // ---- Animate to the new layout ----
  const bool animated = u.animation != TableViewRowAnimation::None && View::areAnimationsEnabled();
  // Noted before layoutContent adds cells, so that cells made for this update can be told from
  // those carried over.
  std::set<IndexPath> before;
  for (const auto& [indexPath, cell] : visibleCells_) before.insert(indexPath);
  auto arrive = [&] { layoutContent(); };
  if (!animated) {
    arrive();
    for (auto& [indexPath, cell] : leaving) recycle(indexPath, cell);
    return;
  }
  const TableViewRowAnimation style = u.animation;
  const double width = bounds().width();
  auto slide = [style, width](double sign) {
    if (style == TableViewRowAnimation::Left) return -width * sign;
    if (style == TableViewRowAnimation::Right) return width * sign;
    return 0.0;
  };
  // Rows new to the table fade (or slide) in; rows that were only out of sight just appear.
  auto isNew = [&](const IndexPath& p) {
    // Inserted sections and rows are already in the new numbering and are compared directly.
    // Reloaded ones are in the old numbering and must be mapped first.
    return u.insertedSections.count(p.section) > 0 || u.insertedRows.count(p) > 0 ||
           std::any_of(sectionMap.begin(), sectionMap.end(), [&](const auto& entry) {
             return entry.second == p.section && u.reloadedSections.count(entry.first) > 0;
           }) ||
           std::any_of(u.reloadedRows.begin(), u.reloadedRows.end(), [&](const IndexPath& old) { return mapRow(old) == p; });
  };
  // Kept cells start from where they were shown (on screen) and move to their new place.
  std::map<std::shared_ptr<TableViewCell>, Rect> shownFrames;
  // When the offset went from 480 to 568, a cell last drawn at 500 gets the starting frame 588,
  // which is again 20 points down on screen. Without this shift every kept cell would jump before
  // it moves.
  const double shift = contentOffset().y - oldOffset.y;
  for (auto& [indexPath, cell] : visibleCells_) shownFrames[cell] = cell->frame().offsetBy(0, shift);
  // Lays out the final state first, without animation. The cells' frames are then read as targets,
  // and the cells are set back to where they were seen.
  View::performWithoutAnimation(arrive);
  std::vector<std::shared_ptr<TableViewCell>> appearing;
  for (auto& [indexPath, cell] : visibleCells_) {
    if (before.count(indexPath) > 0 || !isNew(indexPath)) continue;
    View::performWithoutAnimation([&, cell = cell] {
      cell->setAlpha(0);
      const Rect frame = cell->frame();
      cell->setFrame(frame.offsetBy(slide(1), 0));
    });
    appearing.push_back(cell);
  }
  std::map<std::shared_ptr<TableViewCell>, Rect> targets;
  for (auto& [indexPath, cell] : visibleCells_) {
    auto shown = shownFrames.find(cell);
    // A cell made by this layout was not shown before, so it has no starting frame.
    if (shown == shownFrames.end()) continue;
    targets[cell] = cell->frame();
    View::performWithoutAnimation([&, cell = cell] { cell->setFrame(shown->second); });
  }
  View::animate(
      kUpdateAnimationDuration,
      [&] {
        for (auto& [cell, frame] : targets) cell->setFrame(frame);
        for (auto& cell : appearing) cell->setAlpha(1);
        // Leaving cells fade out; for the Left and Right styles they also move one table width to
        // that side.
        for (auto& [indexPath, cell] : leaving) {
          cell->setAlpha(0);
          cell->setFrame(cell->frame().offsetBy(slide(1), 0));
        }
      },
      [weak = weak_from_this(), leaving](bool) {
        auto table = std::static_pointer_cast<TableView>(weak.lock());
        for (const auto& [indexPath, cell] : leaving) {
          if (!table) {
            cell->removeFromSuperview();
            continue;
          }
          // A cell that was taken off the table in the meantime is not put into a reuse queue from
          // here.
          if (cell->superview() == table.get()) table->recycle(indexPath, cell);
        }
      });
}

// ---- Selection ----

void TableView::selectRow(const std::optional<IndexPath>& indexPath, bool animated, TableViewScrollPosition position) {
  // The way to select from code: unlike userSelect it asks and tells the delegate nothing.
  ensureLoaded();
  if (!indexPath) {
    // Walks a copy, because deselectRow erases from the set.
    for (const auto& selected : std::set<IndexPath>(selectedRows_)) deselectRow(selected, animated);
    return;
  }
  if (!isValid(*indexPath)) return;
  if (!allowsMultipleSelection_) {
    for (const auto& selected : std::set<IndexPath>(selectedRows_)) {
      if (selected != *indexPath) deselectRow(selected, animated);
    }
  }
  selectedRows_.insert(*indexPath);
  // A row out of sight has no cell; configureCell marks it when it scrolls in.
  if (auto cell = cellForRow(*indexPath)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRow(*indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
  selectedRows_.erase(indexPath);
  if (auto cell = cellForRow(indexPath)) cell->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selectedRows_.empty()) return std::nullopt;
  // The set is ordered by path, so with several rows selected this is the topmost and not the
  // latest.
  return *selectedRows_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
  return std::vector<IndexPath>(selectedRows_.begin(), selectedRows_.end());
}

void TableView::userSelect(const IndexPath& indexPath) {
  // With multiple selection a second tap takes the row out again. With single selection a tap on
  // the selected row goes on and tells the delegate once more.
  if (allowsMultipleSelection_ && selectedRows_.count(indexPath) > 0) {
    userDeselect(indexPath);
    return;
  }
  std::optional<IndexPath> target = indexPath;
  // The delegate may name another row or refuse with an empty answer; from here on only the row it
  // named counts.
  if (delegate_ != nullptr) target = delegate_->willSelectRow(*this, indexPath);
  if (!target || !isValid(*target)) return;
  if (!allowsMultipleSelection_) {
    for (const auto& selected : std::set<IndexPath>(selectedRows_)) {
      if (selected != *target) userDeselect(selected);
    }
  }
  selectedRows_.insert(*target);
  if (auto cell = cellForRow(*target)) cell->setSelected(true, false);
  // Told last, when the set and the cell are already up to date, so the delegate can read the
  // selection or deselect the row again at once.
  if (delegate_ != nullptr) delegate_->didSelectRow(*this, *target);
}

void TableView::userDeselect(const IndexPath& indexPath) {
  std::optional<IndexPath> target = indexPath;
  // As in selecting, the delegate can name another row or refuse, and a refusal leaves the row
  // selected.
  if (delegate_ != nullptr) target = delegate_->willDeselectRow(*this, indexPath);
  if (!target) return;
  selectedRows_.erase(*target);
  if (auto cell = cellForRow(*target)) cell->setSelected(false, false);
  if (delegate_ != nullptr) delegate_->didDeselectRow(*this, *target);
}

// ---- Touches on rows ----

bool TableView::holdsTouchBack(const Touch& touch) const {
  View* view = touch.view();
  if (view == nullptr) return false;
  // False for the index and, while editing, for the reorder strip: there the touch methods follow
  // the finger themselves. All other touches go by the scroll view's rule.
  if (View* index = sectionIndexView(); index != nullptr && view->isDescendantOfView(index)) return false;
  if (editing_) {
    const Point point = touch.locationInView(this);
    for (const auto& cell : visibleCells()) {
      if (cell->showsReorderControl() && view->isDescendantOfView(cell.get()) &&
          point.x >= bounds().width() - kReorderArea)
        return false;
    }
  }
  return ScrollView::holdsTouchBack(touch);
}

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
  ScrollView::touchesBegan(touches, event);
  if (touches.empty()) return;
  auto self = shared_from_this();
  trackedRow_.reset();
  dismissingConfirmation_ = false;
  if (indexPathForDeleteConfirmation()) {
    // A touch anywhere else puts the revealed delete button away and does nothing more.
    dismissingConfirmation_ = true;
    hideDeleteConfirmation(true);
    return;
  }
  const Point point = touches.front()->locationInView(this);
  const auto indexPath = rowAt(point);
  if (!indexPath) return;
  auto cell = cellForRow(*indexPath);
  // The touched view must belong to the cell. A pinned header lies over rows, and rowAt alone
  // would find the row hidden beneath it.
  if (!cell || touches.front()->view() == nullptr || !touches.front()->view()->isDescendantOfView(cell.get())) return;
  if (editing_ && cell->showsReorderControl() && point.x >= bounds().width() - kReorderArea) {
    movingRow_ = indexPath;
    // Remembers where in the cell the finger is. A touch at y 130 on a cell at 118 gives 12, so
    // when the finger is at 200 the cell is placed at 188 and doesn't jump to it.
    moveGrabOffset_ = point.y - cell->frame().y();
    bringSubviewToFront(cell.get());
    return;
  }
  const bool selectable = editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
  // Tested before the selection flags, so the editing control works where rows can't be selected.
  // The row is tracked without being highlighted.
  if (editing_ && point.x < TableViewCell::kEditingIndent && cell->shouldIndentWhileEditing()) {
    trackedRow_ = indexPath;  // the editing control at the left
    return;
  }
  if (!selectable) return;
  if (delegate_ != nullptr && !delegate_->shouldHighlightRow(*this, *indexPath)) return;
  // touchesEnded acts only on a tracked row, so clearing this anywhere in between cancels the tap.
  trackedRow_ = indexPath;
  cell->setHighlighted(true);
}

void TableView::touchesMoved(const TouchSet& touches, const Event& event) {
  if (!movingRow_ || touches.empty()) return;
  auto cell = cellForRow(*movingRow_);
  if (!cell) return;
  const Point point = touches.front()->locationInView(this);
  const Rect frame = cell->frame();
  // Only the dragged cell follows the finger; the other rows stay where they are until finishMove.
  cell->setFrame(Rect::make(frame.x(), point.y - moveGrabOffset_, frame.width(), frame.height()));
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
  auto self = shared_from_this();
  if (movingRow_) {
    finishMove(touches.empty() ? Point{} : touches.front()->locationInView(this));
    return;
  }
  if (dismissingConfirmation_) {
    dismissingConfirmation_ = false;
    return;
  }
  if (!trackedRow_) return;
  const IndexPath indexPath = *trackedRow_;
  // Cleared before the delegate and data source are called, so that nothing they start finds a
  // touch still in progress.
  trackedRow_.reset();
  auto cell = cellForRow(indexPath);
  if (!cell) return;
  cell->setHighlighted(false);
  const Point point = touches.empty() ? Point{} : touches.front()->locationInView(this);
  if (editing_ && point.x < TableViewCell::kEditingIndent && cell->shouldIndentWhileEditing()) {
    const auto style =
        delegate_ != nullptr ? delegate_->editingStyleForRow(*this, indexPath) : TableViewCellEditingStyle::Delete;
    // Delete only reveals the button and waits for a second tap, while Insert is committed at
    // once.
    if (style == TableViewCellEditingStyle::Delete) {
      showDeleteConfirmation(indexPath, true);
    } else if (style == TableViewCellEditingStyle::Insert && dataSource_ != nullptr) {
      dataSource_->commitEditingStyle(*this, style, indexPath);
    }
    return;
  }
  userSelect(indexPath);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event& event) {
  dismissingConfirmation_ = false;
  if (movingRow_) {
    // Cleared before the layout, since layoutRows skips the moving row and would leave its cell
    // where the finger let go.
    movingRow_.reset();
    layoutContent();
  }
  if (trackedRow_) {
    if (auto cell = cellForRow(*trackedRow_)) cell->setHighlighted(false);
    trackedRow_.reset();
  }
}

// ---- Editing ----

void TableView::setEditing(bool editing, bool animated) {
  if (editing_ == editing) return;
  hideDeleteConfirmation(false);
  editing_ = editing;
  for (auto& [indexPath, cell] : visibleCells_) {
    configureCell(*cell, indexPath);
    cell->setEditing(editing, animated);
  }
}

std::optional<IndexPath> TableView::indexPathForDeleteConfirmation() const {
  // The row is found through its cell and not through a stored path, so the answer stays right
  // when rows shift. It is empty once the cell is gone, has put its button away or is no longer in
  // view.
  auto cell = confirmationCell_.lock();
  if (!cell || !cell->showingDeleteConfirmation()) return std::nullopt;
  return indexPathForCell(*cell);
}

void TableView::hideDeleteConfirmation(bool animated) {
  auto cell = confirmationCell_.lock();
  // Forgotten before the delegate is told, so a call back into this method finds nothing left to
  // hide.
  confirmationCell_.reset();
  if (!cell || !cell->showingDeleteConfirmation()) return;
  const auto indexPath = indexPathForCell(*cell);
  cell->hideDeleteConfirmation(animated);
  if (delegate_ != nullptr) delegate_->didEndEditingRow(*this, indexPath);
}

void TableView::showDeleteConfirmation(const IndexPath& indexPath, bool animated) {
  auto cell = cellForRow(indexPath);
  if (!cell) return;
  // At most one row shows its button, so an earlier one is put away first. This also clears
  // confirmationCell_, which is why the new cell is stored only at the end.
  hideDeleteConfirmation(true);
  const std::string title =
      delegate_ != nullptr ? delegate_->titleForDeleteConfirmationButton(*this, indexPath) : std::string("删除");
  if (delegate_ != nullptr) delegate_->willBeginEditingRow(*this, indexPath);
  std::weak_ptr<View> weakTable = weak_from_this();
  std::weak_ptr<View> weakCell = cell;
  cell->showDeleteConfirmation(
      title,
      [weakTable, weakCell] {
        auto table = std::static_pointer_cast<TableView>(weakTable.lock());
        auto cell = std::static_pointer_cast<TableViewCell>(weakCell.lock());
        if (!table || !cell) return;
        // Looked up at the tap, because rows may have come or gone since the button appeared.
        const auto indexPath = table->indexPathForCell(*cell);
        if (!indexPath || table->dataSource_ == nullptr) return;
        // A data source that deletes the row here normally gets to applyUpdates, which clears
        // confirmationCell_. The check that follows then finds nothing to hide.
        table->dataSource_->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, *indexPath);
        // When the row stays (the data source kept it), the button goes away.
        if (table->confirmationCell_.lock() == cell) table->hideDeleteConfirmation(true);
      },
      animated);
  confirmationCell_ = cell;
}

std::optional<IndexPath> TableView::swipeCandidate(Point start) {
  // Rows being edited already offer their own delete control, so a swipe counts only outside
  // editing, and only on an editable row whose style is Delete.
  if (editing_ || dataSource_ == nullptr) return std::nullopt;
  const auto indexPath = rowAt(start);
  if (!indexPath || !dataSource_->canEditRow(*this, *indexPath)) return std::nullopt;
  const auto style =
      delegate_ != nullptr ? delegate_->editingStyleForRow(*this, *indexPath) : TableViewCellEditingStyle::Delete;
  if (style != TableViewCellEditingStyle::Delete) return std::nullopt;
  return indexPath;
}

bool TableView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  // A finger on the index or on a dragged row must not also scroll the table or start a swipe.
  if (indexTracking_ || movingRow_) {
    if (&recognizer == swipePan_.get() || &recognizer == panGestureRecognizer().get()) return false;
  }
  if (&recognizer == swipePan_.get() || &recognizer == panGestureRecognizer().get()) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const Point translation = pan.translationInView(this);
    const Point now = pan.locationInView(this);
    // The finger has already traveled when this is asked, so the translation is taken off to find
    // the row where it came down. At (200, 300) after (-20, 3) the start is (220, 297).
    const Point start{now.x - translation.x, now.y - translation.y};
    const bool horizontal = std::abs(translation.x) > std::abs(translation.y);
    const bool leftward = horizontal && translation.x < 0;
    const auto candidate = leftward ? swipeCandidate(start) : std::nullopt;
    if (&recognizer == swipePan_.get()) {
      // Kept for handleSwipe, which runs later; a refused swipe clears it.
      swipeRow_ = candidate;
      return candidate.has_value();
    }
    // A sideways swipe over a deletable row is the swipe's, not a scroll.
    if (candidate) return false;
  }
  return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

void TableView::handleSwipe() {
  auto self = shared_from_this();
  const auto state = swipePan_->state();
  if (state == GestureRecognizerState::Began) {
    // The touch highlighted the row before it turned out to be a swipe. Dropping the tracked row
    // keeps the end of that touch from selecting it.
    if (trackedRow_) {
      if (auto cell = cellForRow(*trackedRow_)) cell->setHighlighted(false);
      trackedRow_.reset();
    }
    return;
  }
  if (state != GestureRecognizerState::Ended || !swipeRow_) return;
  const IndexPath indexPath = *swipeRow_;
  swipeRow_.reset();
  // Nothing follows the finger during the swipe; its whole travel is judged at the end. With a
  // threshold of 30, ending 35 points to the left reveals the button and ending at 20 does not.
  if (swipePan_->translationInView(this).x <= -kSwipeThreshold) showDeleteConfirmation(indexPath, true);
}

void TableView::finishMove(Point location) {
  // Callers must have checked that a row is being moved. The member is cleared at once, so the
  // layouts below place the dragged cell like any other.
  const IndexPath from = *movingRow_;
  movingRow_.reset();
  // Uses the middle of the table, so a finger that strayed past the side still finds the row at
  // its height.
  std::optional<IndexPath> proposed = rowAt(Point{bounds().width() / 2, location.y});
  if (!proposed) {
    // Above the first row or below the last: the nearest end.
    for (size_t s = 0; s < sections_.size() && !proposed; ++s) {
      // Takes the first section whose rows all lie below the finger, so a drop on the gap between
      // two sections goes to the top of the lower one.
      if (!sections_[s].rowTops.empty() && location.y < sections_[s].rowTops.front()) {
        proposed = IndexPath{static_cast<int64_t>(s), 0};
      }
    }
    if (!proposed) {
      // Below everything: the last row of the last section that has any. The count is unsigned, so
      // the test comes before the decrement takes effect in the body.
      for (size_t s = sections_.size(); s-- > 0 && !proposed;) {
        if (!sections_[s].rowTops.empty()) {
          proposed = IndexPath{static_cast<int64_t>(s), static_cast<int64_t>(sections_[s].rowTops.size()) - 1};
        }
      }
    }
  }
  IndexPath to = proposed.value_or(from);
  if (delegate_ != nullptr && to != from) to = delegate_->targetIndexPathForMove(*this, from, to);
  // With nothing to move, the cell glides back to its own place.
  if (to == from || dataSource_ == nullptr || !isValid(to)) {
    View::animate(kUpdateAnimationDuration, [this] { layoutContent(); });
    return;
  }
  // Must come before loadGeometry, which reads the counts and heights again; row heights travel
  // with the rows.
  dataSource_->moveRow(*this, from, to);
  // The other rows close the gap at the source and open one at the destination.
  auto moved = [&](IndexPath p) {
    // The target counts as if the row had already been taken out. Moving row 1 to 3 in one section
    // turns 2 into 1 and 3 into 2, while 4 first drops to 3 and then returns to 4.
    if (p == from) return to;
    if (p.section == from.section && p.row > from.row) --p.row;
    if (p.section == to.section && p.row >= to.row) ++p.row;
    return p;
  };
  std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
  // The cells are only filed under their new paths and not fetched again, so the animated layout
  // below slides them to their places.
  for (auto& [indexPath, cell] : visibleCells_) cells[moved(indexPath)] = cell;
  visibleCells_ = std::move(cells);
  std::set<IndexPath> selected;
  for (const auto& indexPath : selectedRows_) selected.insert(moved(indexPath));
  selectedRows_ = std::move(selected);
  loadGeometry();
  View::animate(kUpdateAnimationDuration, [this] { layoutContent(); });
}

}  // namespace ui
