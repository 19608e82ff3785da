#pragma once
// Small value types shared by paths, graphics contexts and images: blend modes, line caps and
// joins, and the corners of a rounded rectangle.

#include <cstdint>

namespace ui {

// How drawn pixels combine with those already there. The first group blends colours; the
// second group are the Porter-Duff compositing operators.
enum class BlendMode {
  Normal,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  SoftLight,
  HardLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
  Clear,
  Copy,
  SourceIn,
  SourceOut,
  SourceAtop,
  DestinationOver,
  DestinationIn,
  DestinationOut,
  DestinationAtop,
  Xor,
  PlusLighter,
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// Corners of a rectangle, combinable as a bit set.
enum RectCorner : uint32_t {
  RectCornerTopLeft = 1,
  RectCornerTopRight = 2,
  RectCornerBottomLeft = 4,
  RectCornerBottomRight = 8,
  RectCornerAll = 15,
};

}  // namespace ui
