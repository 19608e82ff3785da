/*
 * Tests layers from their geometry and tree through hit testing, point conversion and key paths to
 * the life of their animations. Expected positions are worked out by hand in each test. The
 * animation tests move the shared test clock themselves, and the running count and the next end
 * date are static queries over layers at large, so an animation left behind by one test shows in
 * the next. A shape layer subclass with two keys of its own checks that values set by key reach
 * the copy that stands for what is on screen.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/BasicAnimation.h"
#include "ui/Layer.h"
#include "ui/ShapeLayer.h"
#include "ui/Transaction.h"

namespace layer_test {

namespace {

using ui::AffineTransform;
using ui::Point;
using ui::Rect;

// Compares within a tolerance because turning by pi / 2 is not exact in doubles: its cosine comes
// out near 6e-17, not 0.
void expectRectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

void expectPointNear(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

std::shared_ptr<ui::Layer> makeLayer(const Rect& frame) {
  auto layer = ui::Layer::create();
  layer->setFrame(frame);
  return layer;
}

// A slice of a pie: a shape layer with two angles of its own that animate explicitly and
// redraw the slice when they change.
class SliceLayer : public ui::ShapeLayer {
 public:
  double startAngle() const { return startAngle_; }
  void setStartAngle(double angle) {
    // Has to run before the assignment, since it is handed the old value; the other way round it
    // would be given the new one.
    willChangeValue("startAngle", startAngle_);
    startAngle_ = angle;
  }
  double endAngle() const { return endAngle_; }
  void setEndAngle(double angle) {
    willChangeValue("endAngle", endAngle_);
    endAngle_ = angle;
  }

  // Answers for the two own keys and leaves the others to the base class. A further animated
  // property needs a branch here, in setValueForKey, in needsDisplayForKey and in makeCopy.
  ui::LayerValue valueForKey(std::string_view key) const override {
    if (key == "startAngle") return startAngle_;
    if (key == "endAngle") return endAngle_;
    return ShapeLayer::valueForKey(key);
  }
  void setValueForKey(std::string_view key, const ui::LayerValue& value) override {
    if (key == "startAngle") {
      // Goes through the setter so that a change by key is announced like a direct one. std::get
      // throws if the value holds something other than a double.
      setStartAngle(std::get<double>(value));
    } else if (key == "endAngle") {
      setEndAngle(std::get<double>(value));
    } else {
      ShapeLayer::setValueForKey(key, value);
    }
  }
  bool needsDisplayForKey(std::string_view key) const override {
    return key == "startAngle" || key == "endAngle" || ShapeLayer::needsDisplayForKey(key);
  }
  std::shared_ptr<ui::Layer> makeCopy() const override {
    // The copy has to be a SliceLayer itself: a plain shape layer would have no place for the
    // angles, and the cast in the presentation test would give null.
    auto copy = std::make_shared<SliceLayer>();
    copyPropertiesTo(*copy);
    // The base class knows nothing of the angles, so they are copied here, straight into the
    // fields and without announcing a change on the new copy.
    copy->startAngle_ = startAngle_;
    copy->endAngle_ = endAngle_;
    return copy;
  }

 private:
  double startAngle_ = 0;
  double endAngle_ = 0;
};

TEST(LayerTest, FrameFollowsBoundsPositionAnchorAndTransform) {
  struct Case {
    const char* name;
    Rect bounds;
    Point position;
    Point anchor;
    AffineTransform transform;
    Rect frame;
  };
  // Without a transform the frame's corner is the position minus anchor times size: 100 - 0.5 *
  // 100 = 50 and 100 - 0.5 * 50 = 75. Scaling by 2 about the centre gives 200 by 100 with its
  // corner at (0, 50). The quarter turn takes (0, 50) to (-50, 0) and (100, 0) to (0, 100), so the
  // box reaches from x -50 to 0 and from y 0 to 100.
  const std::vector<Case> cases = {
      {"centred anchor", Rect::make(0, 0, 100, 50), {100, 100}, {0.5, 0.5}, {}, Rect::make(50, 75, 100, 50)},
      {"top-left anchor", Rect::make(0, 0, 100, 50), {100, 100}, {0, 0}, {}, Rect::make(100, 100, 100, 50)},
      {"bounds origin does not move the frame", Rect::make(30, 40, 100, 50), {100, 100}, {1, 1}, {},
       Rect::make(0, 50, 100, 50)},
      {"scaled about the anchor", Rect::make(0, 0, 100, 50), {100, 100}, {0.5, 0.5}, AffineTransform::scale(2, 2),
       Rect::make(0, 50, 200, 100)},
      {"quarter turn about the top-left", Rect::make(0, 0, 100, 50), {0, 0}, {0, 0},
       AffineTransform::rotation(std::numbers::pi / 2), Rect::make(-50, 0, 50, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = ui::Layer::create();
    layer->setBounds(c.bounds);
    layer->setPosition(c.position);
    layer->setAnchorPoint(c.anchor);
    layer->setTransform(c.transform);
    expectRectNear(layer->frame(), c.frame);
  }
}

TEST(LayerTest, SettingTheFrameSetsPositionAndSize) {
  auto layer = ui::Layer::create();
  layer->setAnchorPoint({0.25, 1});
  layer->setBounds(Rect::make(5, 5, 1, 1));
  layer->setFrame(Rect::make(10, 20, 40, 80));
  // The position is where the anchor falls in the new frame: 10 + 0.25 * 40 = 20 across and 20 + 1
  // * 80 = 100 down.
  expectPointNear(layer->position(), {20, 100});
  EXPECT_EQ(layer->bounds(), Rect::make(5, 5, 40, 80));  // the origin stays
  expectRectNear(layer->frame(), Rect::make(10, 20, 40, 80));

  // With a transform the size stays and the layer moves to the frame's centre.
  layer->setTransform(AffineTransform::scale(2, 2));
  layer->setFrame(Rect::make(0, 0, 10, 10));
  // The frame read back is therefore not the one set: 40 by 80 scaled by 2 is 80 by 160, centred
  // on (5, 5).
  EXPECT_EQ(layer->bounds().size, (ui::Size{40, 80}));
  EXPECT_NEAR(layer->frame().midX(), 5, 1e-9);
  EXPECT_NEAR(layer->frame().midY(), 5, 1e-9);
}

TEST(LayerTest, TreeKeepsOneSuperlayerAndOrder) {
  auto root = ui::Layer::create();
  auto other = ui::Layer::create();
  auto a = ui::Layer::create();
  auto b = ui::Layer::create();
  auto c = ui::Layer::create();
  root->addSublayer(a);
  root->addSublayer(b);
  // The list runs from back to front, so below means earlier in it.
  root->insertSublayerBelow(c, a.get());
  EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<ui::Layer>>{c, a, b}));
  root->insertSublayerAbove(c, b.get());  // moves within the same superlayer
  EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<ui::Layer>>{a, b, c}));

  other->addSublayer(a);  // leaves root
  EXPECT_EQ(a->superlayer(), other.get());
  EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<ui::Layer>>{b, c}));

  auto d = ui::Layer::create();
  // The new layer takes the exact place of the old one, which is left without a superlayer.
  root->replaceSublayer(b.get(), d);
  EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<ui::Layer>>{d, c}));
  EXPECT_EQ(b->superlayer(), nullptr);

  // A layer cannot take its own ancestor.
  d->addSublayer(root);
  // The root already holds d, so the call must change nothing. Sublayers are held by shared
  // pointers, and a cycle of them would never be freed.
  EXPECT_TRUE(d->sublayers().empty());
  EXPECT_EQ(root->superlayer(), nullptr);

  // Removing the last reference's holder frees the layer.
  std::weak_ptr<ui::Layer> weakC = c;
  // From here on the root's list holds the only owning pointer to this layer, at index 1 behind d.
  c.reset();
  root->sublayers()[1]->removeFromSuperlayer();
  EXPECT_TRUE(weakC.expired());
  EXPECT_EQ(root->sublayers().size(), 1u);
}

TEST(LayerTest, HitTestFindsTheTopmostVisibleLayer) {
  auto root = makeLayer(Rect::make(0, 0, 200, 200));
  auto left = makeLayer(Rect::make(0, 0, 100, 100));
  auto right = makeLayer(Rect::make(50, 0, 100, 100));  // overlaps left on x 50...100
  auto child = makeLayer(Rect::make(80, 80, 40, 40));   // sticks out of left
  auto hidden = makeLayer(Rect::make(0, 150, 50, 50));
  hidden->setHidden(true);
  auto turned = makeLayer(Rect::make(100, 150, 40, 20));
  turned->setTransform(AffineTransform::rotation(std::numbers::pi / 2));  // 20 wide, 40 tall
  root->addSublayer(left);
  root->addSublayer(right);
  root->addSublayer(hidden);
  root->addSublayer(turned);
  left->addSublayer(child);

  struct Case {
    const char* name;
    Point point;
    ui::Layer* expected;
  };
  // The child covers 80 to 120 both ways in the root, so (110, 110) is outside its parent but hits
  // it. The turned layer keeps its centre (120, 160) and covers x 110 to 130 and y 140 to 180;
  // that takes in (120, 175) and leaves out (102, 158), which lies only in the box it had before
  // turning. Where left and right overlap, the later sibling wins.
  const std::vector<Case> cases = {
      {"only left", {10, 10}, left.get()},
      {"later sibling on top", {75, 50}, right.get()},
      {"child outside its parent", {110, 110}, child.get()},
      {"hidden is skipped", {10, 160}, root.get()},
      {"outside everything", {300, 10}, nullptr},
      {"inside the turned layer", {120, 175}, turned.get()},
      {"inside its untransformed box only", {102, 158}, root.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(root->hitTest(c.point), c.expected);
  }

  // z position beats order; masksToBounds cuts off what sticks out.
  left->setZPosition(1);
  EXPECT_EQ(root->hitTest({75, 50}), left.get());
  left->setMasksToBounds(true);
  // The point is outside left's own 100 by 100, so masking takes the child out of the test and the
  // root is what remains.
  EXPECT_EQ(root->hitTest({110, 110}), root.get());
}

TEST(LayerTest, ConvertsPointsThroughTransformsBothWays) {
  auto root = makeLayer(Rect::make(0, 0, 320, 568));
  auto parent = makeLayer(Rect::make(100, 100, 100, 100));
  parent->setBounds(Rect::make(0, -20, 100, 100));  // content scrolled down by 20
  auto child = makeLayer(Rect::make(10, 10, 20, 20));
  child->setTransform(AffineTransform::scale(2, 2));  // about its centre (20, 0) in parent
  root->addSublayer(parent);
  parent->addSublayer(child);

  // The child's position in the parent is (20, 20), and scaling doubles distances from it: its
  // corner lies at 20 - 2 * 10 = 0. The parent's bounds start at y -20, so its y 0 is 20 below its
  // top edge, which gives (100, 120) in the root.
  const Point inRoot = child->convertPointToLayer({0, 0}, root.get());
  expectPointNear(inRoot, {100 + 0, 100 + 20 + 0});
  expectPointNear(root->convertPointToLayer(inRoot, child.get()), {0, 0});
  expectPointNear(child->convertPointFromLayer(inRoot, root.get()), {0, 0});
  // The opposite corner is 10 from the centre and lands at 20 + 2 * 10 = 40.
  expectPointNear(child->convertPointToLayer({20, 20}, parent.get()), {40, 40});
  expectRectNear(child->convertRectToLayer(Rect::make(0, 0, 20, 20), parent.get()), Rect::make(0, 0, 40, 40));
}

TEST(LayerTest, KeyValuesReachNestedKeyPaths) {
  auto layer = ui::Layer::create();
  layer->setTransform(AffineTransform::scale(2, 2).concat(AffineTransform::translation(5, 7)));
  layer->setValueForKey("transform.rotation.z", std::numbers::pi / 2);
  // The scale and the translation stay.
  EXPECT_NEAR(std::get<double>(layer->valueForKey("transform.scale")), 2, 1e-9);
  EXPECT_NEAR(std::get<double>(layer->valueForKey("transform.translation.x")), 5, 1e-9);
  // Shows the order of the parts: (1, 0) turns to (0, 1), is scaled to (0, 2) and is then moved by
  // (5, 7) to (5, 9). Rotating after the translation would give another point.
  expectPointNear(layer->transform().apply(Point{1, 0}), {5, 9});

  layer->setValueForKey("position.y", 42.0);
  layer->setValueForKey("bounds.size", ui::Size{3, 4});
  layer->setValueForKey("shadowOffset", ui::Size{1, 2});
  EXPECT_EQ(layer->position().y, 42);
  EXPECT_EQ(layer->bounds().size, (ui::Size{3, 4}));
  EXPECT_EQ(layer->shadowOffset(), (ui::Size{1, 2}));
  // Reading an unknown key gives the empty alternative, so a caller has to check for it before
  // taking a typed value.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(layer->valueForKey("noSuchKey")));
}

TEST(LayerTest, PresentationCopyCarriesASubclassesAnimatedKeys) {
  auto slice = std::make_shared<SliceLayer>();
  slice->setFillColor(ui::Color::redColor());
  slice->setBounds(Rect::make(0, 0, 10, 10));
  test::clock().advance(0);

  // The way a pie chart moves its slices: add the animation, then set the model value at once.
  const double halfTurn = std::numbers::pi;
  // Both angles start at 0 and run evenly for half a second, one to a quarter turn and the other
  // to a half turn.
  for (const char* key : {"startAngle", "endAngle"}) {
    auto arc = ui::BasicAnimation::create(key);
    arc->setFromValue(0.0);
    arc->setToValue(std::string(key) == "startAngle" ? halfTurn / 2 : halfTurn);
    arc->setDuration(0.5);
    arc->setTimingFunction(ui::TimingFunction::linear());
    slice->addAnimation(arc, key);
  }
  // Settles any display still owed, so that needsDisplay below can only come from the two setters
  // that follow.
  slice->displayIfNeeded();
  slice->setStartAngle(halfTurn / 2);
  slice->setEndAngle(halfTurn);
  // Their own keys do not animate implicitly: the explicit animations stay.
  EXPECT_EQ(slice->animationKeys(), (std::vector<std::string>{"startAngle", "endAngle"}));
  EXPECT_TRUE(slice->needsDisplay());

  test::clock().advance(0.25);
  auto shown = std::dynamic_pointer_cast<SliceLayer>(slice->presentationLayer());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isPresentationCopy());
  // Halfway through a linear animation each angle is at half of its target: pi / 4 for the start
  // and pi / 2 for the end. The model already holds the full values, so these can only come from
  // the animations.
  EXPECT_NEAR(shown->startAngle(), halfTurn / 4, 1e-6);
  EXPECT_NEAR(shown->endAngle(), halfTurn / 2, 1e-6);
  // The rest of the copy is the model's.
  EXPECT_EQ(shown->fillColor(), ui::Color::redColor());
  EXPECT_EQ(shown->bounds(), slice->bounds());
  EXPECT_TRUE(shown->animationKeys().empty());

  // 0.55 seconds have passed, so the animations of 0.5 are over and the copy shows the model value
  // exactly. Had the model not been set, the slice would fall back to 0.
  test::clock().advance(0.3);
  shown = std::dynamic_pointer_cast<SliceLayer>(slice->presentationLayer());
  EXPECT_DOUBLE_EQ(shown->endAngle(), halfTurn);
}

// What a test waits for before the screen is still: the end of the earliest animation that ends
// by itself. A spinner that turns until removed never counts; the date moves with the clock.
TEST(LayerTest, TheNextAnimationEndIsTheEarliestThatEndsByItself) {
  // The date covers layers at large, so a finite animation left running by an earlier test would
  // spoil each expectation below; better to stop here.
  ASSERT_FALSE(ui::Layer::nextAnimationEndDate().has_value());
  // Endless animations may already be running elsewhere, so later counts are compared with this
  // one and not with 0.
  const int running = ui::Layer::runningAnimationCount();
  auto layer = ui::Layer::create();
  auto spin = ui::BasicAnimation::create("transform.rotation.z");
  spin->setDuration(1);
  spin->setRepeatCount(ui::kRepeatForever);
  layer->addAnimation(spin, "spin");
  EXPECT_FALSE(ui::Layer::nextAnimationEndDate().has_value());

  const double start = test::clock().now();
  auto fade = ui::BasicAnimation::create("opacity");
  fade->setDuration(0.5);
  layer->addAnimation(fade, "fade");
  auto slide = ui::BasicAnimation::create("position");
  slide->setDuration(0.2);
  // A delayed start counts towards the end: 0.1 + 0.2 = 0.3 after the start, still ahead of the
  // fade's 0.5 although the slide was added later.
  slide->setBeginTime(start + 0.1);
  layer->addAnimation(slide, "slide");
  ASSERT_TRUE(ui::Layer::nextAnimationEndDate().has_value());
  EXPECT_NEAR(*ui::Layer::nextAnimationEndDate(), start + 0.3, 1e-9);

  // Removed, the slide no longer counts; the fade ends when it is over.
  layer->removeAnimation("slide");
  EXPECT_NEAR(*ui::Layer::nextAnimationEndDate(), start + 0.5, 1e-9);
  // A jump of the clock keeps the wait that is left.
  test::clock().restartAt(start + 100);
  // No time has run since the fade was added, so its whole 0.5 seconds are left and are counted
  // from the new date.
  EXPECT_NEAR(*ui::Layer::nextAnimationEndDate(), start + 100.5, 1e-9);
  test::clock().advance(0.5);
  EXPECT_FALSE(ui::Layer::nextAnimationEndDate().has_value());
  EXPECT_EQ(ui::Layer::runningAnimationCount(), running + 1);  // the spinner

  // A layer that goes takes its animations' ends along.
  layer->addAnimation(fade, "fade");
  // The test holds the only reference, so this destroys the layer with both its animations,
  // including the spinner, which would otherwise turn on into later tests.
  layer.reset();
  EXPECT_FALSE(ui::Layer::nextAnimationEndDate().has_value());
}

// An animation must not outlive its layer, and a completion block waiting for it has to run all
// the same, or code that continues from it would hang.
TEST(LayerTest, DroppedLayerStopsItsAnimationsQuietly) {
  const int before = ui::Layer::runningAnimationCount();
  bool completed = false;
  {
    auto layer = ui::Layer::create();
    ui::Transaction::begin();
    // Set before the animation is added within the same transaction, so that the block waits for
    // it. The reference to completed stays valid because the flag is declared outside the inner
    // scope.
    ui::Transaction::setCompletionBlock([&] { completed = true; });
    auto animation = ui::BasicAnimation::create("opacity");
    animation->setDuration(10);
    layer->addAnimation(animation, "long");
    ui::Transaction::commit();
    EXPECT_EQ(ui::Layer::runningAnimationCount(), before + 1);
  }
  EXPECT_EQ(ui::Layer::runningAnimationCount(), before);
  // Moves no time but lets work that is due run. The animation had ten seconds to go, so the block
  // can only have been released by the layer's end.
  test::clock().advance(0);
  EXPECT_TRUE(completed);  // nobody waits for a layer that is gone
  // Passes the ten seconds while the captured flag still exists, so a leftover callback would run
  // here and not in a later test.
  test::clock().advance(20);
}

}  // namespace

}  // namespace layer_test
