#pragma once
// Spinning wheels of rows, one per component. The rows come from a data source; titles or views
// and sizes from a delegate, which also hears of each row the user settles on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/DelegatePtr.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource : public virtual DelegateTarget {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int64_t numberOfComponentsInPickerView(PickerView& pickerView) = 0;
  virtual int64_t numberOfRowsInComponent(PickerView& pickerView, int64_t component) = 0;
};

class PickerViewDelegate : public virtual DelegateTarget {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> titleForRow(PickerView& pickerView, int64_t row, int64_t component) {
    return std::nullopt;
  }
  // A view for a row instead of a title; `reusing` is a view this row showed before, if any.
  virtual std::shared_ptr<View> viewForRow(PickerView& pickerView, int64_t row, int64_t component,
                                           std::shared_ptr<View> reusing) {
    return nullptr;
  }
  // 0: the width left over, shared by the components without a width.
  virtual double widthForComponent(PickerView& pickerView, int64_t component) { return 0; }
  virtual double rowHeightForComponent(PickerView& pickerView, int64_t component) {
    return 32;
  }
  virtual void didSelectRow(PickerView& pickerView, int64_t row, int64_t component) {}
};

class PickerView : public View {
 public:
  static constexpr double kDefaultHeight = 216;
  // Rows shown above and below the selected one.
  static constexpr int kRowsAround = 3;
  // A touch that moves less than this is a tap on a row.
  static constexpr double kTapSlop = 10;

  PickerView();
  explicit PickerView(const Rect& frame);

  PickerViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDataSource(PickerViewDataSource* dataSource);
  PickerViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(PickerViewDelegate* delegate);

  int64_t numberOfComponents() const { return static_cast<int64_t>(components_.size()); }
  int64_t numberOfRowsInComponent(int64_t component) const;
  // Asks the data source again; selections are kept within the new row counts.
  void reloadAllComponents();
  void reloadComponent(int64_t component);

  // Moves a wheel without telling the delegate (clamped to its rows).
  void selectRow(int64_t row, int64_t component, bool animated);
  // -1 when the component has no rows.
  int64_t selectedRowInComponent(int64_t component) const;

  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

  // The view the delegate gave for a row that shows now, if any.
  std::shared_ptr<View> viewForRow(int64_t row, int64_t component) const;
  // The title shown for a row (the delegate's, else empty).
  std::string titleForRow(int64_t row, int64_t component);
  // A component's wheel, in bounds coordinates.
  Rect rectForComponent(int64_t component) const;
  double rowHeightForComponent(int64_t component) const;

  Size sizeThatFits(Size size) const override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  // The wheel under the pointer turns a row for each step of the pointer's wheel (travel of half a
  // row or more; shorter travel gathers), and the delegate hears of the row it settles on.
  bool wheelTurned(double dx, double dy, Point location) override;

 protected:
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  struct Component {
    int64_t rows = 0;
    int64_t selected = 0;
    std::vector<std::pair<int64_t, std::shared_ptr<View>>> rowViews;
  };
  int64_t componentAtX(double x) const;
  void loadComponent(int64_t component);

  DelegatePtr<PickerViewDataSource> dataSource_;
  DelegatePtr<PickerViewDelegate> delegate_;
  std::vector<Component> components_;
  bool showsSelectionIndicator_ = true;
  Font font_ = Font::systemFont(21);
  std::optional<Point> touchStart_;
  // Wheel travel not yet turned into rows, and the component it belongs to.
  double wheelTravel_ = 0;
  int64_t wheelComponent_ = -1;
};

}  // namespace ui
