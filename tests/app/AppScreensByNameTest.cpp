// The screens of the base room made by name, as the services below it open them: each name makes
// a screen of its class, and a new one at each opening.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/IntroduceViewController.h"
#include "app/ScreenRegistry.h"

namespace app_screens_by_name_test {

TEST(AppScreensByName, EachNameMakesItsScreenAtEveryOpening) {
  struct Case {
    const char* name;
    base::Json config;
    std::function<bool(ui::ViewController*)> isItsClass;
  };
  const std::vector<Case> cases = {
      // The expired session's return to the introduction hands it nothing.
      {"IntroduceViewController", nullptr,
       [](ui::ViewController* screen) { return dynamic_cast<IntroduceViewController*>(screen) != nullptr; }},
  };
  for (const auto& c : cases) {
    const auto screen = ScreenRegistry::make(c.name, c.config);
    ASSERT_NE(screen, nullptr) << c.name;
    EXPECT_TRUE(c.isItsClass(screen.get())) << c.name;
    EXPECT_NE(ScreenRegistry::make(c.name, c.config), screen) << c.name << " is made anew";
  }
}

}  // namespace app_screens_by_name_test
