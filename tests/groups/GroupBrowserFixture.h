#pragma once
// The group pages' fixture with what the group lists need besides: a current character, the
// stand-in position service, and a wait for the answers of one requester to be handled.

#include <string>

#include "GroupPagesFixture.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "device/LocationService.h"
#include "discover/location/LocationManager.h"
#include "net/RequestTaskService.h"
#include "support/LoopbackHttpServer.h"
#include "ui/AlertView.h"
#include "widgets/FriendlyLoadingView.h"

namespace group_pages {

class GroupListTest : public GroupPageTest {
 protected:
  void TearDown() override {
    TempData::sharedInstance().setCharacterInfo(nullptr);
    TempData::sharedInstance().setLat(0, 0);
    device::LocationDevice::shared().resetForTesting();
    LocationManager::sharedInstance().resetForTesting();
    GroupPageTest::TearDown();
  }

  // Where the device is; without a position every fix fails.
  static void placeDevice(double latitude, double longitude) {
    device::LocationDevice::shared().setPosition(device::LocationFix{latitude, longitude});
  }

  static void setCharacter(const Json& character) {
    TempData::sharedInstance().setCharacterInfo(std::make_shared<Json>(character));
  }

  // Until every request the owner sent has been answered and handled.
  static void settle(const std::string& owner) {
    EXPECT_TRUE(test::pumpMainUntil([&] {
      const auto& tasks = RequestTaskService::singleton().classTasksDic();
      const auto found = tasks.find(owner);
      return found == tasks.end() || found->second.empty();
    }));
    base::drainAllLoops();
  }

  // A page of group rows with ids from `first`.
  static Json groups(int count, int first = 1) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
      const std::string id = std::to_string(first + i);
      list.push_back({{"groupId", id}, {"groupName", "群" + id}, {"backgroundImg", "g" + id},
                      {"currentMemberNum", "12"}, {"activePoint", "30"}, {"info", "介绍" + id}});
    }
    return list;
  }

  static std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& group : list) out.push_back(GameCommon::fieldText(group, "groupId"));
    return out;
  }

  static std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    return alert ? alert->message() : "";
  }
};

}  // namespace group_pages
