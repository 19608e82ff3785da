#pragma once
// A rectangle on screen that draws, lays out its subviews and receives touches. Every view is
// backed by a layer it creates; geometry and appearance live in that layer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"
#include "ui/Touch.h"

namespace ui {

class GestureRecognizer;
class GraphicsContext;
class Window;

// How a view's contents fill its bounds when the bounds change.
enum class ContentMode {
  ScaleToFill,
  ScaleAspectFit,
  ScaleAspectFill,
  Redraw,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

// Which margins and sizes follow the superview when its bounds change (bits, combined with |).
enum class AutoresizingMask : unsigned {
  None = 0,
  FlexibleLeftMargin = 1 << 0,
  FlexibleWidth = 1 << 1,
  FlexibleRightMargin = 1 << 2,
  FlexibleTopMargin = 1 << 3,
  FlexibleHeight = 1 << 4,
  FlexibleBottomMargin = 1 << 5,
  // Every flag, as a raw mask of all bits (255) gives it; bits above the six are ignored.
  All = 255,
};
constexpr AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b) {
  return static_cast<AutoresizingMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(AutoresizingMask a, AutoresizingMask b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// Options of a block animation (bits, combined with |). The curve is one of the four Curve values.
enum class ViewAnimationOptions : unsigned {
  None = 0,
  AllowUserInteraction = 1 << 1,
  BeginFromCurrentState = 1 << 2,
  Repeat = 1 << 3,
  Autoreverse = 1 << 4,
  CurveEaseInOut = 0 << 16,
  CurveEaseIn = 1 << 16,
  CurveEaseOut = 2 << 16,
  CurveLinear = 3 << 16,
};
constexpr ViewAnimationOptions operator|(ViewAnimationOptions a, ViewAnimationOptions b) {
  return static_cast<ViewAnimationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(ViewAnimationOptions a, ViewAnimationOptions b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

class View : public std::enable_shared_from_this<View>, public LayerDelegate {
 public:
  View();
  explicit View(const Rect& frame);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const std::shared_ptr<Layer>& layer() const { return layer_; }

  // ---- Geometry (in the superview's coordinates; bounds in the view's own) ----
  Rect frame() const;
  void setFrame(const Rect& frame);
  Rect bounds() const;
  void setBounds(const Rect& bounds);
  Point center() const;
  void setCenter(Point center);
  AffineTransform transform() const;
  void setTransform(const AffineTransform& transform);

  // ---- Tree ----
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, size_t index);
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  // Takes the view out of its superview. Overridable (a subclass may animate first and run
  // this base step later, from the animation's completion).
  virtual void removeFromSuperview();
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void exchangeSubviews(size_t first, size_t second);
  bool isDescendantOfView(const View* view) const;  // true for the view itself
  // The topmost ancestor (the view itself when it has no superview).
  View* rootView();
  // The window at the top of the superview chain (the view itself when it is one), or nullptr.
  // Defined with Window.
  Window* window() const;

  int64_t tag() const { return tag_; }
  void setTag(int64_t tag) { tag_ = tag; }
  // Depth first, the view itself included.
  View* viewWithTag(int64_t tag);

  // ---- Appearance ----
  bool isHidden() const;
  void setHidden(bool hidden);
  double alpha() const;
  void setAlpha(double alpha);
  Color backgroundColor() const;
  void setBackgroundColor(Color color);
  bool clipsToBounds() const;
  void setClipsToBounds(bool clips);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  // The tint used by system-styled subclasses; an unset tint is inherited from the superview.
  Color tintColor() const;
  void setTintColor(Color color);

  // ---- Interaction ----
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // While the view is touched no other view receives touches, and it is not touched while
  // another view is.
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

  // ---- Layout ----
  AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
  // Marks the view for layout; the pass runs on the main run loop's next turn or at
  // layoutIfNeeded().
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view (when marked) and then its subviews, depth first.
  void layoutIfNeeded();
  virtual Size sizeThatFits(Size size) const;
  // Resizes the view to sizeThatFits(its current size), keeping its frame's origin.
  void sizeToFit();

  // ---- Drawing ----
  void setNeedsDisplay();
  void setNeedsDisplayInRect(const Rect& rect);
  // The display pass over this view's tree (see Layer::drawsAtDisplay). Painting runs it first,
  // and so does the scheduled layout pass on the main run loop, after laying the tree out.
  void displayIfNeeded();

  // ---- Coordinates and hit testing ----
  // A point of this view's bounds in `view`'s bounds (nullptr: root coordinates).
  Point convertPointToView(Point point, const View* view) const;
  Point convertPointFromView(Point point, const View* view) const;
  Rect convertRectToView(const Rect& rect, const View* view) const;
  Rect convertRectFromView(const Rect& rect, const View* view) const;
  // The deepest visible, interactive subview under the point (in bounds coordinates), or this
  // view, or nullptr. Hidden views, views below alpha 0.01 and non-interactive views are skipped.
  virtual View* hitTest(Point point, const Event* event);
  virtual bool pointInside(Point point, const Event* event) const;

  // ---- Touches (the default hands them on to the superview) ----
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // A pointer wheel turned over the view (the desktop shell), by points across and down, at a
  // point of the view. Answers whether the view took it; one that does not passes it to its
  // superview.
  virtual bool wheelTurned(double dx, double dy, Point location) { return false; }

  // ---- Gesture recognisers (the view keeps them) ----
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return recognizers_;
  }
  // Asked before a recogniser begins: of this view itself, and of a superview when the touch
  // began on this view or below it. No makes the recogniser fail.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }

  // ---- Block animations ----
  // Changes of frame, bounds, center, transform, alpha and backgroundColor made inside
  // `animations` animate from what is shown now to the new value. `completion(finished)` runs
  // when the animations end on the process clock (finished is false when one was removed or
  // replaced first), or on the next run loop turn when nothing animated.
  static void animate(double duration, double delay, ViewAnimationOptions options,
                      std::function<void()> animations,
                      std::function<void(bool)> completion = {});
  static void animate(double duration, std::function<void()> animations,
                      std::function<void(bool)> completion = {});
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  // Runs the block with animations off, even inside an animation block.
  static void performWithoutAnimation(const std::function<void()>& actions);

  // ---- LayerDelegate ----
  void drawLayer(Layer& layer, GraphicsContext& context) override;
  bool allowsImplicitAnimation(Layer& layer, std::string_view key) override;

 protected:
  // For subclasses backed by a special layer.
  View(std::shared_ptr<Layer> layer, const Rect& frame);

  // ---- Hooks ----
  virtual void layoutSubviews() {}
  // Custom drawing of `rect` of the bounds.
  virtual void drawRect(GraphicsContext& context, const Rect& rect) {}
  virtual void willMoveToSuperview(View* newSuperview) {}
  virtual void didMoveToSuperview() {}
  virtual void didAddSubview(View* subview) {}
  virtual void willRemoveSubview(View* subview) {}
  // After the bounds' size changed (before subviews are autoresized).
  virtual void didChangeBoundsSize(Size oldSize) {}
  // After tintColor() changed for this view (set here or inherited).
  virtual void tintColorDidChange() {}
  // After setBackgroundColor() gave the view its colour.
  virtual void backgroundColorDidChange() {}

 private:
  void insertSubviewAt(std::shared_ptr<View> view, size_t index);
  void detachFromSuperview(bool notify);
  void boundsSizeChanged(Size oldSize);
  void autoresize(Size oldSuperSize, Size newSuperSize);
  void propagateTintChange();
  Point convertToRoot(Point point) const;
  Point convertFromRoot(Point point) const;
  void scheduleLayoutPass();

  std::shared_ptr<Layer> layer_;
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  int64_t tag_ = 0;
  bool opaque_ = true;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  bool hasTintColor_ = false;
  Color tintColor_ = Color::rgb(0, 122.0 / 255, 1);
  bool userInteractionEnabled_ = true;
  bool exclusiveTouch_ = false;
  bool multipleTouchEnabled_ = false;
  AutoresizingMask autoresizingMask_ = AutoresizingMask::None;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = false;
  bool layoutPassScheduled_ = false;
  // Running block animations that did not allow user interaction.
  int blockingAnimations_ = 0;
};

}  // namespace ui
