#pragma once
// The signed-in user 10001 of the user-page fixture, with helpers for his own screens: his
// record in the local store, screens pushed on the window's stack, the table's cells, the
// toast and the alert on screen.

#include <memory>
#include <string>

#include "UserPageFixture.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "net/UserManager.h"
#include "sdk/Analytics.h"
#include "ui/TableView.h"
#include "widgets/ToastLabel.h"

class OwnProfileTest : public UserPageTest {
 protected:
  void SetUp() override {
    UserPageTest::SetUp();
    sdk::Analytics::shared().clear();
  }
  void TearDown() override {
    if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    sdk::Analytics::shared().clear();
    UserManager::singleton().clearCache();
    Custom_tabbar::resetForTesting();
    UserPageTest::TearDown();
  }

  // Stores the user record in the local store and waits for the store.
  void storeMe(Json user) {
    user["userid"] = kMe;
    bool saved = false;
    UserManager::singleton().saveUserInfoToDb(user, "", [&saved](bool, std::string) { saved = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  }

  template <typename Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen = std::make_shared<Screen>()) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    return screen;
  }

  template <typename Cell>
  std::shared_ptr<Cell> cellAt(ui::TableView& table, int64_t section, int64_t row) {
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<Cell>(table.cellForRow(ui::IndexPath{section, row}));
  }

  static std::string toastOf(const BaseViewController& screen) {
    return screen.showLabel() ? screen.showLabel()->text() : "";
  }

  static bool sawEvent(const std::string& name) {
    for (const auto& record : sdk::Analytics::shared().records())
      if (record.kind == sdk::Analytics::Kind::Event && record.name == name) return true;
    return false;
  }
};
