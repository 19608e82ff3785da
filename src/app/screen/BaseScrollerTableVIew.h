#pragma once
// The base of a page that sits in the pager of a paged screen and shows a table: scrolling the
// table slides the pager's button row away and blends the title strip into the page's name, and
// a release between the resting positions snaps the table to one of them (so does the end of a
// wheel turn in the desktop window).

#include <memory>

#include "app/screen/BaseView.h"
#include "ui/TableView.h"

class XLScrollViewer;

namespace base {
class Timer;
}

class BaseScrollerTableVIew : public BaseView, public ui::TableViewDelegate {
 public:
  // The pager's button row height: the resting offset while the row is hidden.
  static constexpr double kHeadHeight = 31;
  // A wheel turn is over when no notch came for this long: the table then rests as on a release.
  static constexpr double kWheelRest = 0.25;
  // A table released above this offset goes back to the top.
  static constexpr double kReturnToTop = 20;
  // Up to this offset the title strip follows the table.
  static constexpr double kTitleFollow = 110;

  explicit BaseScrollerTableVIew(const ui::Rect& frame);
  ~BaseScrollerTableVIew() override;

  // The current character changed, or the page is shown for the first time: pages load the
  // data of that character here.
  virtual void changCharacter(const base::Json& characterInfo) {}

  // ---- Scroll delegate of the page's table ----
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point velocity,
                                 ui::Point* targetContentOffset) override;
  // A turn's first notch starts it as a drag starts; its end releases it as a drag ends.
  void scrollViewDidWheel(ui::ScrollView& scrollView, ui::Point from) override;

  // Aligns the table with the pager's button row (hidden: at kHeadHeight, shown: at the top).
  // The state is not used.
  void showContentView(int64_t state);

  // The pager holding the page (the superview of the page's superview), when there is one.
  XLScrollViewer* pager() const;

  bool isLoaded() const { return isLoaded_; }
  void setIsLoaded(bool loaded) { isLoaded_ = loaded; }
  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }
  void setM_tableView(std::shared_ptr<ui::TableView> tableView) { m_tableView_ = std::move(tableView); }

  double beginContentOffset() const { return beginContentOffset_; }
  // Whether the table moves by a snap of this class: its scroll events then leave the button
  // row (shoudong) and the title strip (titleshoudong) alone.
  bool shoudong() const { return shoudong_; }
  bool titleshoudong() const { return titleshoudong_; }

 private:
  // Scrolls the table to the offset, animated; also makes it the release target of the drag
  // that ends now, so that the drag's own deceleration arrives at the same place.
  static void snap(ui::ScrollView& scrollView, double y, ui::Point* targetContentOffset);

  double beginContentOffset_ = 0;
  bool shoudong_ = false;
  bool titleshoudong_ = false;
  bool isLoaded_ = false;
  std::shared_ptr<ui::TableView> m_tableView_;
  // The wheel turn under way, and the end of it.
  bool wheelTurning_ = false;
  std::shared_ptr<base::Timer> wheelRest_;
};
