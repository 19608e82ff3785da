#pragma once
// Where a rich text is laid out: a size, a row limit and, optionally, a rule that places the
// lines. Copying a container copies its rule, so a layout keeps the rule it was made with even
// when the caller changes its own afterwards.

#include <memory>

#include "ui/Geometry.h"

namespace ui {

// Places the lines of a laid-out text and knows the height of a text of n lines.
class TextLinePositionModifier {
 public:
  virtual ~TextLinePositionModifier() = default;
  virtual std::unique_ptr<TextLinePositionModifier> copy() const = 0;
  // The baseline of a row (0 for the first), from the top of the text.
  virtual double baselineForRow(int row) const = 0;
  virtual double heightForLineCount(int count) const = 0;
};

class TextContainer {
 public:
  TextContainer() = default;
  explicit TextContainer(Size size, int maximumNumberOfRows = 0) : size_(size), maximumNumberOfRows_(maximumNumberOfRows) {}
  TextContainer(const TextContainer& other);
  TextContainer& operator=(const TextContainer& other);
  TextContainer(TextContainer&&) noexcept = default;
  TextContainer& operator=(TextContainer&&) noexcept = default;

  // A width or height of 0 or less sets no limit.
  Size size() const { return size_; }
  void setSize(Size size) { size_ = size; }
  // 0: no limit.
  int maximumNumberOfRows() const { return maximumNumberOfRows_; }
  void setMaximumNumberOfRows(int rows) { maximumNumberOfRows_ = rows; }
  const TextLinePositionModifier* linePositionModifier() const { return modifier_.get(); }
  void setLinePositionModifier(const TextLinePositionModifier* modifier);

 private:
  Size size_;
  int maximumNumberOfRows_ = 0;
  std::unique_ptr<TextLinePositionModifier> modifier_;
};

}  // namespace ui
