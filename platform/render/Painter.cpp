/*
 * Paints a layer tree recursively into one graphics context. After the display pass, paintLayer()
 * settles filter and visibility, opens groups for opacity, shadow and mask, fills the background,
 * paints contents and sublayers inside an optional clip, then draws the border and closes the
 * groups. The whole tree shares the context, so each save and group must be closed in reverse
 * order before the method returns. Animated layers are read through their presentation layer,
 * while sublayers are taken from the model.
 */
#include "render/Painter.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/Path.h"

namespace render {

namespace {

using ui::ContentsGravity;
using ui::Rect;
using ui::Size;

// The radius of the rounded bounds, no more than half the shorter side.
double cornerRadiusOf(const ui::Layer& layer) {
  const Rect bounds = layer.bounds();
  // A radius of 30 on bounds of 100x40 is cut to 20. fabs keeps the limit from going below 0,
  // which std::clamp does not allow for its upper bound.
  const double limit = std::min(std::fabs(bounds.width()), std::fabs(bounds.height())) / 2;
  return std::clamp(layer.cornerRadius(), 0.0, limit);
}

// The rounded outline of a rectangle with the layer's rounded corners.
ui::Path roundedOutline(const ui::Layer& layer, const Rect& rect, double radius) {
  const uint32_t corners = layer.maskedCorners();
  if (corners == ui::RectCornerAll) return ui::Path::roundedRect(rect, radius);
  return ui::Path::roundedRect(rect, corners, {radius, radius});
}

// Where the contents go in the bounds. Vertical names count y upwards, as on the platform.
Rect contentsRect(const Rect& bounds, Size image, ContentsGravity gravity) {
  const double w = image.width;
  const double h = image.height;
  const double left = bounds.minX();
  const double right = bounds.maxX() - w;
  const double centerX = bounds.midX() - w / 2;
  const double screenTop = bounds.minY();
  const double screenBottom = bounds.maxY() - h;
  const double centerY = bounds.midY() - h / 2;
  switch (gravity) {
    case ContentsGravity::Resize:
      return bounds;
    case ContentsGravity::ResizeAspect:
    case ContentsGravity::ResizeAspectFill: {
      if (w <= 0 || h <= 0) return bounds;
      const double sx = bounds.width() / w;
      const double sy = bounds.height() / h;
      // Bounds of 100x100 and an image of 200x50 give sx 0.5 and sy 2. ResizeAspect takes 0.5 and
      // fits 100x25 at y 37.5; ResizeAspectFill takes 2 and overflows with 400x100 at x -150.
      const double s = gravity == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
      return Rect::make(bounds.midX() - w * s / 2, bounds.midY() - h * s / 2, w * s, h * s);
    }
    case ContentsGravity::Center:
      return Rect::make(centerX, centerY, w, h);
    case ContentsGravity::Top:
      // For bounds (0, 0, 100, 100) and an image of 50x20 this is (25, 80, 50, 20): the edge with
      // the larger y.
      return Rect::make(centerX, screenBottom, w, h);
    case ContentsGravity::Bottom:
      return Rect::make(centerX, screenTop, w, h);
    case ContentsGravity::Left:
      return Rect::make(left, centerY, w, h);
    case ContentsGravity::Right:
      return Rect::make(right, centerY, w, h);
    case ContentsGravity::TopLeft:
      return Rect::make(left, screenBottom, w, h);
    case ContentsGravity::TopRight:
      return Rect::make(right, screenBottom, w, h);
    case ContentsGravity::BottomLeft:
      return Rect::make(left, screenTop, w, h);
    case ContentsGravity::BottomRight:
      return Rect::make(right, screenTop, w, h);
  }
  return bounds;
}

// Draws a picture's part (unit coordinates of the picture) placed by the gravity, as if the part
// were the whole picture.
void drawContents(ui::GraphicsContext& context, const Rect& bounds, const ui::LayerContents& contents,
                  double alpha, ui::BlendMode mode) {
  const auto& image = contents.image;
  if (!image || image->isEmpty() || alpha <= 0) return;
  const Size whole = image->size();
  const Rect unit = contents.rect;
  if (unit == Rect::make(0, 0, 1, 1)) {
    context.drawImage(*image, contentsRect(bounds, whole, contents.gravity), mode, alpha);
    return;
  }
  const Rect part = Rect::make(unit.x() * whole.width, unit.y() * whole.height, unit.width() * whole.width,
                               unit.height() * whole.height);
  if (part.width() <= 0 || part.height() <= 0) return;
  const Rect target = contentsRect(bounds, part.size, contents.gravity);
  // The whole image is scaled so that its part lands on the target, and the clip cuts off the
  // rest. The right half of a 100x100 image, resized into (0, 0, 100, 100), has sx 100 / 50 = 2
  // and sy 1, so the image is drawn at (-100, 0, 200, 100).
  const double sx = target.width() / part.width();
  const double sy = target.height() / part.height();
  context.save();
  context.clipToRect(target);
  context.drawImage(*image, Rect::make(target.x() - part.x() * sx, target.y() - part.y() * sy, whole.width * sx,
                                       whole.height * sy),
                    mode, alpha);
  context.restore();
}

}  // namespace

void Painter::paint(const ui::Layer& root, ui::GraphicsContext& context) const {
  // Layers that draw at display draw now, before anything is painted.
  ui::Layer::displayTree(const_cast<ui::Layer&>(root));
  paintLayer(root, context, false);
}

void Painter::paintLayer(const ui::Layer& model, ui::GraphicsContext& context, bool placed) const {
  // Asked about the model layer, not its presentation. Sublayers and masks come through here too,
  // so the filter decides over them as well.
  if (filter_ && !filter_(model)) return;
  // Custom drawing is not const; the painter only reads through it what the layer shows.
  std::shared_ptr<ui::Layer> presentation;
  // `presentation` owns the animated copy that `shown` refers to, so it has to live until the end
  // of the method.
  ui::Layer& shown = model.hasAnimations() ? *(presentation = model.presentationLayer())
                                           : const_cast<ui::Layer&>(model);
  if (shown.isHidden() || shown.opacity() <= 0) return;

  context.save();
  if (placed) context.concat(shown.transformToSuperlayer());
  const bool hasShadow = shown.shadowOpacity() > 0 && !shown.shadowColor().isClear();
  // Opacity must act once on the finished layer. With opacity 0.5, an opaque background and an
  // opaque sublayer painted one by one would cover 75% where they overlap; as a group they cover
  // 50%.
  const bool isGroup = shown.opacity() < 1 || hasShadow;
  const std::shared_ptr<ui::Layer> mask = shown.mask();
  if (hasShadow) {
    const ui::Color color = shown.shadowColor();
    context.setShadow(shown.shadowOffset(), shown.shadowRadius(),
                      color.withAlpha(color.alpha * std::clamp(shown.shadowOpacity(), 0.0, 1.0)));
  }
  if (isGroup) context.pushGroup();
  if (mask) context.pushGroup();

  const Rect bounds = shown.bounds();
  const double radius = cornerRadiusOf(shown);
  if (!shown.backgroundColor().isClear()) {
    context.setFillColor(shown.backgroundColor());
    if (radius > 0) {
      context.fillPath(roundedOutline(shown, bounds, radius));
    } else {
      context.fillRect(bounds);
    }
  }

  // This inner save ends the clip before the border is painted, so paintBorder() draws over
  // contents and sublayers without being clipped.
  context.save();
  if (shown.masksToBounds()) {
    if (radius > 0 && shown.maskedCorners() == ui::RectCornerAll) {
      context.clipToRoundedRect(bounds, radius);
    } else if (radius > 0) {
      context.clipToPath(roundedOutline(shown, bounds, radius));
    } else {
      context.clipToRect(bounds);
    }
  }
  paintContents(shown, context);
  // Each call looks up the presentation of its own layer, so the model's sublayers are passed on.
  for (const auto& sublayer : model.sublayersInPaintOrder()) paintLayer(*sublayer, context, true);
  context.restore();

  paintBorder(shown, context);

  if (mask) {
    // The content group opened above has no popGroup() of its own, so popGroupAsMask() is what
    // ends it together with the mask's. This must come before popGroup() below, which applies the
    // opacity to the masked result.
    context.pushGroup();
    paintLayer(*mask, context, true);
    context.popGroupAsMask();
  }
  if (isGroup) context.popGroup(std::clamp(shown.opacity(), 0.0, 1.0));
  context.restore();
}

void Painter::paintContents(ui::Layer& shown, ui::GraphicsContext& context) const {
  const ui::LayerContents contents{shown.contents(), shown.contentsGravity(), shown.contentsRect()};
  if (const auto& outgoing = shown.outgoingContents()) {
    // A dissolve: the old contents weighted by what still shows of them, plus the new ones by
    // the rest, composed apart from what lies below.
    const double left = std::clamp(shown.outgoingContentsOpacity(), 0.0, 1.0);
    context.pushGroup();
    drawContents(context, shown.bounds(), *outgoing, left, ui::BlendMode::Normal);
    // With `left` at 0.3, opaque old and new contents add up to 0.3 + 0.7 = 1. Normal blending
    // would give 0.7 + 0.3 * 0.3 = 0.79 and let what lies below shine through.
    drawContents(context, shown.bounds(), contents, 1 - left, ui::BlendMode::PlusLighter);
    context.popGroup();
  } else {
    drawContents(context, shown.bounds(), contents, 1, ui::BlendMode::Normal);
  }
  if (shown.drawsAtDisplay()) {
    if (const auto& backing = shown.backingImage()) {
      const Rect bounds = shown.bounds();
      // Placed at its own size, not stretched to the bounds. Without a backing image only the
      // contents show.
      context.drawImage(*backing, Rect{bounds.origin, backing->size()});
    }
    return;
  }
  // Keeps state that the custom drawing changes from reaching the sublayers painted next.
  context.save();
  shown.drawInContext(context);
  context.restore();
}

void Painter::paintBorder(const ui::Layer& shown, ui::GraphicsContext& context) const {
  const double width = shown.borderWidth();
  if (width <= 0 || shown.borderColor().isClear()) return;
  // A stroke is centred on its path, so half the width inwards keeps it within the bounds: width 4
  // on 100x100 strokes a 96x96 rectangle. A corner radius of 10 becomes 8 on that line, which
  // leaves the outer edge at 10.
  const Rect inner = shown.bounds().insetBy(width / 2, width / 2);
  const double radius = std::max(0.0, cornerRadiusOf(shown) - width / 2);
  context.save();
  context.setStrokeColor(shown.borderColor());
  context.setLineWidth(width);
  if (radius > 0) {
    context.strokePath(roundedOutline(shown, inner, radius));
  } else {
    context.strokeRect(inner);
  }
  context.restore();
}

}  // namespace render
