/*
 * Adds a top bar whose text comes from the virtual leastTitle(), so an override decides it.
 */
#include "app/screen/LeastScreenController.h"

void LeastScreenController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(leastTitle(), true);
}
