/*
 * A plain colour value with factories for common notations and named colours, compared and copied
 * by its four components.
 */
#pragma once
// Colours as values: RGBA components from 0 to 1 (device RGB), with the usual constructors.

#include <cstdint>
#include <string>

namespace ui {

// A default-constructed colour is fully transparent black, the same as clear(). Components aren't
// clamped on construction, so values outside 0 to 1 are kept as given.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;

  static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  // Components from 0 to 255.
  static Color rgb255(double r, double g, double b, double a = 1);
  static Color white(double white, double alpha = 1) { return {white, white, white, alpha}; }
  static Color hsb(double hue, double saturation, double brightness, double alpha = 1);
  // 0xRRGGBB.
  static Color hex(uint32_t rgb, double alpha = 1);

  static Color clear() { return {0, 0, 0, 0}; }
  static Color black() { return white(0); }
  static Color whiteColor() { return white(1); }
  static Color gray() { return white(0.5); }
  static Color lightGray() { return white(2.0 / 3.0); }
  static Color darkGray() { return white(1.0 / 3.0); }
  static Color redColor() { return {1, 0, 0, 1}; }
  static Color greenColor() { return {0, 1, 0, 1}; }
  static Color blueColor() { return {0, 0, 1, 1}; }
  static Color yellowColor() { return {1, 1, 0, 1}; }
  static Color orangeColor() { return {1, 0.5, 0, 1}; }

  // Replaces the alpha instead of multiplying it: a half-transparent colour given 0.5 stays at
  // 0.5.
  Color withAlpha(double a) const { return {red, green, blue, a}; }
  void getHsb(double* hue, double* saturation, double* brightness) const;
  // "#RRGGBBAA" for diagnostics and tests.
  std::string description() const;
  // Looks at alpha alone, so a transparent white is clear too, though it doesn't equal clear().
  bool isClear() const { return alpha <= 0; }

  // Exact comparison of doubles: colours reached by different arithmetic may differ in the last
  // bits.
  bool operator==(const Color&) const = default;
};

}  // namespace ui
