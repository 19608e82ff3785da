/*
 * Converts colours between RGB components, packed hex, hue/saturation/brightness and text. Inputs
 * are clamped only in hsb(), for saturation and brightness, and in description().
 */
#include "ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

Color Color::rgb255(double r, double g, double b, double a) {
  return {r / 255.0, g / 255.0, b / 255.0, a};
}

Color Color::hex(uint32_t rgb, double alpha) {
  return rgb255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
}

Color Color::hsb(double hue, double saturation, double brightness, double alpha) {
  // Any hue is reduced to its fraction: -0.25 becomes 0.75.
  double h = hue - std::floor(hue);  // hues wrap around the circle
  double s = std::clamp(saturation, 0.0, 1.0), v = std::clamp(brightness, 0.0, 1.0);
  if (s <= 0) return {v, v, v, alpha};
  double sector = h * 6;
  // A tiny negative hue can round up to exactly 1, giving sector 6; the remainder brings it back
  // to 0, red.
  int i = static_cast<int>(std::floor(sector)) % 6;
  double f = sector - std::floor(sector);
  // For hue 0.5 at full saturation and brightness, sector is 3 and f is 0, so p = 0, q = 1 and
  // case 3 yields (0, 1, 1), cyan.
  double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, alpha};
    case 1: return {q, v, p, alpha};
    case 2: return {p, v, t, alpha};
    case 3: return {p, q, v, alpha};
    case 4: return {t, p, v, alpha};
    default: return {v, p, q, alpha};
  }
}

void Color::getHsb(double* hue, double* saturation, double* brightness) const {
  double mx = std::max({red, green, blue}), mn = std::min({red, green, blue});
  double delta = mx - mn;
  double h = 0;
  if (delta > 0) {
    if (mx == red) {
      h = (green - blue) / delta;
      // Hues between magenta and red come out negative here: (1, 0, 0.5) gives -0.5, wrapped to
      // 5.5 and then about 0.917.
      if (h < 0) h += 6;
    } else if (mx == green) {
      h = (blue - red) / delta + 2;
    } else {
      h = (red - green) / delta + 4;
    }
    h /= 6;
  }
  // Null pointers are skipped, so callers can ask for some components only. Greys report hue 0 and
  // saturation 0.
  if (hue) *hue = h;
  if (saturation) *saturation = mx > 0 ? delta / mx : 0;
  if (brightness) *brightness = mx;
}

std::string Color::description() const {
  // Rounds to the nearest step, so 0.5 becomes 127.5 and then 80 in hex. Clamping keeps each
  // component to two digits, and the text within the buffer.
  auto byte = [](double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(red), byte(green), byte(blue),
                byte(alpha));
  return buffer;
}

}  // namespace ui
