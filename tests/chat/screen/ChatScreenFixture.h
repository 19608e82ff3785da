#pragma once
// The chat screen of the signed-in user 10001 in a window's navigation stack, over his database,
// the fake chat server and the fake application server; with helpers that store messages,
// groups and teams as the store keeps them.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../MessageHandlersFixture.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/UserDefaults.h"
#include "boards/MMogirlViewController.h"
#include "chat/screen/KKChatController.h"
#include "db/Context.h"
#include "groups/GroupManager.h"
#include "store/CacheDraftManager.h"
#include "store/StoreSupport.h"
#include "teams/TeamManager.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

class ChatScreenTest : public MessageHandlersTest {
 protected:
  static constexpr const char* kPeer = "20002";
  static constexpr const char* kGroup = "88";
  static constexpr double kBaseMs = 1781488800000.0;

  void TearDown() override {
    window_.reset();
    navigation_.reset();
    GameCommon::removeDefaultsInfo(GameCommon::selectedCharacterKey());
    base::drainAllLoops();
    GroupManager::singleton().setGroupCache(base::Json::object());
    TeamManager::singleton().clearTeamCache("2", "r1");
    CacheDraftManager::singleton().clearForUserChange();
    base::UserDefaults::standard().removeObjectForKey(GameCommon::perUserKey("atterme_88"));
    MessageHandlersTest::TearDown();
  }

  // A new record of the entity with the given fields, saved before returning.
  static void put(const char* entity, const base::Json& fields) {
    ASSERT_TRUE(store::saveNow([&](db::Context& context) {
      auto record = context.create(entity);
      for (const auto& [key, value] : fields.items()) record->set(key, value);
    }));
  }
  static db::RecordPtr stored(const char* entity, const std::string& msgId) {
    return store::findFirst(entity, store::same("messageuuid", msgId));
  }

  // A one-to-one message with the peer, `seconds` after the base time.
  static void putNormal(const std::string& id, const std::string& sender, int seconds,
                        const std::string& status = "1", const std::string& payload = "") {
    put("DSCommonMsgs", {{"messageuuid", id},
                         {"sender", sender},
                         {"receiver", sender == "you" ? kPeer : kUser},
                         {"msgContent", "消息" + id},
                         {"msgType", "normalchat"},
                         {"payload", payload},
                         {"status", status},
                         {"senTime", kBaseMs + seconds * 1000.0},
                         {"receiveTime", std::to_string(static_cast<int64_t>(kBaseMs) + seconds * 1000)}});
  }
  // A group line of the group with a serial number.
  static void putGroup(const std::string& id, const std::string& sender, int serial,
                       bool hidden = false) {
    put("DSGroupMsgs", {{"messageuuid", id},
                        {"sender", sender},
                        {"receiver", kGroup},
                        {"groupId", kGroup},
                        {"msgContent", "群消息" + id},
                        {"msgType", "groupchat"},
                        {"payload", ""},
                        {"status", "1"},
                        {"serialnumber", serial},
                        {"hideStatus", hidden},
                        {"senTime", kBaseMs + serial * 1000.0}});
  }
  static void putGroupRecord(const std::string& name, const std::string& available = "0",
                             const std::string& role = "2") {
    put("DSGroupList", {{"groupId", kGroup},
                        {"groupName", name},
                        {"available", available},
                        {"groupUsershipType", role}});
  }

  // A screen configured as the openers do, not yet shown.
  std::shared_ptr<KKChatController> makeScreen(const std::string& type, const std::string& chat) {
    auto screen = std::make_shared<KKChatController>();
    screen->type = type;
    screen->chatWithUser = chat;
    return screen;
  }

  // Shows the screen on a stack above a root page and waits for its first page of rows.
  void show(const std::shared_ptr<KKChatController>& screen) {
    if (!window_) {
      window_ = std::make_shared<ui::Window>();
      // A tab screen: the chat keeps it below itself in the stack (it drops other pages). It takes
      // up the stored selected character when it appears: the one the case chose.
      if (const base::JsonRef current = TempData::sharedInstance().getCharacterInfo())
        GameCommon::saveDefaultsInfo(*current, GameCommon::selectedCharacterKey());
      root_ = std::make_shared<MMogirlViewController>();
      navigation_ = std::make_shared<ui::NavigationController>(root_);
      window_->setRootViewController(navigation_);
      window_->makeKeyAndVisible();
      window_->layoutIfNeeded();
      driver_.finishTransitions();
    }
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    settle();
    window_->layoutIfNeeded();
  }
  // Back to the root page: the screen is left.
  void leave() {
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    settle();
  }

  std::vector<std::string> rowIds(const KKChatController& screen) const {
    std::vector<std::string> ids;
    for (const auto& row : screen.messages) ids.push_back(GameCommon::fieldText(*row, "messageuuid"));
    return ids;
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};
