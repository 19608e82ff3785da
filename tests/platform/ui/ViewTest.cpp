/*
 * Exercises the view tree and its geometry: subview order, hooks, tag lookup, coordinate
 * conversion, hit testing, layout passes, autoresizing, fitting and tint. The tests build small
 * trees, change one thing, and read back frames, order or recorded calls. A recording subclass
 * exposes the protected hooks, and a nested tree with a scrolled parent and a scaled child
 * supplies the numbers for both conversion and hit testing. Layout is deferred work, so its test
 * either turns the main run loop or forces the pass.
 */
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "support/TestEnvironment.h"

namespace view_test {

namespace {

using ui::AffineTransform;
using ui::AutoresizingMask;
using ui::Point;
using ui::Rect;
using ui::View;

std::shared_ptr<View> makeView(double x, double y, double w, double h) {
  return std::make_shared<View>(Rect::make(x, y, w, h));
}

// Scaling and rotation go through floating point, so points are compared within a tolerance rather
// than exactly.
void expectNear(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// Records the hooks of the tree and of layout, in order.
class RecordingView : public View {
 public:
  using View::View;
  // Not owned, and null means no recording. A parent and child can point at the same list, which
  // is what makes the order of hooks across the two views visible.
  std::vector<std::string>* log = nullptr;
  int layouts = 0;

 protected:
  // Gives the first subview half of the current width, so the child's frame shows which bounds the
  // latest pass saw. The count shows whether marks were merged into one pass.
  void layoutSubviews() override {
    ++layouts;
    if (!subviews().empty()) subviews()[0]->setFrame(Rect::make(0, 0, bounds().size.width / 2, 10));
  }
  void willMoveToSuperview(View* newSuperview) override {
    if (log) log->push_back(newSuperview ? "willMove(in)" : "willMove(out)");
  }
  void didMoveToSuperview() override {
    if (log) log->push_back(superview() ? "didMove(in)" : "didMove(out)");
  }
  void didAddSubview(View*) override {
    if (log) log->push_back("didAdd");
  }
  void willRemoveSubview(View*) override {
    if (log) log->push_back("willRemove");
  }
};

// Raw pointers are enough to compare identity. They own nothing, so the result is good only while
// the views live.
std::vector<View*> order(const View& parent) {
  std::vector<View*> result;
  for (const auto& s : parent.subviews()) result.push_back(s.get());
  return result;
}

std::vector<ui::Layer*> layerOrder(const View& parent) {
  std::vector<ui::Layer*> result;
  for (const auto& l : parent.layer()->sublayers()) result.push_back(l.get());
  return result;
}

TEST(ViewTest, SubviewOrderOperationsKeepViewsAndLayersInStep) {
  auto parent = makeView(0, 0, 100, 100);
  auto a = makeView(0, 0, 10, 10);
  auto b = makeView(0, 0, 10, 10);
  auto c = makeView(0, 0, 10, 10);
  parent->addSubview(a);
  parent->addSubview(b);
  // The list is a, b at this point, so index 0 puts c behind both. Index 0 is the back and the end
  // of the list is the front.
  parent->insertSubview(c, 0);
  EXPECT_EQ(order(*parent), (std::vector<View*>{c.get(), a.get(), b.get()}));
  parent->bringSubviewToFront(c.get());
  EXPECT_EQ(order(*parent), (std::vector<View*>{a.get(), b.get(), c.get()}));
  parent->sendSubviewToBack(b.get());
  EXPECT_EQ(order(*parent), (std::vector<View*>{b.get(), a.get(), c.get()}));
  parent->exchangeSubviews(0, 2);
  EXPECT_EQ(order(*parent), (std::vector<View*>{c.get(), a.get(), b.get()}));
  // c is already a subview, so this moves it instead of adding it twice: c, a, b becomes a, b, c.
  // The next call moves it back below a in the same way.
  parent->insertSubviewAbove(c, b.get());
  EXPECT_EQ(order(*parent), (std::vector<View*>{a.get(), b.get(), c.get()}));
  parent->insertSubviewBelow(c, a.get());
  EXPECT_EQ(order(*parent), (std::vector<View*>{c.get(), a.get(), b.get()}));
  // The sublayers must end in the same order as the subviews after all the moves above, because
  // the two lists are kept separately and could drift apart.
  EXPECT_EQ(layerOrder(*parent), (std::vector<ui::Layer*>{c->layer().get(), a->layer().get(), b->layer().get()}));

  // Moving a view to another parent takes it out of the first.
  auto other = makeView(0, 0, 10, 10);
  other->addSubview(a);
  EXPECT_EQ(order(*parent), (std::vector<View*>{c.get(), b.get()}));
  EXPECT_EQ(a->superview(), other.get());
  EXPECT_EQ(a->layer()->superlayer(), other->layer().get());

  // A view never becomes its own ancestor.
  a->addSubview(other);
  // a already sits inside other, so adding other to a would close a cycle. The call is refused and
  // leaves both ends untouched: other gains no superview and a gains no subview.
  EXPECT_EQ(other->superview(), nullptr);
  EXPECT_TRUE(a->subviews().empty());
}

TEST(ViewTest, TreeHooksRunInOrderAndSuperviewClearsWhenOwnerGoes) {
  std::vector<std::string> log;
  auto parent = std::make_shared<RecordingView>(Rect::make(0, 0, 100, 100));
  auto child = std::make_shared<RecordingView>(Rect::make(0, 0, 10, 10));
  parent->log = &log;
  child->log = &log;
  parent->addSubview(child);
  child->removeFromSuperview();
  // The child logs the move hooks and the parent logs the add and remove hooks. On the way in the
  // parent hears last. On the way out its willRemove falls between the child's two calls, while
  // the child is still attached.
  EXPECT_EQ(log, (std::vector<std::string>{"willMove(in)", "didMove(in)", "didAdd", "willMove(out)",
                                           "willRemove", "didMove(out)"}));
  parent->addSubview(child);
  parent->log = nullptr;
  child->log = nullptr;
  // This drops the last owner of the parent, while the test still holds the child. The child's
  // pointer to its superview does not own it, so it has to be cleared here or it would dangle.
  parent.reset();
  EXPECT_EQ(child->superview(), nullptr);
}

TEST(ViewTest, ViewWithTagSearchesDepthFirstIncludingItself) {
  auto root = makeView(0, 0, 100, 100);
  auto a = makeView(0, 0, 10, 10);
  auto deep = makeView(0, 0, 10, 10);
  auto b = makeView(0, 0, 10, 10);
  root->setTag(1);
  a->setTag(2);
  deep->setTag(3);
  // deep and b share tag 3 on purpose. Depth first, the search finishes the subtree of a before it
  // reaches b, so deep is found; going level by level would give b.
  b->setTag(3);
  root->addSubview(a);
  a->addSubview(deep);
  root->addSubview(b);
  EXPECT_EQ(root->viewWithTag(1), root.get());
  EXPECT_EQ(root->viewWithTag(3), deep.get());
  EXPECT_EQ(root->viewWithTag(9), nullptr);
}

// The centre is the fixed point of these changes. Centre (60, 45) comes from 10 + 100/2 and 20 +
// 50/2. Once it is at (100, 100), a 20x20 size gives the origin 100 - 10 = 90, and doubling that
// size gives 100 - 20 = 80.
TEST(ViewTest, FrameBoundsAndCenterStayConsistent) {
  auto view = makeView(10, 20, 100, 50);
  EXPECT_EQ(view->center(), (Point{60, 45}));
  EXPECT_EQ(view->bounds(), Rect::make(0, 0, 100, 50));
  view->setCenter({100, 100});
  EXPECT_EQ(view->frame(), Rect::make(50, 75, 100, 50));
  view->setBounds(Rect::make(0, 0, 20, 20));
  EXPECT_EQ(view->frame(), Rect::make(90, 90, 20, 20));
  // A transform scales the frame around the centre; the bounds stay.
  view->setTransform(AffineTransform::scale(2, 2));
  EXPECT_EQ(view->frame(), Rect::make(80, 80, 40, 40));
  EXPECT_EQ(view->bounds(), Rect::make(0, 0, 20, 20));
}

// root (0,0 320x568) > outer at (10, 20) scrolled by bounds origin (0, 5) > inner at (30, 40),
// scaled 2x about its centre.
struct NestedTree {
  // A point (x, y) of outer lands at root (10 + x, 20 + y - 5), since the bounds origin shifts the
  // contents up by 5. A point of inner lands at outer (40 + 2(x - 10), 50 + 2(y - 10)), as the
  // scale works about its centre.
  std::shared_ptr<View> root = makeView(0, 0, 320, 568);
  std::shared_ptr<View> outer = makeView(10, 20, 200, 200);
  std::shared_ptr<View> inner = makeView(30, 40, 20, 20);
  NestedTree() {
    root->addSubview(outer);
    outer->addSubview(inner);
    // The size is unchanged, so this scrolls the contents without moving outer's own frame.
    outer->setBounds(Rect::make(0, 5, 200, 200));
    inner->setTransform(AffineTransform::scale(2, 2));
  }
};

TEST(ViewTest, PointsConvertThroughNestedAndTransformedViews) {
  NestedTree tree;
  // Inner's centre (10, 10) sits at outer (40, 50) -> root (50, 65).
  expectNear(tree.inner->convertPointToView({10, 10}, tree.root.get()), {50, 65});
  // Its origin is 10 points from the centre, doubled.
  expectNear(tree.inner->convertPointToView({0, 0}, nullptr), {30, 45});
  // The inverse direction has to undo the scale as well as the offsets: (30, 45) is 20 points from
  // inner's centre on screen, which is 10 of its own points.
  expectNear(tree.inner->convertPointFromView({30, 45}, tree.root.get()), {0, 0});
  expectNear(tree.root->convertPointToView({50, 65}, tree.inner.get()), {10, 10});
  // Siblings in different branches convert through the root.
  auto side = makeView(100, 100, 10, 10);
  tree.root->addSubview(side);
  // Inner's centre is at root (50, 65) and side begins at (100, 100), which leaves (-50, -35).
  // Points outside the target's bounds are returned as they are, not clamped.
  expectNear(tree.inner->convertPointToView({10, 10}, side.get()), {-50, -35});
  EXPECT_EQ(tree.inner->convertRectToView(tree.inner->bounds(), tree.root.get()),
            Rect::make(30, 45, 40, 40));
  EXPECT_EQ(tree.root->convertRectToView(Rect::make(30, 45, 40, 40), tree.inner.get()),
            Rect::make(0, 0, 20, 20));
  // A quarter turn turns a wide rectangle into a tall bounding box.
  tree.inner->setTransform(AffineTransform::rotation(M_PI / 2));
  // The rotation replaces the earlier scale, so nothing is doubled here. The rectangle is centred
  // on inner's centre (10, 10), and a quarter turn swaps its 20x10 size to 10x20.
  const Rect turned = tree.inner->convertRectToView(Rect::make(0, 5, 20, 10), tree.outer.get());
  EXPECT_NEAR(turned.width(), 10, 1e-9);
  EXPECT_NEAR(turned.height(), 20, 1e-9);
}

TEST(ViewTest, HitTestFindsTheDeepestEligibleView) {
  NestedTree tree;
  EXPECT_EQ(tree.root->hitTest({50, 65}, nullptr), tree.inner.get());
  // Scaled: the inner view covers root 30...70 though its frame before scaling ended at 60.
  EXPECT_EQ(tree.root->hitTest({68, 80}, nullptr), tree.inner.get());
  // outer begins at (10, 20), so the point (5, 5) misses it and falls to the root.
  EXPECT_EQ(tree.root->hitTest({5, 5}, nullptr), tree.root.get());

  struct Case {
    std::string name;
    std::function<void(View&)> change;
  };
  const std::vector<Case> cases = {
      {"hidden", [](View& v) { v.setHidden(true); }},
      {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }},
      {"not interactive", [](View& v) { v.setUserInteractionEnabled(false); }},
  };
  // Each case starts from a fresh tree, so one change cannot hide the effect of the next. First
  // inner is made ineligible and the touch falls to outer beneath it, then outer too, which leaves
  // the root.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NestedTree fresh;
    c.change(*fresh.inner);
    EXPECT_EQ(fresh.root->hitTest({50, 65}, nullptr), fresh.outer.get());
    // An ineligible parent hides its whole subtree.
    c.change(*fresh.outer);
    EXPECT_EQ(fresh.root->hitTest({50, 65}, nullptr), fresh.root.get());
  }
  // At alpha 0.01 a view still takes touches.
  NestedTree faint;
  faint.inner->setAlpha(0.01);
  EXPECT_EQ(faint.root->hitTest({50, 65}, nullptr), faint.inner.get());
  // Subviews outside their superview's bounds are not hit, clipped or not.
  NestedTree outside;
  outside.inner->setCenter({250, 250});
  // The point is outer (250, 250), right on inner's centre, but outer's bounds end at x 200 and y
  // 205. outer fails the test first, so its subviews do not get the touch.
  EXPECT_EQ(outside.root->hitTest({10 + 250, 20 + 245}, nullptr), outside.root.get());
}

TEST(ViewTest, LayoutPassRunsOnTheNextTurnOrOnLayoutIfNeeded) {
  auto parent = std::make_shared<RecordingView>(Rect::make(0, 0, 100, 100));
  auto child = makeView(0, 0, 1, 1);
  parent->addSubview(child);
  // Adding the child does not lay out at once; the pass waits for this turn of the loop. It gives
  // the child half of the parent's 100 points of width.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(parent->layouts, 1);
  EXPECT_EQ(child->frame(), Rect::make(0, 0, 50, 10));

  // A size change marks the view; several marks make one pass.
  parent->setFrame(Rect::make(0, 0, 200, 100));
  parent->setNeedsLayout();
  EXPECT_TRUE(parent->needsLayout());
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 2);
  EXPECT_EQ(child->frame(), Rect::make(0, 0, 100, 10));
  // The forced pass has used up the mark, so the turn that follows must find nothing to do and the
  // count stays at 2.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(parent->layouts, 2);

  // Moving without resizing needs no layout.
  parent->setCenter({300, 300});
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(parent->layouts, 2);

  // A nested view's layoutIfNeeded lays out a marked superview first.
  auto grandchild = std::make_shared<RecordingView>(Rect::make(0, 0, 10, 10));
  child->addSubview(grandchild);
  parent->setNeedsLayout();
  // The marked view is two levels up, with an unmarked plain view between them. The call must
  // therefore look past its direct superview, or grandchild would be laid out inside stale frames.
  grandchild->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 3);
  EXPECT_EQ(grandchild->layouts, 1);
}

// The change in size is shared among the flexible parts of an axis in proportion to their old
// sizes. Across, these are 10, 100 and 90; down, they are 20, 50 and 30. Each axis grows by 100,
// so a flexible height and bottom share it 50:30, and the height gains 62.5 to become 112.5. With
// both side margins flexible, the left one gains 10 of the 100.
TEST(ViewTest, AutoresizingFollowsTheSuperviewsNewSize) {
  struct Case {
    std::string name;
    AutoresizingMask mask;
    Rect expected;
  };
  // The child sits at (10, 20, 100, 50) in a 200x100 parent that grows to 300x200.
  const std::vector<Case> cases = {
      {"none", AutoresizingMask::None, Rect::make(10, 20, 100, 50)},
      {"width", AutoresizingMask::FlexibleWidth, Rect::make(10, 20, 200, 50)},
      {"left margin", AutoresizingMask::FlexibleLeftMargin, Rect::make(110, 20, 100, 50)},
      {"height and bottom", AutoresizingMask::FlexibleHeight | AutoresizingMask::FlexibleBottomMargin,
       Rect::make(10, 20, 100, 50 + 100.0 * 50 / 80)},
      {"both margins keep the ratio", AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin,
       Rect::make(10 + 100.0 * 10 / 100, 20, 100, 50)},
      {"width and height", AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight,
       Rect::make(10, 20, 200, 150)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = makeView(0, 0, 200, 100);
    auto child = makeView(10, 20, 100, 50);
    parent->addSubview(child);
    child->setAutoresizingMask(c.mask);
    // The mask does nothing when it is set. The resize of the superview applies it, so the mask
    // has to be in place before this line.
    parent->setFrame(Rect::make(0, 0, 300, 200));
    const Rect f = child->frame();
    EXPECT_NEAR(f.x(), c.expected.x(), 1e-9);
    EXPECT_NEAR(f.y(), c.expected.y(), 1e-9);
    EXPECT_NEAR(f.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(f.height(), c.expected.height(), 1e-9);
  }
  // Turned off on the superview, nothing follows.
  auto parent = makeView(0, 0, 200, 100);
  auto child = makeView(10, 20, 100, 50);
  parent->addSubview(child);
  child->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
  parent->setAutoresizesSubviews(false);
  parent->setFrame(Rect::make(0, 0, 300, 100));
  EXPECT_EQ(child->frame(), Rect::make(10, 20, 100, 50));
}

TEST(ViewTest, SizeToFitKeepsTheOriginAndTintIsInherited) {
  class Fixed : public View {
   public:
    using View::View;
    // Ignores the size offered, so the fitted frame can come from nowhere but this answer.
    ui::Size sizeThatFits(ui::Size) const override { return {42, 17}; }
  };
  auto view = std::make_shared<Fixed>(Rect::make(5, 6, 1, 1));
  view->sizeToFit();
  EXPECT_EQ(view->frame(), Rect::make(5, 6, 42, 17));

  auto parent = makeView(0, 0, 10, 10);
  parent->setTintColor(ui::Color::redColor());
  parent->addSubview(view);
  // The view sets no tint of its own, so it finds the parent's through the superview at the time
  // of reading. Once removed it no longer reports red, which shows that no copy was kept.
  EXPECT_EQ(view->tintColor(), ui::Color::redColor());
  view->removeFromSuperview();
  EXPECT_NE(view->tintColor(), ui::Color::redColor());
}

}  // namespace

}  // namespace view_test
