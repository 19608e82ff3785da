#pragma once
// A layer: a node of the tree that is painted. Geometry, appearance, sublayers, a mask, custom
// drawing, and animations of its properties on the process clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/DelegatePtr.h"
#include "ui/Color.h"
#include "ui/DrawingTypes.h"
#include "ui/Geometry.h"

namespace ui {

class Animation;
class GraphicsContext;
class Image;
class Layer;

// A property value that animations interpolate.
using LayerValue = std::variant<std::monostate, double, Point, Size, Rect, Color, AffineTransform>;

// Where a layer's contents sit inside its bounds. The vertical names count y upwards, as the
// platform's layers do: Top puts the contents against the bottom edge on screen, Bottom against
// the top edge (a view's content mode maps its own names accordingly).
enum class ContentsGravity { Resize, ResizeAspect, ResizeAspectFill, Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

// What a layer's contents show: the picture, where it sits, and the part of it shown.
struct LayerContents {
  std::shared_ptr<Image> image;
  ContentsGravity gravity = ContentsGravity::Resize;
  Rect rect = Rect::make(0, 0, 1, 1);
};

class LayerDelegate : public virtual DelegateTarget {
 public:
  virtual ~LayerDelegate() = default;
  // Custom drawing of the layer's contents (in the layer's bounds coordinates).
  virtual void drawLayer(Layer& layer, GraphicsContext& context) {}
  // Whether setting the property implicitly animates; a view answers no outside animation blocks.
  virtual bool allowsImplicitAnimation(Layer& layer, std::string_view key) { return true; }
};

// Hears of every change to any layer that can change what a screen shows (a property, the tree,
// the mask, the drawing, the animations), so that a screen repaints only what changed. One per
// process (the desktop window's compositor); main thread.
class LayerChangeObserver {
 public:
  virtual ~LayerChangeObserver() = default;
  // Called before the change takes effect (the layer still shows its old state).
  virtual void layerWillChange(Layer& layer) = 0;
};

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  // Non-owning; nullptr to stop. The observer clears itself before it goes.
  static void setChangeObserver(LayerChangeObserver* observer);
  static LayerChangeObserver* changeObserver();

  static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
  Layer();
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // For diagnostics.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // ---- Geometry (frame is derived from bounds, position, anchor point and transform) ----
  Rect frame() const;
  void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point position() const { return position_; }
  void setPosition(Point position);
  Point anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(Point anchorPoint);
  double zPosition() const { return zPosition_; }
  void setZPosition(double z);
  AffineTransform transform() const { return transform_; }
  void setTransform(const AffineTransform& transform);
  // Bounds coordinates to the superlayer's: around the anchor point, then to the position.
  AffineTransform transformToSuperlayer() const;

  // ---- Appearance ----
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  // Which corners the corner radius rounds (RectCorner bits, as seen on screen); all by default.
  // The background, the clip of masksToBounds and the border follow it.
  uint32_t maskedCorners() const { return maskedCorners_; }
  void setMaskedCorners(uint32_t corners);
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color color);
  Color shadowColor() const { return shadowColor_; }
  void setShadowColor(Color color);
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double radius);
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  std::shared_ptr<Image> contents() const { return contents_; }
  void setContents(std::shared_ptr<Image> image);
  ContentsGravity contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(ContentsGravity gravity);
  double contentsScale() const { return contentsScale_; }
  void setContentsScale(double scale);
  // The part of the contents shown, in unit coordinates of the picture: (0, 0) is its top left
  // corner and (1, 1) its bottom right one; the default (0, 0, 1, 1) shows all of it. The
  // gravity places that part as if it were the whole picture; what lies outside the picture
  // shows nothing.
  Rect contentsRect() const { return contentsRect_; }
  void setContentsRect(const Rect& rect);
  // The contents (picture, gravity and rectangle) as they were when the current run loop turn
  // began: what a contents transition added now starts from.
  LayerContents contentsBeforeChange() const;
  // On a presentation copy while a contents transition runs: the contents being left and how
  // much of them still shows (1 at the start, 0 at the end); painted under the new ones.
  const std::optional<LayerContents>& outgoingContents() const { return outgoingContents_; }
  double outgoingContentsOpacity() const { return outgoingContentsOpacity_; }
  void setOutgoingContents(LayerContents contents, double opacity);

  // ---- Tree ----
  Layer* superlayer() const { return superlayer_; }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  void addSublayer(std::shared_ptr<Layer> layer);
  void insertSublayer(std::shared_ptr<Layer> layer, size_t index);
  void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
  void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
  void replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement);
  void removeFromSuperlayer();
  // Back to front: by zPosition, then in the order of sublayers().
  std::vector<std::shared_ptr<Layer>> sublayersInPaintOrder() const;
  std::shared_ptr<Layer> mask() const { return mask_; }
  void setMask(std::shared_ptr<Layer> mask);

  // ---- Custom drawing ----
  LayerDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(LayerDelegate* delegate) { delegate_ = delegate; }
  void setNeedsDisplay();
  bool needsDisplay() const { return needsDisplay_; }
  // Clears the flag; a layer that draws at display (below) draws first when it has not drawn
  // yet or was asked to.
  void displayIfNeeded();
  // A layer that draws at display runs its custom drawing only in the display pass: at its first
  // display and again after setNeedsDisplay() (a view with the redraw content mode asks on every
  // resize). What it drew is kept as its backing image and painted from there, so the drawing
  // may have side effects such as adding sublayers. Other layers draw at every paint.
  bool drawsAtDisplay() const { return drawsAtDisplay_; }
  void setDrawsAtDisplay(bool draws) { drawsAtDisplay_ = draws; }
  const std::shared_ptr<Image>& backingImage() const { return backingImage_; }
  // How many times the display pass drew this layer.
  unsigned long long displayCount() const { return displayCount_; }
  // The display pass over a tree: every layer that needs it, each before its sublayers; layers
  // added by a drawing are displayed in the same pass. Painting runs it first; headless tests
  // call it to display without painting.
  static void displayTree(Layer& root);
  // Draws the layer's own contents; the default asks the delegate.
  virtual void drawInContext(GraphicsContext& context);
  // Where the layer's own drawing can reach, in its coordinates: its bounds; a layer that paints
  // past them (a shape whose path leaves its bounds) widens it.
  virtual Rect paintedBounds() const { return bounds(); }

  // ---- Key-value access (for animations; subclasses add their own keys) ----
  // Keys: "position", "position.x", "position.y", "bounds", "bounds.size", "bounds.origin",
  // "anchorPoint", "zPosition", "transform", "transform.rotation.z", "transform.scale",
  // "opacity", "backgroundColor", "cornerRadius", "borderWidth", "borderColor", "shadowOpacity",
  // "shadowRadius", "shadowOffset", "shadowColor", "contentsRect"; unknown keys give monostate.
  virtual LayerValue valueForKey(std::string_view key) const;
  virtual void setValueForKey(std::string_view key, const LayerValue& value);
  // Whether a change of the key (animated or not) needs the contents redrawn.
  virtual bool needsDisplayForKey(std::string_view key) const { return false; }
  // Whether setting the key makes an implicit animation (see willChangeValue). The layer's own
  // animatable keys do; subclasses add theirs. Keys a subclass adds for explicit animations
  // only (say, angles of a slice) need not.
  virtual bool implicitlyAnimatesKey(std::string_view key) const;

  // ---- Animations ----
  // Adds a copy of the animation (its begin time resolved) under the key, replacing (and
  // stopping) one with the same key. Its delegate hears of the start and the stop on the main
  // run loop; a removed-on-completion animation leaves the layer when it ends.
  void addAnimation(std::shared_ptr<Animation> animation, const std::string& key);
  void removeAnimation(const std::string& key);
  void removeAllAnimations();
  std::shared_ptr<Animation> animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  // A copy of this layer (without sublayers) whose values are those shown at the process
  // clock's current time: the model values with every running animation applied.
  std::shared_ptr<Layer> presentationLayer() const;
  // A copy of this layer's own properties (subclasses copy theirs too); used by the
  // presentation copy.
  virtual std::shared_ptr<Layer> makeCopy() const;
  // The value of a key in the presentation copy (the model value when nothing animates it).
  LayerValue presentationValueForKey(std::string_view key) const;
  bool hasAnimations() const { return !animations_.empty(); }
  // Whether this is a presentation copy (which never animates itself).
  bool isPresentationCopy() const { return presentationCopy_; }
  // Animations added to any layer that have not stopped yet (a screen needs repainting while
  // this is above 0).
  static int runningAnimationCount();
  // The earliest date (process clock) at which a running animation ends by itself; nothing when
  // every running animation repeats until it is removed (a spinner), or none runs.
  static std::optional<double> nextAnimationEndDate();

  // ---- Coordinates ----
  Point convertPointToLayer(Point point, const Layer* layer) const;
  Point convertPointFromLayer(Point point, const Layer* layer) const;
  Rect convertRectToLayer(const Rect& rect, const Layer* layer) const;
  bool containsPoint(Point point) const;  // in bounds coordinates
  // The deepest visible layer under the point (in the superlayer's coordinates).
  Layer* hitTest(Point point);

 protected:
  // Called by setters before a property changes (with monostate for values that do not
  // animate). Marks the contents for redrawing when needsDisplayForKey says so, and adds an
  // implicit animation from the value shown now to the new model value when all hold: the key
  // animates implicitly, actions are not disabled (Transaction), and the delegate allows it
  // (a layer without a delegate allows it once the run loop turn it was made in has ended).
  void willChangeValue(std::string_view key, const LayerValue& oldValue);
  // Copies the layer's own properties (not sublayers, superlayer or animations).
  void copyPropertiesTo(Layer& copy) const;
  // Tells the change observer, if any, that this layer is about to change.
  void noteChange();

 private:
  struct AnimationRecord;
  void animationDidStartFor(const std::shared_ptr<AnimationRecord>& record);
  void animationDidEndFor(const std::shared_ptr<AnimationRecord>& record);
  void detachAnimation(const std::shared_ptr<AnimationRecord>& record);
  void applyAnimations(Layer& presentation) const;
  bool displayPending() const;
  // Keeps the contents as they were before the first change of them in this run loop turn.
  void willChangeContents();

  std::string name_;
  Rect bounds_;
  Point position_;
  Point anchorPoint_{0.5, 0.5};
  double zPosition_ = 0;
  AffineTransform transform_;
  Color backgroundColor_ = Color::clear();
  double cornerRadius_ = 0;
  uint32_t maskedCorners_ = RectCornerAll;
  bool masksToBounds_ = false;
  double borderWidth_ = 0;
  Color borderColor_ = Color::black();
  Color shadowColor_ = Color::black();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  double opacity_ = 1;
  bool hidden_ = false;
  std::shared_ptr<Image> contents_;
  ContentsGravity contentsGravity_ = ContentsGravity::Resize;
  double contentsScale_ = 1;
  Rect contentsRect_ = Rect::make(0, 0, 1, 1);
  LayerContents contentsAtTurnStart_;
  unsigned long long contentsChangedTurn_ = 0;
  std::optional<LayerContents> outgoingContents_;
  double outgoingContentsOpacity_ = 0;
  Layer* superlayer_ = nullptr;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  std::shared_ptr<Layer> mask_;
  DelegatePtr<LayerDelegate> delegate_;
  bool needsDisplay_ = false;
  bool drawsAtDisplay_ = false;
  bool displayed_ = false;
  Rect displayedBounds_;
  unsigned long long displayCount_ = 0;
  std::shared_ptr<Image> backingImage_;
  std::vector<std::shared_ptr<AnimationRecord>> animations_;
  bool presentationCopy_ = false;
  // The run loop turn the layer was made in.
  unsigned long long createdTurn_ = 0;
};

}  // namespace ui
