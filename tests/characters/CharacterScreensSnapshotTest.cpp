// Pictures of the characters' screens for looking at (ZORVI_KEEP_TEST_HOME keeps them): the
// binding screen with its game chooser and with a filled form, the add screen, the switch menu
// and the chooser pop-up.

#include "characters/BindingFixture.h"
#include "characters/binding/AddCharacterViewController.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "render/Snapshot.h"
#include "ui/Layer.h"
#include "characters/views/CharacterView.h"
#include "characters/views/SelectCharacterMenu.h"

namespace character_screens_snapshot_test {

namespace {

using base::Json;

// The pictures are not compared with stored ones: a test here fails when a picture can't be
// written or comes out at 1000 bytes or less, so a wrong layout has to be noticed by eye.
class CharacterScreensSnapshotTest : public characters_test::BindingTest {
 protected:
  void shoot(const std::string& name) {
    driver_.wait(1);
    app_->window->layoutIfNeeded();
    const auto path = test::temporaryHome() / "snapshots" / (name + ".png");
    // A failed write leaves only this helper, and the calling test goes on to its next picture. It
    // also skips the size check, where file_size would throw for a file that doesn't exist.
    ASSERT_TRUE(render::writePng(*app_->window->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
};

TEST_F(CharacterScreensSnapshotTest, BindingAddingAndTheMenus) {
  auto binding = open<BangdingRolesViewController>();
  base::drainAllLoops();
  shoot("binding_chooser");
  chooseGame(*binding, "远古征途");
  pickRealm(*binding, "北风峡谷");
  type(*nameField(*binding), "北风之刃");
  // Ends the editing of the name first, so the form is not pictured in the middle of typing.
  nameField(*binding)->resignFirstResponder();
  shoot("binding_form");

  auto adding = std::make_shared<AddCharacterViewController>();
  adding->setGameId("61");
  adding->setRealm("艾欧尼亚");
  adding->setCharacterName("晨风剑客");
  stack()->pushViewController(adding, false);
  driver_.finishTransitions();
  base::drainAllLoops();
  shoot("adding_form");

  // Stored only after both forms are pictured, so these two characters of kUser can't show up in
  // the earlier pictures.
  store::saveNow([](db::Context& context) {
    auto add = [&](const char* id, const char* game, const char* name, const char* realm, const char* sort) {
      auto record = context.create("DSCharacters");
      const Json fields{{"userid", kUser}, {"charactersId", id}, {"gameid", game}, {"name", name},
                        {"realm", realm},  {"sort", sort},      {"value1", "战力 980"}};
      // Every value has to be a JSON string, hence "1" and not 1 for sort: get<std::string>()
      // throws on a number.
      for (const auto& [key, value] : fields.items()) record->set(key, value.get<std::string>());
    };
    add("c1", "61", "北风之刃", "北风峡谷", "1");
    add("c2", "62", "峡谷新星", "华东一区", "2");
  });
  adding->showSelectCharacterView();
  shoot("switch_menu");
  // Put away before the chooser opens, to keep the menu out of the last picture.
  adding->characterV()->hiddenSelf();
  adding->showSelectCharacterViewForFullScreen();
  shoot("character_chooser");
}

}  // namespace

}  // namespace character_screens_snapshot_test
