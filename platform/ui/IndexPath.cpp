/*
 * Formats an index path, section first: section 2, row 5 gives "[2, 5]".
 */
#include "ui/IndexPath.h"

namespace ui {

std::string IndexPath::description() const {
  return "[" + std::to_string(section) + ", " + std::to_string(row) + "]";
}

}  // namespace ui
