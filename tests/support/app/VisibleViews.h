#pragma once
// The views of one kind a person sees in the launched program, front to back as the tree lists
// them: every window's view of that class that LaunchedApp::isVisible counts as seen.

#include <functional>
#include <vector>

#include "support/app/LaunchedApp.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace test {

template <typename View>
std::vector<View*> visibleViewsOfKind(LaunchedApp& app) {
  std::vector<View*> found;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* each = dynamic_cast<View*>(&view); each != nullptr && LaunchedApp::isVisible(*each)) found.push_back(each);
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  walk(app.window());
  return found;
}

}  // namespace test
