#include "characters/ViewController.h"

void ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Opened for one character (not as the tab) it leads back.
  setTopViewWithTitle(kTitle, !characterName_.empty());
}
