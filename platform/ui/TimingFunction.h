#pragma once
// The pacing of an animation: a cubic Bezier curve from (0, 0) to (1, 1) that maps the fraction
// of time gone to the fraction of change shown. A small value type.

namespace ui {

class TimingFunction {
 public:
  // The named curves.
  static TimingFunction linear() { return {0, 0, 1, 1}; }
  static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
  static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
  static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
  // The curve of implicit animations.
  static TimingFunction defaultCurve() { return {0.25, 0.1, 0.25, 1}; }

  TimingFunction() = default;
  // A curve through the two control points (x1, y1) and (x2, y2); x values are clamped to 0...1.
  TimingFunction(double x1, double y1, double x2, double y2);

  // The fraction of change shown when `fraction` of the time has gone (0...1 in, clamped).
  double evaluate(double fraction) const;

  double x1() const { return x1_; }
  double y1() const { return y1_; }
  double x2() const { return x2_; }
  double y2() const { return y2_; }
  bool isLinear() const { return x1_ == y1_ && x2_ == y2_; }

  bool operator==(const TimingFunction&) const = default;

 private:
  double x1_ = 0;
  double y1_ = 0;
  double x2_ = 1;
  double y2_ = 1;
};

}  // namespace ui
