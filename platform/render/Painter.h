#pragma once
// Paints a layer tree as it shows at the process clock's current time (presentation values of
// running animations): transforms around anchor points, opacity, hidden layers, backgrounds,
// contents images, custom drawing, clipping to (rounded) bounds, borders, shadows, masks, and
// sublayers in z order.

#include <functional>
#include <memory>

namespace ui {
class GraphicsContext;
class Layer;
struct Rect;
}  // namespace ui

namespace render {

class Painter {
 public:
  // Paints `root` in its own bounds coordinates: its position and transform are left out; all
  // else of it applies. The display pass over the tree runs first; then custom drawing
  // (drawInContext, the delegate) runs on the layers shown, except on layers that draw at
  // display, whose backing images are painted.
  void paint(const ui::Layer& root, ui::GraphicsContext& context) const;

  // Layers the filter answers false for are left out with everything below them (a screen that
  // repaints a part of itself skips the layers outside that part). Unset, every layer paints.
  void setLayerFilter(std::function<bool(const ui::Layer&)> filter) { filter_ = std::move(filter); }

 private:
  void paintLayer(const ui::Layer& model, ui::GraphicsContext& context, bool placed) const;
  void paintContents(ui::Layer& shown, ui::GraphicsContext& context) const;
  void paintBorder(const ui::Layer& shown, ui::GraphicsContext& context) const;

  std::function<bool(const ui::Layer&)> filter_;
};

}  // namespace render
