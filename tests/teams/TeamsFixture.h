#pragma once
// A signed-in user with his database, the fake application server and a recorder of the team
// notifications, for the tests of the team cache, the team service and the team screens.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "base/Clock.h"

namespace teams_fixture {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

inline constexpr const char* kMe = "10001";
inline constexpr const char* kToken = "tok-5f3a9c1e7b";

class TeamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
  }

  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
  }

  // Records the posts of these names, in order, as {name, userInfo}.
  void record(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      base::NotificationCenter::defaultCenter().addObserver(
          this, name, nullptr, [this](const base::Notification& note) {
            posts_.push_back(Json{{"name", note.name}, {"userInfo", note.userInfo}});
          });
    }
  }
  std::vector<std::string> postedNames() const {
    std::vector<std::string> names;
    for (const auto& post : posts_) names.push_back(post["name"].get<std::string>());
    return names;
  }

  // Waits until every request sent so far has been answered and handled on the main queue.
  void settle() { ASSERT_TRUE(test::answerEveryRequest()); }

  // Moves the virtual clock on and runs what fell due.
  static void wait(double seconds) {
    test::clock().advance(seconds);
    base::drainAllLoops();
  }

  // A team dictionary as the server's "266" carries it.
  static Json serverTeam(const std::string& roomId, const std::string& groupId,
                         const std::string& memberCount, const std::string& maxVol) {
    return Json{{"roomId", roomId},
                {"groupId", groupId},
                {"description", "来打排位"},
                {"memberCount", memberCount},
                {"maxVol", maxVol},
                {"createDate", "1781488000000"},
                {"createTeamUser",
                 {{"userid", "20002"}, {"characterId", "c20"}, {"realm", "艾欧尼亚"},
                  {"gender", "0"}, {"img", "h1"}, {"memberInfo", "钻石"}}},
                {"type", {{"constId", "3"}, {"mask", "5"}, {"type", "1"}, {"value", "排位"}}}};
  }

  test::FakeAppServer server_;
  std::vector<Json> posts_;
};

}  // namespace teams_fixture
