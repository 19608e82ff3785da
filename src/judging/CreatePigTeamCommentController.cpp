/*
 * Returns from the roast composer by searching a copy of the navigation stack from its top screen
 * down, so the nearest of several gag walls wins.
 */
#include "judging/CreatePigTeamCommentController.h"

#include "boards/gagwall/ZVGagWallController.h"
#include "ui/NavigationController.h"

void CreatePigTeamCommentController::tucaoSuccess() {
  auto* navigation = navigationController();
  if (!navigation) return;
  const auto stack = navigation->viewControllers();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (dynamic_cast<ZVGagWallController*>(it->get())) {
      navigation->popToViewController(it->get(), true);
      return;
    }
  }
}
