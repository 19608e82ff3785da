/*
 * Puts the screen's title in its top bar as soon as the base class has finished loading.
 */
#include "judging/LookCurrentController.h"

void LookCurrentController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
}
