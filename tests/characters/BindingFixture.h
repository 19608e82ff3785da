#pragma once
// The program launched on the fake application server, a user signed in with an open local
// store, the games catalogue cached, and helpers to reach into the bind form's screens.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/NSelectGameView.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/Text.h"
#include "characters/form/AddCharacterInputCell.h"
#include "characters/form/CharacterBindFormController.h"
#include "characters/form/GameZoneView.h"
#include "db/Context.h"
#include "db/Record.h"
#include "net/UserManager.h"
#include "signin/SignInFixture.h"
#include "store/StoreSupport.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "widgets/ToastLabel.h"

namespace characters_test {

// The catalogue: "isNew" as a number and as texts, a game in neither group, bind descriptors.
inline base::Json bindingGames() {
  const base::Json realm = {{"param", "gamerealm"}, {"tip", "请选择服务器"}, {"type", "list"}, {"name", "服务器"}};
  const base::Json name = {{"param", "gamename"}, {"tip", "请输入角色名"}, {"type", "text"}, {"name", "角色名"}};
  const base::Json params = {{"commonParams", base::Json::array({realm})},
                             {"bindCharacterParams", base::Json::array({name})}};
  return base::Json::array({
      {{"id", "61"}, {"name", "远古征途"}, {"img", ""}, {"isNew", "0"}, {"gameParams", params}},
      {{"id", "62"}, {"name", "峡谷争锋"}, {"img", ""}, {"isNew", 1}, {"gameParams", params}},
      {{"id", "63"}, {"name", "星海"}, {"img", ""}, {"isNew", "1"}, {"gameParams", params}},
      {{"id", "64"}, {"name", "旧版"}, {"img", ""}, {"isNew", "2"}, {"gameParams", params}},
      {{"id", "65"}, {"name", "无组"}, {"img", ""}},
      {{"id", "3"}, {"name", "三号"}, {"img", ""}, {"isNew", "0"}},
  });
}

class BindingTest : public SignInTest {
 protected:
  static constexpr const char* kUser = "10001";

  void SetUp() override {
    SignInTest::SetUp();
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kUser);
    defaults.setString("MyToken", "tok-10001");
    DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
    store::saveNow([](db::Context& context) {
      for (const char* entity : {"DSuser", "DSCharacters"}) context.deleteAll(entity, db::Predicate::all());
      context.create("DSuser")->set("userId", std::string(kUser));
    });
    ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
    ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "openDatas2.plist",
                                       base::Json{{"gamelist", bindingGames()}}));
    TempData::sharedInstance().isBindingRolesWithBool(false);
  }
  void TearDown() override {
    std::filesystem::remove(base::Folders::documents() / "openDatas2.plist");
    for (const char* name : {"openInfogameid_61_gamerealm", "openInfogameid_62_gamerealm"})
      std::filesystem::remove(base::Folders::documents() / name);
    TempData::sharedInstance().isBindingRolesWithBool(true);
    SignInTest::TearDown();
  }

  // The game's tile in the chooser.
  static GameItemView* tile(CharacterBindFormController& screen, const std::string& gameName) {
    for (const auto& view : screen.nSelectGameView->subviews())
      if (auto* zone = dynamic_cast<GameZoneView*>(view.get()))
        for (const auto& item : zone->tiles())
          if (item->name->text() == gameName) return item.get();
    return nullptr;
  }
  std::vector<GameZoneView*> zones(CharacterBindFormController& screen) {
    std::vector<GameZoneView*> found;
    for (const auto& view : screen.nSelectGameView->subviews())
      if (auto* zone = dynamic_cast<GameZoneView*>(view.get())) found.push_back(zone);
    return found;
  }
  void chooseGame(CharacterBindFormController& screen, const std::string& gameName) {
    GameItemView* item = tile(screen, gameName);
    ASSERT_NE(item, nullptr) << gameName;
    driver_.tap(*item);
    driver_.wait(0.5);
    driver_.finishTransitions();
    screen.m_myTableView->layoutIfNeeded();
  }
  // The text field of the form's typed row.
  static ui::TextField* nameField(CharacterBindFormController& screen) {
    screen.m_myTableView->layoutIfNeeded();
    for (const auto& cell : screen.m_myTableView->visibleCells())
      if (auto* input = dynamic_cast<AddCharacterInputCell*>(cell.get())) return input->inputTextView().get();
    return nullptr;
  }
  // Sets a row's value as the realm picker hands it back.
  static void pickRealm(CharacterBindFormController& screen, const std::string& realm) {
    screen.selectOneRealmWithName(realm, "1");
  }
  // Types the text as the input method commits it, at the end of the field.
  static void typeText(ui::TextField& field, const std::string& text) {
    field.becomeFirstResponder();
    field.setSelectedRange({base::utf16Length(field.text()), 0});
    field.insertText(text);
  }
  // Advances the clock in small steps until the condition holds (answers arrive meanwhile).
  bool settle(const std::function<bool()>& condition) {
    return waitFor([&] {
      driver_.wait(0.05);
      return condition();
    });
  }
  std::string toast(BaseViewController& screen) {
    return screen.showLabel() && screen.showLabel()->superview() ? screen.showLabel()->text() : "";
  }
  static ui::AlertView* alert() { return ui::AlertView::visibleAlert(); }
};

}  // namespace characters_test
