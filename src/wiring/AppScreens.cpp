#include "wiring/AppScreens.h"

#include <memory>

#include "app/screen/IntroduceViewController.h"
#include "app/ScreenRegistry.h"

void AppScreens::registerAll() {
  // The introduction with its sign-in and registration buttons; it takes no settings.
  ScreenRegistry::registerScreen("IntroduceViewController", [](const base::Json&) {
    return std::make_shared<IntroduceViewController>();
  });
}
