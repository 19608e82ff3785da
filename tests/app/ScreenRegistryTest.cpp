#include "app/ScreenRegistry.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/LeastScreenController.h"
#include "messages/MessageScreens.h"

namespace screen_registry_test {

namespace {

// Names no part of the app registers; each case removes what it registered.
constexpr const char* kFirst = "ScreenRegistryTestFirst";
constexpr const char* kSecond = "ScreenRegistryTestSecond";

class ScreenRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ScreenRegistry::unregisterScreen(kFirst);
    ScreenRegistry::unregisterScreen(kSecond);
  }

  // A maker that records what it was given and makes a screen titled with the given "title".
  ScreenRegistry::Maker recording(std::vector<base::Json>& given) {
    return [&given](const base::Json& config) -> std::shared_ptr<ui::ViewController> {
      given.push_back(config);
      auto screen = std::make_shared<LeastScreenController>();
      screen->setTitle(config.is_object() && config.contains("title") ? config["title"].get<std::string>() : "");
      return screen;
    };
  }
};

}  // namespace

TEST_F(ScreenRegistryTest, AScreenIsMadeByItsNameFromWhatTheOpenerHandsIt) {
  std::vector<base::Json> given;
  ScreenRegistry::registerScreen(kFirst, recording(given));
  ASSERT_TRUE(ScreenRegistry::isRegistered(kFirst));

  auto screen = ScreenRegistry::make(kFirst, base::Json{{"title", "一"}, {"userId", "1001"}});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title(), "一");
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0], (base::Json{{"title", "一"}, {"userId", "1001"}}));
  // Each opening makes a screen of its own.
  EXPECT_NE(ScreenRegistry::make(kFirst, base::Json{{"title", "一"}}), screen);
  // Without a configuration the maker is handed null.
  ScreenRegistry::make(kFirst);
  EXPECT_TRUE(given.back().is_null());
}

TEST_F(ScreenRegistryTest, ANameWithoutAMakerOrWhoseMakerMakesNoneGivesNoScreen) {
  struct Case {
    const char* what;
    bool registered;
    ScreenRegistry::Maker maker;
  };
  const std::vector<Case> cases = {
      {"never registered", false, nullptr},
      {"registered without a maker", true, nullptr},
      {"a maker that knows no screen for it", true,
       [](const base::Json&) -> std::shared_ptr<ui::ViewController> { return nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.registered) ScreenRegistry::registerScreen(kFirst, c.maker);
    EXPECT_EQ(ScreenRegistry::isRegistered(kFirst), static_cast<bool>(c.maker));
    EXPECT_EQ(ScreenRegistry::make(kFirst, base::Json{{"title", "一"}}), nullptr);
    ScreenRegistry::unregisterScreen(kFirst);
  }
}

TEST_F(ScreenRegistryTest, ALaterRegistrationReplacesAndUnregisteringRemovesOnlyThatName) {
  std::vector<base::Json> first;
  std::vector<base::Json> second;
  ScreenRegistry::registerScreen(kFirst, recording(first));
  ScreenRegistry::registerScreen(kSecond, recording(first));
  ScreenRegistry::registerScreen(kFirst, recording(second));

  ScreenRegistry::make(kFirst, base::Json{{"title", "一"}});
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.size(), 1u);

  ScreenRegistry::unregisterScreen(kFirst);
  EXPECT_FALSE(ScreenRegistry::isRegistered(kFirst));
  EXPECT_EQ(ScreenRegistry::make(kFirst), nullptr);
  EXPECT_NE(ScreenRegistry::make(kSecond), nullptr);
}

TEST_F(ScreenRegistryTest, AMakerMayItselfOpenAScreenByName) {
  std::vector<base::Json> given;
  ScreenRegistry::registerScreen(kSecond, recording(given));
  // A screen that shows another inside it makes that one while it is being made.
  ScreenRegistry::registerScreen(kFirst, [](const base::Json& config) {
    return ScreenRegistry::make(kSecond, config);
  });
  auto screen = ScreenRegistry::make(kFirst, base::Json{{"title", "二"}});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title(), "二");
  EXPECT_EQ(given.size(), 1u);
}

TEST_F(ScreenRegistryTest, AScreenHandsBackThroughTheRepliesItsOpenerGave) {
  // The maker keeps the replies for the screen, which calls one when the user has chosen.
  ScreenRegistry::Replies kept;
  ScreenRegistry::registerScreen(kFirst, [&kept](const base::Json&, const ScreenRegistry::Replies& replies) {
    kept = replies;
    return std::make_shared<LeastScreenController>();
  });
  std::vector<base::Json> chosen;
  auto screen = ScreenRegistry::make(kFirst, nullptr,
                                     {{"didChoose", [&chosen](const base::Json& value) { chosen.push_back(value); }}});
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(ScreenRegistry::reply(kept, "didChoose", base::Json{{"userId", "10002"}}));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], (base::Json{{"userId", "10002"}}));
  // A reply the opener did not ask for goes nowhere.
  EXPECT_FALSE(ScreenRegistry::reply(kept, "didCancel"));
  // A maker of the configuration alone is handed no replies and still makes its screen.
  std::vector<base::Json> given;
  ScreenRegistry::registerScreen(kSecond, recording(given));
  EXPECT_NE(ScreenRegistry::make(kSecond, nullptr, {{"didChoose", [](const base::Json&) {}}}), nullptr);
  EXPECT_EQ(given.size(), 1u);
}

TEST_F(ScreenRegistryTest, TheConversationRowsOpenTheRegisteredScreensFirst) {
  std::vector<base::Json> given;
  ScreenRegistry::registerScreen(kFirst, recording(given));
  // The router of the messages tab hands the name and the row's settings to the registry.
  auto screen = MessageScreens::make(kFirst, base::Json{{"title", "一"}});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title(), "一");
  ASSERT_EQ(given.size(), 1u);
  // What the router registers is the registry's, and it goes with it.
  MessageScreens::unregisterScreen(kFirst);
  EXPECT_FALSE(ScreenRegistry::isRegistered(kFirst));
  MessageScreens::registerScreen(kSecond, recording(given));
  EXPECT_TRUE(ScreenRegistry::isRegistered(kSecond));
  // A name registered nowhere still opens a least screen named after it.
  auto least = MessageScreens::make(kFirst);
  ASSERT_NE(least, nullptr);
  EXPECT_EQ(least->title(), kFirst);
}

}  // namespace screen_registry_test
