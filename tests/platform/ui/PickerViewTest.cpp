#include "ui/PickerView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/TouchDriver.h"

namespace picker_view_test {

namespace {

using ui::PickerView;
using ui::Rect;

// Two wheels: 10 numbered rows and 3 rows shown as views.
struct Source : ui::PickerViewDataSource, ui::PickerViewDelegate {
  int64_t rows = 10;
  std::vector<std::pair<int64_t, int64_t>> selected;
  int64_t numberOfComponentsInPickerView(PickerView&) override { return 2; }
  int64_t numberOfRowsInComponent(PickerView&, int64_t component) override { return component == 0 ? rows : 3; }
  std::optional<std::string> titleForRow(PickerView&, int64_t row, int64_t component) override {
    return "第" + std::to_string(row) + "行";
  }
  std::shared_ptr<ui::View> viewForRow(PickerView&, int64_t row, int64_t component,
                                       std::shared_ptr<ui::View> reusing) override {
    if (component == 0) return nullptr;
    return reusing ? reusing : std::make_shared<ui::View>();
  }
  void didSelectRow(PickerView&, int64_t row, int64_t component) override { selected.emplace_back(row, component); }
};

struct Fixture {
  std::shared_ptr<ui::View> root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<PickerView> picker = std::make_shared<PickerView>(Rect::make(0, 352, 320, 216));
  Source source;
  ui::TouchDriver driver{root};
  Fixture() {
    root->addSubview(picker);
    picker->setDataSource(&source);
    picker->setDelegate(&source);
    picker->layoutIfNeeded();
  }
  // A point on a wheel, `rows` rows below the middle (screen coordinates).
  ui::Point wheelPoint(int64_t component, double rows) {
    Rect wheel = picker->rectForComponent(component);
    return {wheel.midX(), 352 + 108 + rows * picker->rowHeightForComponent(component)};
  }
};

TEST(PickerViewTest, SelectRowClampsAndTellsNobody) {
  Fixture f;
  EXPECT_EQ(f.picker->numberOfComponents(), 2);
  EXPECT_EQ(f.picker->selectedRowInComponent(0), 0);
  f.picker->selectRow(7, 0, true);
  f.picker->selectRow(99, 1, false);
  EXPECT_EQ(f.picker->selectedRowInComponent(0), 7);
  EXPECT_EQ(f.picker->selectedRowInComponent(1), 2);
  EXPECT_EQ(f.picker->selectedRowInComponent(5), -1);
  EXPECT_TRUE(f.source.selected.empty());
  // Fewer rows after a reload keep the selection inside them.
  f.source.rows = 4;
  f.picker->reloadComponent(0);
  EXPECT_EQ(f.picker->selectedRowInComponent(0), 3);
  f.source.rows = 0;
  f.picker->reloadAllComponents();
  EXPECT_EQ(f.picker->selectedRowInComponent(0), -1);
}

TEST(PickerViewTest, TapsAndDragsSelectRowsAndTellTheDelegate) {
  Fixture f;
  f.picker->selectRow(5, 0, false);
  f.driver.tap(f.wheelPoint(0, 2));
  EXPECT_EQ(f.picker->selectedRowInComponent(0), 7);
  f.driver.wait(1);
  // Dragging up by three rows turns the wheel forward by three (clamped at the end).
  f.driver.drag(f.wheelPoint(0, 0), f.wheelPoint(0, -3));
  EXPECT_EQ(f.picker->selectedRowInComponent(0), 9);
  f.driver.wait(1);
  // A tap on the selected row changes nothing.
  f.driver.tap(f.wheelPoint(0, 0));
  f.driver.wait(1);
  f.driver.tap(f.wheelPoint(1, 1));
  EXPECT_EQ(f.source.selected, (std::vector<std::pair<int64_t, int64_t>>{{7, 0}, {9, 0}, {1, 1}}));
  EXPECT_EQ(f.picker->titleForRow(9, 0), "第9行");
}

TEST(PickerViewTest, TheWheelTurnsTheWheelUnderThePointerAStepARow) {
  Fixture f;
  f.picker->selectRow(5, 0, false);
  const ui::Point first{f.picker->rectForComponent(0).midX(), 108};
  const ui::Point second{f.picker->rectForComponent(1).midX(), 108};
  const double row = f.picker->rowHeightForComponent(0);
  struct Turn {
    ui::Point at;
    double dy;
    int64_t firstRow;
    int64_t secondRow;
  };
  const Turn turns[] = {
      {first, 40, 6, 0},          // a step of the mouse's wheel: one row
      {first, 40, 7, 0},
      {first, -40, 6, 0},         // the other way
      {first, row * 0.2, 6, 0},   // short travel gathers...
      {first, row * 0.2, 6, 0},
      {first, row * 0.2, 7, 0},   // ...until it makes half a row
      {first, row * 3, 10 - 1, 0},  // three rows, clamped at the end
      {second, 40, 9, 1},         // the other wheel
  };
  for (const Turn& turn : turns) {
    EXPECT_TRUE(f.picker->wheelTurned(0, turn.dy, turn.at));
    EXPECT_EQ(f.picker->selectedRowInComponent(0), turn.firstRow) << turn.dy;
    EXPECT_EQ(f.picker->selectedRowInComponent(1), turn.secondRow) << turn.dy;
  }
  EXPECT_EQ(f.source.selected,
            (std::vector<std::pair<int64_t, int64_t>>{{6, 0}, {7, 0}, {6, 0}, {7, 0}, {9, 0}, {1, 1}}));
  // Beside the wheels the picker does not take the wheel.
  EXPECT_FALSE(f.picker->wheelTurned(0, 40, {-5, 108}));
}

TEST(PickerViewTest, RowViewsOfTheDelegateShowAroundTheSelection) {
  Fixture f;
  f.picker->selectRow(1, 1, false);
  f.picker->layoutIfNeeded();
  for (int64_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    auto view = f.picker->viewForRow(row, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->superview(), f.picker.get());
    EXPECT_DOUBLE_EQ(view->frame().midY(), 108 + (row - 1) * 32.0);
  }
  EXPECT_EQ(f.picker->viewForRow(0, 0), nullptr);
}

}  // namespace

}  // namespace picker_view_test
