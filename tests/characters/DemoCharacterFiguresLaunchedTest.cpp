// The demo users' own characters in the program launched on the stand-ins: the rows that list
// them show, beside the realm, the figure the character's records give, and on a user's page the
// combat power under its caption, the same combat power the character's details read; signed in
// through the screens, the characters the program keeps carry those figures too.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "characters/CharacterListCell.h"
#include "characters/CharacterListController.h"
#include "characters/views/MyCharacterCell.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace demo_character_figures_launched_test {

namespace {

using test::LaunchedApp;

// 晨风's characters: one of each game.
const std::map<std::string, std::string> kRealmOf = {{"晨风剑客", "艾欧尼亚"}, {"晨风追光", "华东一区"}};

// The realm, one blank and a figure: not the realm alone with a trailing blank.
void expectRealmAndFigure(const std::string& name, const std::string& shown) {
  SCOPED_TRACE(name);
  const std::string realm = kRealmOf.at(name);
  ASSERT_EQ(shown.rfind(realm + " ", 0), 0u) << shown;
  EXPECT_GT(shown.size(), realm.size() + 1) << "the row shows the realm and a trailing blank";
  EXPECT_NE(shown.back(), ' ') << shown;
}

// The combat power the details of a League of Legends character read ("502").
std::string detailsCombatPower(LaunchedApp& app, const std::string& name, const std::string& realm) {
  const auto reply = app.other().call("502", {{"characterName", name}, {"realm", realm}});
  if (!reply.ok) return "(no details: " + reply.error.dump() + ")";
  return GameCommon::fieldText(reply.entity.value("characterBase", base::Json::object()), "total");
}

}  // namespace

TEST(DemoCharacterFiguresLaunchedTest, TheListAndHisPageShowEachCharactersFigures) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());

  // "游戏角色", from the character menu's "管理角色".
  ASSERT_TRUE(app.selectTab(2));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("管理角色"));
  auto* list = app.frontmostAs<CharacterListController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return test::visibleViewsOfKind<CharacterListCell>(app).size() == 2; }));
  for (CharacterListCell* row : test::visibleViewsOfKind<CharacterListCell>(app))
    expectRealmAndFigure(row->nameLabel->text(), row->realmLabel->text());

  // His own page, from his row in his tab.
  while (app.frontmostAs<CharacterListController>() != nullptr && app.pressEscape()) {
  }
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText(app.user().name));
  ASSERT_NE(app.frontmostAs<NewUserInfoController>(), nullptr);
  std::map<std::string, MyCharacterCell*> rows;
  for (int turn = 0; turn < 8 && rows.size() < kRealmOf.size(); ++turn) {
    app.window().layoutIfNeeded();
    for (MyCharacterCell* each : test::visibleViewsOfKind<MyCharacterCell>(app))
      if (kRealmOf.count(each->nameLabel->text())) rows[each->nameLabel->text()] = each;
    if (rows.size() < kRealmOf.size()) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  ASSERT_EQ(rows.size(), kRealmOf.size()) << "his page lists not all of his characters";
  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    expectRealmAndFigure(name, row->realmLabel->text());
    EXPECT_EQ(row->pveTitle->text(), "战斗力");
    EXPECT_FALSE(row->pveLabel->text().empty()) << "the row shows no combat power";
  }
  EXPECT_EQ(rows.at("晨风追光")->pveLabel->text(), detailsCombatPower(app, "晨风追光", "华东一区"))
      << "the page and the character's details disagree on its combat power";
}

TEST(DemoCharacterFiguresLaunchedTest, TheCharactersKeptAtSignInCarryTheirFigures) {
  LaunchedApp::Options options;
  options.signedIn = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.signInThroughTheScreens());
  const base::Json kept = DataStoreManager::queryCharacters(app.user().userId);
  ASSERT_EQ(kept.size(), kRealmOf.size());
  for (const base::Json& character : kept) {
    const std::string name = GameCommon::fieldText(character, "name");
    SCOPED_TRACE(name);
    for (const char* key : {"value1", "value2", "value3"})
      EXPECT_FALSE(GameCommon::fieldText(character, key).empty()) << key << " is empty";
  }
}

}  // namespace demo_character_figures_launched_test
