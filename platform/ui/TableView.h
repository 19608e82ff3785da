#pragma once
// A scroll view that shows rows in sections, asking a data source for the counts and the cells
// and a delegate for heights and reactions. It keeps only the cells on screen and reuses the
// rest by identifier; it selects, edits (swipe to delete, moving rows) and animates updates.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/DelegatePtr.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class PanGestureRecognizer;
class TableIndexView;
class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

class TableViewDataSource : public virtual DelegateTarget {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int64_t numberOfSections(TableView& tableView) { return 1; }
  virtual int64_t numberOfRows(TableView& tableView, int64_t section) { return 0; }
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView& tableView, const IndexPath& indexPath) = 0;
  virtual std::optional<std::string> titleForHeader(TableView& tableView, int64_t section) { return std::nullopt; }
  virtual std::optional<std::string> titleForFooter(TableView& tableView, int64_t section) { return std::nullopt; }
  // Rows take part in editing (and swipe to delete) only when this says yes.
  virtual bool canEditRow(TableView& tableView, const IndexPath& indexPath) { return false; }
  virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath) {}
  // Rows show a reorder control in editing mode only when this says yes.
  virtual bool canMoveRow(TableView& tableView, const IndexPath& indexPath) { return false; }
  // The user dropped a row elsewhere; the data source moves its data to match.
  virtual void moveRow(TableView& tableView, const IndexPath& from, const IndexPath& to) {}
  // Titles of the index on the right edge; none hides it.
  virtual std::vector<std::string> sectionIndexTitles(TableView& tableView) { return {}; }
  virtual int64_t sectionForSectionIndexTitle(TableView& tableView, const std::string& title, int64_t index) {
    return index;
  }
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // The table's rowHeight by default. A row of height 0 is laid out but takes no touches.
  virtual double heightForRow(TableView& tableView, const IndexPath& indexPath);
  // kAutomaticDimension: the table's header (footer) height when the section has a title or a
  // view (always in the grouped style), else 0.
  virtual double heightForHeader(TableView& tableView, int64_t section);
  virtual double heightForFooter(TableView& tableView, int64_t section);
  // A view replaces the title's standard header (footer).
  virtual std::shared_ptr<View> viewForHeader(TableView& tableView, int64_t section) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooter(TableView& tableView, int64_t section) { return nullptr; }
  virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {}
  virtual void didEndDisplayingCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {}
  virtual bool shouldHighlightRow(TableView& tableView, const IndexPath& indexPath) { return true; }
  // The row to select instead, or nullopt to select nothing.
  virtual std::optional<IndexPath> willSelectRow(TableView& tableView, const IndexPath& indexPath) { return indexPath; }
  virtual void didSelectRow(TableView& tableView, const IndexPath& indexPath) {}
  virtual std::optional<IndexPath> willDeselectRow(TableView& tableView, const IndexPath& indexPath) { return indexPath; }
  virtual void didDeselectRow(TableView& tableView, const IndexPath& indexPath) {}
  virtual TableViewCellEditingStyle editingStyleForRow(TableView& tableView, const IndexPath& indexPath) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::string titleForDeleteConfirmationButton(TableView& tableView, const IndexPath& indexPath) {
    return "删除";
  }
  virtual bool shouldIndentWhileEditingRow(TableView& tableView, const IndexPath& indexPath) { return true; }
  // A swipe showed (hid) the delete button of a row.
  virtual void willBeginEditingRow(TableView& tableView, const IndexPath& indexPath) {}
  virtual void didEndEditingRow(TableView& tableView, const std::optional<IndexPath>& indexPath) {}
  virtual IndexPath targetIndexPathForMove(TableView& tableView, const IndexPath& from, const IndexPath& proposed) {
    return proposed;
  }
  virtual void accessoryButtonTapped(TableView& tableView, const IndexPath& indexPath) {}
};

class TableView : public ScrollView {
 public:
  static constexpr double kAutomaticDimension = -1;
  static constexpr double kUpdateAnimationDuration = 0.3;
  // Width of the section index on the right edge; titles wider than one letter widen it.
  static constexpr double kSectionIndexWidth = 15;

  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;

  explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }

  // Non-owning; the owner clears them before it goes.
  TableViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDataSource(TableViewDataSource* dataSource);
  TableViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(TableViewDelegate* delegate);

  // ---- Heights used when the delegate gives none ----
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);

  // Above the first and below the last section; setting one again takes its new height. A plain
  // table without a footer view draws separators on below its last row as if empty rows
  // followed; an empty footer view stops them.
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);
  // Behind the rows, filling the visible area.
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);

  // ---- Separators ----
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(Color color);
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets insets);

  // ---- Reuse ----
  void registerCellClass(const std::string& identifier, CellFactory factory);
  // A queued cell of that identifier (prepared for reuse), else a new one from the registered
  // factory, else nullptr.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

  // ---- Data ----
  void reloadData();
  void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  void reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
  void insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  void insertSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
  void deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
  // Changes between these two are applied together; the counts the data source gives afterwards
  // must match them, else the mismatch is logged and the table reloads.
  void beginUpdates();
  void endUpdates();

  int64_t numberOfSections();
  int64_t numberOfRows(int64_t section);

  // ---- Geometry (content coordinates) ----
  Rect rectForSection(int64_t section);
  Rect rectForHeaderInSection(int64_t section);
  Rect rectForFooterInSection(int64_t section);
  Rect rectForRow(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForRowAtPoint(Point point);
  std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  // Only cells on screen; nullptr for others.
  std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath) const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::shared_ptr<View> headerViewForSection(int64_t section) const;
  std::shared_ptr<View> footerViewForSection(int64_t section) const;
  void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  // ---- Selection ----
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
  // Without delegate calls, as the platform does for selection made in code.
  void selectRow(const std::optional<IndexPath>& indexPath, bool animated, TableViewScrollPosition position);
  void deselectRow(const IndexPath& indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;

  // ---- Editing ----
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);
  // The lines drawn below the last row (see tableFooterView).
  const std::vector<std::shared_ptr<View>>& fillerSeparators() const { return fillerSeparators_; }
  // The row whose delete button a swipe revealed.
  std::optional<IndexPath> indexPathForDeleteConfirmation() const;
  void hideDeleteConfirmation(bool animated = true);

  // ---- Section index ----
  Color sectionIndexColor() const { return sectionIndexColor_; }
  void setSectionIndexColor(Color color);
  Color sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
  void setSectionIndexBackgroundColor(Color color);
  Color sectionIndexTrackingBackgroundColor() const { return sectionIndexTrackingBackgroundColor_; }
  void setSectionIndexTrackingBackgroundColor(Color color) { sectionIndexTrackingBackgroundColor_ = color; }
  // Null while the data source gives no titles.
  View* sectionIndexView() const;
  const std::vector<std::string>& sectionIndexTitles() const { return indexTitles_; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

 protected:
  // The section index and the reorder controls take a touch at once.
  bool holdsTouchBack(const Touch& touch) const override;
  void layoutSubviews() override;
  void contentOffsetDidChange() override;
  void didChangeBoundsSize(Size oldSize) override;

 private:
  friend class TableIndexView;

  struct Section {
    double top = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowTops;
    std::vector<double> rowHeights;
    double height = 0;
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
  };
  struct Updates {
    std::set<int64_t> deletedSections;
    std::set<int64_t> insertedSections;
    std::set<int64_t> reloadedSections;
    std::set<IndexPath> deletedRows;
    std::set<IndexPath> insertedRows;
    std::set<IndexPath> reloadedRows;
    TableViewRowAnimation animation = TableViewRowAnimation::None;
  };

  void ensureLoaded();
  void loadGeometry();
  // New heights from the delegate, the cells kept and moved to them.
  void relayout();
  void layoutContent();
  void layoutRows();
  void layoutSupplementaryViews();
  void layoutIndex();
  void layoutFillerSeparators();
  void recycle(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell);
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
  void configureCell(TableViewCell& cell, const IndexPath& indexPath);
  std::shared_ptr<View> makeHeaderFooter(int64_t section, bool header);
  void removeAllHeaderFooterViews();
  double tableHeaderHeight() const;
  Point clampOffset(Point offset) const;
  void noteUpdate(const std::function<void(Updates&)>& change, TableViewRowAnimation animation);
  void applyUpdates(Updates updates);
  void reloadAfterMismatch(const std::string& reason);
  bool isValid(const IndexPath& indexPath) const;
  std::optional<IndexPath> rowAt(Point point) const;
  void userSelect(const IndexPath& indexPath);
  void userDeselect(const IndexPath& indexPath);
  void handleSwipe();
  std::optional<IndexPath> swipeCandidate(Point start);
  void showDeleteConfirmation(const IndexPath& indexPath, bool animated);
  void finishMove(Point location);
  void jumpToIndexEntry(size_t entry);

  TableViewStyle style_ = TableViewStyle::Plain;
  DelegatePtr<TableViewDataSource> dataSource_;
  DelegatePtr<TableViewDelegate> delegate_;
  double rowHeight_ = 44;
  double sectionHeaderHeight_ = 22;
  double sectionFooterHeight_ = 22;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::shared_ptr<View> backgroundView_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb(200.0 / 255, 199.0 / 255, 204.0 / 255);
  EdgeInsets separatorInset_{0, TableViewCell::kMargin, 0, 0};

  bool loaded_ = false;
  bool updatingLayout_ = false;
  std::vector<Section> sections_;
  double sectionsTop_ = 0;
  double sectionsBottom_ = 0;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
  std::map<int64_t, std::shared_ptr<View>> headerViews_;
  std::map<int64_t, std::shared_ptr<View>> footerViews_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuseQueues_;
  std::map<std::string, CellFactory> factories_;
  // Below the last row of a plain table without a footer view, separators go on at the row height.
  std::vector<std::shared_ptr<View>> fillerSeparators_;

  int updateDepth_ = 0;
  std::optional<Updates> pendingUpdates_;

  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  std::set<IndexPath> selectedRows_;
  std::optional<IndexPath> trackedRow_;
  bool dismissingConfirmation_ = false;

  bool editing_ = false;
  std::shared_ptr<PanGestureRecognizer> swipePan_;
  std::optional<IndexPath> swipeRow_;
  std::weak_ptr<TableViewCell> confirmationCell_;
  std::optional<IndexPath> movingRow_;
  double moveGrabOffset_ = 0;

  Color sectionIndexColor_ = Color::rgb255(0, 122, 255);
  Color sectionIndexBackgroundColor_ = Color::clear();
  Color sectionIndexTrackingBackgroundColor_ = Color::white(0, 0.1);
  std::vector<std::string> indexTitles_;
  std::shared_ptr<TableIndexView> indexView_;
  bool indexTracking_ = false;
};

}  // namespace ui
