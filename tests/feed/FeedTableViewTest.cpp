// The feed's table against the platform's: a button in a row of the feed lights up as the finger
// lands, and a drag that starts on it still scrolls the feed; in an ordinary table the button
// waits a moment and, once it has the touch, keeps it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "feed/base/FeedTableView.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/TableViewCell.h"
#include "ui/TouchDriver.h"

namespace feed_table_view_test {

namespace {

// Twenty rows, each with one wide button.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int64_t numberOfRows(ui::TableView&, int64_t) override { return 20; }
  double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 80; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath&) override {
    auto cell = table.dequeueReusableCell("row");
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    auto button = std::make_shared<ui::Button>(ui::Rect::make(10, 10, 200, 60));
    button->addTarget([this](ui::Control&) { ++pressed; }, ui::ControlEvents::TouchUpInside);
    buttons.push_back(button);
    cell->contentView()->addSubview(button);
    return cell;
  }
  int pressed = 0;
  std::vector<std::shared_ptr<ui::Button>> buttons;
};

}  // namespace

TEST(FeedTableViewTest, AButtonInAFeedRowLightsAtOnceAndADragFromItStillScrolls) {
  struct Case {
    const char* name;
    bool feed;
    bool lightsAtOnce;
    bool scrolls;
  };
  for (const Case& c : {Case{"the feed's table", true, true, true}, Case{"an ordinary table", false, false, false}}) {
    SCOPED_TRACE(c.name);
    auto root = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 568));
    std::shared_ptr<ui::TableView> table =
        c.feed ? std::make_shared<FeedTableView>(ui::Rect::make(0, 0, 320, 568))
               : std::make_shared<ui::TableView>(ui::Rect::make(0, 0, 320, 568), ui::TableViewStyle::Plain);
    Rows rows;
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    root->addSubview(table);
    root->layoutIfNeeded();
    ASSERT_FALSE(rows.buttons.empty());
    ui::TouchDriver driver{root};

    // The fourth row's button; the drag ends well away from it.
    ASSERT_GT(rows.buttons.size(), 3u);
    driver.down({100, 280});
    const auto button = rows.buttons[3];
    EXPECT_EQ(button->isHighlighted(), c.lightsAtOnce);
    driver.wait(0.3);
    EXPECT_TRUE(button->isHighlighted()) << "a resting finger has reached it";
    for (int step = 1; step <= 10; ++step) {
      driver.move({100, 280 - 20.0 * step});
      driver.wait(0.01);
    }
    driver.up({100, 80});
    driver.wait(1);
    EXPECT_EQ(table->contentOffset().y > 0, c.scrolls);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(rows.pressed, 0);
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
}

}  // namespace feed_table_view_test
