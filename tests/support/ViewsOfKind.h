#pragma once
// The views of one class in a view tree, for tests that read what a screen holds.

#include <vector>

#include "ui/View.h"

namespace test {

// Every view of the kind at or under `view`, back to front as the tree lists them (seen or not:
// LaunchedApp::isVisible tells which a person sees).
template <typename Kind>
void collect(ui::View& view, std::vector<Kind*>& found) {
  if (auto* kind = dynamic_cast<Kind*>(&view)) found.push_back(kind);
  for (const auto& sub : view.subviews()) collect(*sub, found);
}

// The first view of the kind at or under `view`, in the same order; nullptr when there is none.
template <typename Kind>
Kind* firstIn(ui::View& view) {
  if (auto* kind = dynamic_cast<Kind*>(&view)) return kind;
  for (const auto& sub : view.subviews()) {
    if (auto* found = firstIn<Kind>(*sub)) return found;
  }
  return nullptr;
}

}  // namespace test
