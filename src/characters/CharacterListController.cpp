#include "characters/CharacterListController.h"

void CharacterListController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("", true);
}
