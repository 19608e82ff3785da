#pragma once
// Arithmetic on animatable layer values: interpolation, sums and differences, and the parts of
// an affine transform (for "transform.rotation.z" and friends). Internal to platform/ui.

#include "ui/Layer.h"

namespace ui {

// a + (b - a) * t per component. Values of different kinds (or unset ones) switch at t = 0.5
// (t >= 1 gives b, t <= 0 gives a). Transforms interpolate their translation, scale, shear and
// rotation (by the shorter way round).
LayerValue interpolateLayerValues(const LayerValue& a, const LayerValue& b, double t);
// Per component; transforms concatenate (a then b). Mismatched kinds give a.
LayerValue addLayerValues(const LayerValue& a, const LayerValue& b);
// a - b per component; for transforms, a undone by b's inverse. Mismatched kinds give a.
LayerValue subtractLayerValues(const LayerValue& a, const LayerValue& b);

// A transform as translation, then rotation, then shear and scale: x' = R (S x) + t where
// S = [sx k; 0 sy] and R turns by `rotation` radians.
struct TransformParts {
  double translationX = 0;
  double translationY = 0;
  double scaleX = 1;
  double scaleY = 1;
  double shear = 0;
  double rotation = 0;
};
TransformParts decomposeTransform(const AffineTransform& transform);
AffineTransform composeTransform(const TransformParts& parts);

}  // namespace ui
