// The pop-up tag grid: a tap on a tag hands that tag to the delegate and closes the grid; a tap
// anywhere else on the view, between the tags or below them too, closes it without a choice.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "teams/push/TagView.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "profile/views/TagCell.h"

namespace tag_view_test {

namespace {

using Json = base::Json;

class Chooser : public TagDelegate {
 public:
  void tagType(const Json& tag) override { chosen.push_back(tag); }
  std::vector<Json> chosen;
};

class TagViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    tags_->setBackgroundColor(ui::Color::white(0, 0.5));
    tags_->tagDelegate = &chooser_;
    tags_->setHidden(true);
    window_->addSubview(tags_);
    tags_->showSelf();
    Json list = Json::array();
    for (const char* value : {"上分", "语音", "开黑", "稳健", "娱乐"}) list.push_back(Json{{"value", value}});
    tags_->setDate(list);
    window_->layoutIfNeeded();
    driver_.wait(1);
  }
  void TearDown() override {
    tags_->tagDelegate = nullptr;
    tags_->removeFromSuperview();
    window_->setHidden(true);
    base::drainAllLoops();
  }

  // The cell of a tag, laid out in the grid.
  std::shared_ptr<TagCell> cellOf(int64_t item) {
    return std::dynamic_pointer_cast<TagCell>(
        tags_->customPhotoCollectionView->cellForItem(ui::IndexPath::forItem(item, 0)));
  }
  ui::Point inWindow(const ui::View& view, ui::Point point) { return view.convertPointToView(point, window_.get()); }
  // Taps at a point of the window and lets the grid fade.
  void tapAt(ui::Point point) {
    driver_.tap(point);
    driver_.wait(1);
  }
  bool closed() const { return tags_->isHidden(); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  std::shared_ptr<TagView> tags_ = std::make_shared<TagView>(ui::Rect::make(0, 64, 320, 400));
  Chooser chooser_;
  ui::UiTestDriver driver_;
};

TEST_F(TagViewTest, ATapOnATagChoosesItAndClosesTheGrid) {
  ASSERT_FALSE(closed());
  auto fifth = cellOf(4);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(fifth->titleLabel()->text(), "娱乐");
  const ui::Rect bounds = fifth->bounds();
  tapAt(inWindow(*fifth, {bounds.midX(), bounds.midY()}));
  ASSERT_EQ(chooser_.chosen.size(), 1u);
  EXPECT_EQ(chooser_.chosen.front(), (Json{{"value", "娱乐"}}));
  EXPECT_TRUE(closed());
}

TEST_F(TagViewTest, ATapElsewhereClosesTheGridWithoutAChoice) {
  auto first = cellOf(0);
  auto second = cellOf(1);
  auto last = cellOf(4);
  ASSERT_TRUE(first && second && last);
  const ui::Rect a = first->convertRectToView(first->bounds(), window_.get());
  const ui::Rect b = second->convertRectToView(second->bounds(), window_.get());
  const ui::Rect end = last->convertRectToView(last->bounds(), window_.get());
  const ui::Rect grid =
      tags_->customPhotoCollectionView->convertRectToView(tags_->customPhotoCollectionView->bounds(), window_.get());
  ASSERT_LT(a.maxX(), b.minX()) << "the tags stand apart";
  struct Case {
    const char* name;
    ui::Point point;
  } cases[] = {
      {"between two tags", {(a.maxX() + b.minX()) / 2, a.midY()}},
      {"below the last row, inside the grid", {end.midX(), end.maxY() + 40}},
      {"in the margin beside the grid", {grid.minX() / 2, a.midY()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(grid.contains(c.point) || c.point.x < grid.minX());
    tags_->showSelf();
    driver_.wait(1);
    ASSERT_FALSE(closed());
    tapAt(c.point);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(chooser_.chosen.empty());
  }
}

}  // namespace

}  // namespace tag_view_test
