/*
 * Gives each test a window with an empty navigation stack, plus builders for server JSON, writers
 * to the user's store and readers of the label tree. SetUp clears the store and scripts the
 * server's answers before any screen exists. A test then stores preferences or messages, pushes a
 * screen and reads its texts. The store manager and the user defaults are shared by the whole
 * process, so TearDown lets go of the screens first and then wipes what they may have written, or
 * the next test would start with it.
 */
#pragma once
// The team-push screens in a window on a navigation stack, on the fake application server and
// the user's store: stored preferences and recommendations, the screens' rows and taps.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../TeamsFixture.h"
#include "app/GameCommon.h"
#include "render/Snapshot.h"
#include "teams/PreferencesMsgManager.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace teams_fixture {

class TeamPushScreenTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    clearStore();
    // The categories and tags the form asks for, and an empty list of preferences.
    server_.answer("276", Answer::entity(Json::array()));
    // constId 3 with 排位 is also the category in serverPreference and helperMessage, so a stored
    // preference points at one the form offers.
    server_.answer("277", Answer::entity(Json::array({{{"constId", "3"}, {"value", "排位"}},
                                                      {{"constId", "4"}, {"value", "娱乐"}}})));
    server_.answer("278", Answer::entity(Json::array({{{"value", "上分"}}, {{"value", "语音"}},
                                                      {{"value", "开黑"}}, {{"value", "稳健"}}})));
    window_ = std::make_shared<ui::Window>();
    root_ = std::make_shared<ui::ViewController>();
    navigation_ = std::make_shared<ui::NavigationController>(root_);
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }

  void TearDown() override {
    // Toasts under way keep their views alive until they are up.
    driver_.wait(2);
    // Asks again after each dismissal, because another alert may be showing once the first is
    // gone.
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    navigation_.reset();
    root_.reset();
    window_.reset();
    // Runs what the screens left queued before the store is cleared, so that a late write cannot
    // land in the emptied store.
    base::drainAllLoops();
    clearStore();
    auto& defaults = base::UserDefaults::standard();
    // A copy, so removing keys from the defaults inside the loop does not disturb the iteration.
    // For example, "9_2", kept for preference 9 of game 2, goes by the digit-and-underscore test.
    const Json all = defaults.dictionaryRepresentation();
    for (const auto& [key, value] : all.items()) {
      // The open states of the preferences ("<id>_<game>").
      if (key.find('_') != std::string::npos && !key.empty() && std::isdigit(static_cast<unsigned char>(key[0])))
        defaults.removeObjectForKey(key);
      // With id and game both empty the key is the bare underscore, which the digit test above
      // does not catch.
      if (key == "_") defaults.removeObjectForKey(key);
      // The categories and tags the form had cached.
      if (key.find("TeamType") != std::string::npos || key.find("TeamLable") != std::string::npos)
        defaults.removeObjectForKey(key);
    }
    TeamsTest::TearDown();
  }

  static PreferencesMsgManager& manager() { return PreferencesMsgManager::singleton(); }

  // The three clearings are chained, each begun from the callback of the one before, and only the
  // last sets the flag. The callbacks hold the local flag by reference, so the function waits for
  // it before returning. Their success values are not looked at.
  static void clearStore() {
    bool done = false;
    manager().clearferenceInfo([&](bool, const std::string&) {
      manager().clearPreferenceMsg([&](bool, const std::string&) {
        DataStoreManager::saveDSCharacters2(Json::array(), kMe, [&](bool, std::string) { done = true; });
      });
    });
    ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  }

  // A preference as the server sends it.
  static Json serverPreference(const std::string& id, const std::string& gameId = "2",
                               const std::string& isOpen = "1", const std::string& characterId = "c2") {
    // Numbers travel as strings here. typeId and type.constId name the same category and have to
    // change together, while the game and the character sit inside createTeamUser.
    return Json{{"preferenceId", id},
                {"desc", "上分 "},
                {"isOpen", isOpen},
                {"from", "8"},
                {"to", "22"},
                {"forGirls", "2"},
                {"powerable", "0"},
                {"typeId", "3"},
                {"type", {{"constId", "3"}, {"value", "排位"}, {"mask", "5"}, {"type", "1"}}},
                {"createTeamUser",
                 {{"gameid", gameId}, {"characterId", characterId}, {"characterName", "夜雨星辰"},
                  {"realm", "华东一区"}}}};
  }
  static void storePreferences(const Json& list) {
    bool done = false;
    manager().savePreferencesArray(list, [&](bool, const std::string&) { done = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  }

  // A team-helper message as the chat server delivers it; later createDates list first.
  static Json helperMessage(const std::string& msgId, const std::string& preferenceId,
                            const std::string& roomId, const std::string& gameId = "2",
                            Json room = Json::object()) {
    // The id is woven into several fields: "12" gives createDate "1781488012000" and userid
    // "200012". Two-digit ids keep the dates equally long and in the order of the ids.
    Json info = {{"roomId", roomId},
                 {"gameid", gameId},
                 {"groupId", "g" + roomId},
                 {"preferenceId", preferenceId},
                 {"memberCount", "2"},
                 {"maxVol", "5"},
                 {"description", "来打排位" + msgId},
                 {"createDate", "17814880" + msgId + "000"},
                 {"type", {{"value", "排位"}, {"constId", "3"}}},
                 {"realm", "艾欧尼亚"},
                 {"createTeamUser", {{"nickname", "团长"}, {"userid", "2000" + msgId}, {"img", ""}}}};
    // Applied last and before the payload is dumped, so a test can replace a default or add a
    // field. A nested object such as type is replaced whole, not merged.
    for (const auto& [key, value] : room.items()) info[key] = value;
    return Json{{"msgId", msgId},   {"msgType", "teamHelper"}, {"sender", "sys00000100"},
                {"toId", kMe},      {"msg", "为您找到新队伍"},  {"time", "1781488800"},
                {"payload", Json{{"type", "teamRecommend"}, {"roomInfo", info}}.dump()}};
  }
  // No callback is passed, so there is no completion to wait for; the loops are drained instead.
  static void storeMessage(const Json& message) {
    DataStoreManager::savePreferenceMsg(message, nullptr);
    base::drainAllLoops();
  }
  // `count` recommendations "10".."10+count-1" of preference 9, newest first by id.
  static void storeMessages(int count, int first = 10) {
    // storeMessages(3) stores 10, 11 and 12 in rooms r10 to r12. From 10, up to 90 messages keep
    // two-digit ids.
    for (int i = first; i < first + count; ++i)
      storeMessage(helperMessage(std::to_string(i), "9", "r" + std::to_string(i)));
  }

  // Layout comes last, because work run by the drain may still change what the screen shows.
  void push(const std::shared_ptr<ui::ViewController>& screen) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    base::drainAllLoops();
    window_->layoutIfNeeded();
  }
  ui::ViewController* top() const { return navigation_->topViewController(); }

  // The labels' texts under a view, in tree order.
  static std::vector<std::string> texts(ui::View& root) {
    std::vector<std::string> out;
    collect(root, out);
    return out;
  }
  // A view's own text comes before its children's. Hidden views are not skipped, so their texts
  // are listed too.
  static void collect(ui::View& view, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<ui::Label*>(&view); label && !label->text().empty())
      out.push_back(label->text());
    for (const auto& child : view.subviews()) collect(*child, out);
  }
  // Matches the whole text of one label, not a part of it.
  static bool shows(ui::View& root, const std::string& text) {
    const auto all = texts(root);
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  // Saves a picture of the window: under $ZORVI_SNAPSHOT_DIR when set, else in the test's home.
  void snapshot(const std::string& name) {
    window_->layoutIfNeeded();
    // Moving the clock and draining may change the views, hence the second layout before the
    // picture is taken.
    test::clock().advance(1);
    base::drainAllLoops();
    window_->layoutIfNeeded();
    const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR");
    const std::filesystem::path path =
        (folder ? std::filesystem::path(folder) : test::temporaryHome() / "snapshots") / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    // Stops here when nothing was written, since file_size throws on a missing file. The size
    // check below only rules out a nearly empty file; the pixels are not compared.
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};

}  // namespace teams_fixture
