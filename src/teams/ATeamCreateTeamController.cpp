/*
 * Adds the titled bar after the base page has loaded its view.
 */
#include "teams/ATeamCreateTeamController.h"

void ATeamCreateTeamController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
}
