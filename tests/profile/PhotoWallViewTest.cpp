// The photo wall on a 320-point screen: slots and heights in both modes, the limit of eight, the
// placeholder tile, taps, and where a held and dragged picture lands.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "profile/editor/PhotoWallView.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"

namespace photo_wall_view_test {

namespace {

using base::Json;

// Keeps the wall's calls to its delegate in the order they arrive, for the tests to compare. A
// move is the pair of the slot left and the slot taken, both counted from 0.
struct WallRecorder : PhotoWallViewDelegate {
  void photoWallPhotoTaped(uint64_t index, PhotoWallView&) override { taps.push_back(static_cast<int64_t>(index)); }
  void photoWallMovePhotoFromIndex(int64_t from, int64_t to) override { moves.push_back({from, to}); }
  void photoWallAddAction() override { ++adds; }
  std::vector<int64_t> taps;
  std::vector<std::pair<int64_t, int64_t>> moves;
  int adds = 0;
};

// Fixes the screen at 320 by 568 points before any wall is built, since the expected slots and
// heights are worked out for that width.
class PhotoWallViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Screen::main().setSize({320, 568});
    root_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 568));
  }

  // Builds a wall with the given number of pictures and hangs it under root_, where it stays until
  // the test ends. Several walls can therefore share one recorder, and a test that counts calls
  // per case has to clear it. The frame starts empty because the wall takes its width from the
  // screen and its height from its rows.
  std::shared_ptr<PhotoWallView> wall(size_t pictures, bool edit) {
    auto made = std::make_shared<PhotoWallView>(ui::Rect::make(0, 0, 0, 0));
    made->descriptionType = 1;
    made->delegate = &recorder_;
    Json photos = Json::array();
    for (size_t i = 0; i < pictures; ++i) photos.push_back("nourl-" + std::to_string(i));
    made->setPhotos(photos);
    made->setEditModel(edit);
    root_->addSubview(made);
    return made;
  }

  // Declared before root_, so it is destroyed after it: the walls hold a plain pointer to the
  // recorder and must go first.
  WallRecorder recorder_;
  std::shared_ptr<ui::View> root_;
};

TEST_F(PhotoWallViewTest, SlotsStepEightyAndTenPicturesShowEight) {
  auto ten = wall(10, false);
  // A tile of 76 and a gap of 4 make a step of 80. Four columns start at 4, 84, 164 and 244, and
  // the last ends at 320, the screen's edge. Slot 5 is thus column 1 of the second row, at 84, 84.
  EXPECT_EQ(ten->imageW(), 76);
  EXPECT_EQ(ten->getOriginxPoint(1), (ui::Point{84, 4}));
  EXPECT_EQ(ten->getOriginxPoint(5), (ui::Point{84, 84}));
  EXPECT_EQ(ten->getOriginxPoint(8), (ui::Point{324, 84})) << "the ninth slot lies off the screen";
  // Eight of the ten pictures are kept, and the add tile makes the ninth entry.
  ASSERT_EQ(ten->arrayPhotos().size(), 9u);
  EXPECT_EQ(ten->labelDescription()->text(), "最多只可添加8张头像, 长按可拖拽排序");
  EXPECT_GT(ten->arrayPhotos().back()->frame().minX(), 320);
  // Two rows of 80 and a margin of 4. The add tile in slot 8 stays on the second row, so it opens
  // no third one.
  EXPECT_EQ(ten->frame().height(), 164);
}

TEST_F(PhotoWallViewTest, HeightsAndTheHintByMode) {
  struct Case {
    const char* name;
    size_t pictures;
    bool edit;
    double height;
    bool hintShown;
  };
  // A row takes 80 points, the margin 4 and the hint in edit mode 20 more. Three pictures and the
  // add tile fill one row: 80 + 4 + 20 = 104. Four pictures and the add tile are five tiles, so
  // two rows: 160 + 4 + 20 = 184. Read-only walls do not count the add tile, so four pictures
  // still fit one row of 84.
  const std::vector<Case> cases = {
      {"edit, three pictures", 3, true, 104, true},
      {"edit, four pictures: the add tile opens the second row", 4, true, 184, true},
      {"read-only, four pictures", 4, false, 84, false},
      {"read-only, five pictures", 5, false, 164, false},
      {"read-only, none: the placeholder", 0, false, 84, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = wall(c.pictures, c.edit);
    EXPECT_EQ(made->frame(), ui::Rect::make(0, 0, 320, c.height));
    EXPECT_EQ(made->labelDescription()->isHidden(), !c.hintShown);
    EXPECT_EQ(made->arrayPhotos().back()->isHidden(), !c.edit) << "the add tile";
    if (c.edit) {
      // In a wall 104 high the hint starts at 81, one point under the tiles, which end at 80.
      EXPECT_EQ(made->labelDescription()->frame().minY(), c.height - 23);
    }
  }
  auto empty = wall(0, false);
  ASSERT_EQ(empty->arrayPhotos().size(), 2u) << "the placeholder and the hidden add tile";
  EXPECT_EQ(empty->arrayPhotos().front()->placeholderImageStr(), "people_man.png");
  // The placeholder reports index 0 like a first picture, so a delegate can be given an index
  // while it has no pictures.
  empty->photoTaped(*empty->arrayPhotos().front());
  EXPECT_EQ(recorder_.taps, std::vector<int64_t>{0});
}

TEST_F(PhotoWallViewTest, ADropTakesTheNearestPictureSlotTheLowerOnATieNeverTheAddSlot) {
  struct Case {
    const char* name;
    ui::Point dropAt;
    int64_t to;
  };
  // The picture slots start at x 4, 84 and 164, and the add tile's at 244. A drop at 44 is 40 from
  // both slot 0 and slot 1, and the lower wins. A drop at 244 is right on the add slot but goes to
  // slot 2, the nearest that holds a picture.
  const std::vector<Case> cases = {
      {"nearest to slot 2", {160, 10}, 2},
      {"halfway between slots 0 and 1", {44, 4}, 0},
      {"on the add tile's slot", {244, 4}, 2},
      {"back on its own slot", {4, 4}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.moves.clear();
    // A drop reorders the tiles, so each case starts from a new wall.
    auto made = wall(3, true);
    auto held = made->arrayPhotos().front();
    ui::Rect frame = held->frame();
    frame.origin = c.dropAt;
    held->setFrame(frame);
    made->photoMoveFinished(*held);
    // A tile put back on its own slot is reported too, as a move from 0 to 0.
    ASSERT_EQ(recorder_.moves.size(), 1u);
    EXPECT_EQ(recorder_.moves.front(), (std::pair<int64_t, int64_t>{0, c.to}));
    EXPECT_EQ(made->arrayPhotos()[static_cast<size_t>(c.to)], held);
    EXPECT_EQ(made->arrayPhotos().back()->getPhotoType(), PhotoWallItem::kAddType);
  }
}

TEST_F(PhotoWallViewTest, HoldingAndDraggingAPictureReordersTheWall) {
  auto made = wall(3, true);
  auto first = made->arrayPhotos()[0];
  ui::TouchDriver driver(root_);
  driver.wait(0.6);  // the tiles' slide into their slots, during which they take no touches
  const ui::Point start = driver.centerOf(*first);
  driver.down(start);
  driver.wait(0.6);
  EXPECT_FALSE(first->viewMask()->isHidden()) << "held";
  EXPECT_TRUE(first->wiggle);
  EXPECT_NE(first->layer()->animationForKey(PhotoWallItem::kWiggleKey), nullptr);
  // 160 points are two steps of 80, which carries the tile from slot 0 to slot 2. The eight moves
  // of 20 below end on this same point.
  const ui::Point over{start.x + 160, start.y};
  for (int step = 1; step <= 8; ++step) {
    driver.move({start.x + 20.0 * step, start.y});
    driver.wait(0.02);
  }
  driver.up(over);
  driver.wait(0.1);
  ASSERT_EQ(recorder_.moves.size(), 1u);
  EXPECT_EQ(recorder_.moves.front(), (std::pair<int64_t, int64_t>{0, 2}));
  EXPECT_TRUE(first->viewMask()->isHidden());
  EXPECT_EQ(first->layer()->animationKeys().size(), 0u) << "the dropped tile jumps into place";
  EXPECT_EQ(first->frame().origin, made->getOriginxPoint(2));
  EXPECT_EQ(made->labelDescription()->text(), PhotoWallItem::kHoldHint);
  driver.wait(1);
  // The drop left the hold hint standing, as checked above. After this call the tile no longer
  // wiggles and the hint is again the one about adding pictures.
  made->setAnimationNO();
  EXPECT_FALSE(first->wiggle);
  EXPECT_EQ(made->labelDescription()->text(), "点击”+”添加头像, 长按可拖拽排序");
}

}  // namespace

}  // namespace photo_wall_view_test
