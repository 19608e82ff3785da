// Pictures of the characters list, the hero-list screen, the bound-elsewhere screen and the tag
// help, for looking at: written under ZORVI_SNAPSHOT_DIR when it is set, else into the test home.

#include <cstdlib>
#include <filesystem>

#include "characters/BindingFixture.h"
#include "characters/CharacterDetailsViewController.h"
#include "characters/CharacterHelperController.h"
#include "characters/CharacterListController.h"
#include "characters/binding/BinRoleViewController.h"
#include "render/Snapshot.h"
#include "ui/Layer.h"

namespace character_details_snapshot_test {

namespace {

using base::Json;

// Every picture is made in two steps: push() puts a screen on the stack and lets its pending work
// run, then shoot() renders the whole window. The screens pile up on one stack during the test, so
// each picture is taken of the topmost one.
class CharacterDetailsSnapshotTest : public characters_test::BindingTest {
 protected:
  // Waits and lays out first, so that the picture shows final frames. The ASSERT leaves this
  // helper alone: after a failed write the test body goes on to the next screen.
  void shoot(const std::string& name) {
    driver_.wait(1);
    app_->window->layoutIfNeeded();
    const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR");
    // A variable that is set but empty counts as unset; the null test has to come before the
    // dereference, since getenv returns null for an unknown name.
    const auto path = (folder && *folder ? std::filesystem::path(folder) : test::temporaryHome() / "snapshots") / (name + ".png");
    ASSERT_TRUE(render::writePng(*app_->window->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
  // Pushes without animation and then drains the loops, so work the screen has queued by then is
  // done before the caller goes on.
  void push(const std::shared_ptr<ui::ViewController>& screen) {
    stack()->pushViewController(screen, false);
    driver_.finishTransitions();
    base::drainAllLoops();
  }
};

TEST_F(CharacterDetailsSnapshotTest, TheListTheRankingsTheBoundElsewhereAndTheHelp) {
  // The usership id is derived from the id, so "c1" carries "gc1".
  auto character = [](const char* id, const char* game, const char* name, const char* auth, const char* failed, const char* sort) {
    return Json{{"id", id}, {"gameid", game}, {"name", name}, {"realm", "艾欧尼亚"}, {"img", ""}, {"auth", auth},
                {"failedmsg", failed}, {"value1", "战力 3200"}, {"sort", sort}, {"gameUsershipId", std::string("g") + id}};
  };
  server_.answer("202", Answer::entity(Json::array({character("c1", "1", "晨风剑客", "1", "", "1"),
                                                    character("c2", "2", "晨风追光", "0", "", "2"),
                                                    character("c3", "4", "北风", "1", "404", "3")})));
  open<BaseViewController>();
  push(std::make_shared<CharacterListController>());
  shoot("character_list");

  const Json rows = Json::array({{{"key", "pvp"}, {"img", ""}, {"value1", "PVP战斗力"}, {"value2", "竞技场与战场的综合实力"}},
                                 {{"key", "pve"}, {"img", ""}, {"value1", "PVE战斗力"},
                                  {"value2", "副本与团队首领的综合实力，按最近四周的通关记录计算"}},
                                 {{"key", "level"}, {"img", ""}, {"value1", "装备等级"}, {"value2", "平均物品等级"}}});
  const Json entry = {{"value", "3200"}, {"rank", "12"}, {"compare", 1}};
  // The ranking's outer keys match the tab keys. List 1 has pvp and pve, list 2 has pvp alone and
  // list 3 is absent, so the pages mix filled rows with rows that have no entry; "level" has none
  // in either list.
  server_.answer("224", Answer::entity(Json{
                            {"headMap", {{"name", "晨风剑客"}, {"value1", "晨风之誓"}, {"value2", "70级"}, {"value3", "艾欧尼亚"}, {"auth", true}}},
                            {"bodyList", rows},
                            {"ranking", {{"1", {{"pvp", entry}, {"pve", entry}}}, {"2", {{"pvp", entry}}}, {"rankingtime", ""}}},
                            {"tabList", Json::array({{{"name", "好友排名"}, {"key", 1}}, {{"name", "本服排名"}, {"key", 2}},
                                                     {{"name", "全国排名"}, {"key", 3}}})}}));
  auto details = std::make_shared<CharacterDetailsViewController>();
  details->characterId = "c1";
  details->gameId = "1";
  details->myViewType = 1;
  push(details);
  // The update button becoming enabled is the sign that the details have arrived; a picture taken
  // earlier could show an unfilled panel.
  ASSERT_TRUE(settle([&] { return details->m_charaDetailsView->reloadingBtn->isEnabled(); }));
  shoot("hero_list");
  // Scrolls the panel 200 points down for a second picture of what lies lower on the same screen.
  details->m_charaDetailsView->setContentOffset({0, 200});
  shoot("hero_list_scrolled");

  auto role = std::make_shared<BinRoleViewController>();
  role->type = "2";
  role->gameId = "1";
  role->dataDic = Json{{"rank", "2"}, {"charactername", "刀锋"}, {"nickname", "夜雨"}, {"gender", "1"}, {"value", "3200"},
                       {"characterid", "c5"}, {"realm", "艾欧尼亚"}};
  push(role);
  shoot("bound_elsewhere");

  push(std::make_shared<CharacterHelperController>());
  shoot("tag_help");
}

}  // namespace

}  // namespace character_details_snapshot_test
