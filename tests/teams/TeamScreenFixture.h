#pragma once
// A team list in a window, with a host that records the pages it is asked to show, on the
// fake application server: the fixture of the team list, row and team bar tests.

#include <memory>
#include <vector>

#include "TeamsFixture.h"
#include "app/GameCommon.h"
#include "teams/TeamView.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace teams_fixture {

// The host of the list: keeps the pages the list opens.
class RecordingHost : public TeamViewDelegate {
 public:
  void didClickTableViewCellEnterNextPageWithController(
      std::shared_ptr<ui::ViewController> controller) override {
    pages.push_back(std::move(controller));
  }
  std::vector<std::shared_ptr<ui::ViewController>> pages;
};

class TeamScreenTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }

  void TearDown() override {
    // Toasts under way keep their views alive until they are up.
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    if (list_) {
      list_->teamMessageView()->endTiming();
      list_->setDelegate(nullptr);
      list_->removeFromSuperview();
      list_.reset();
    }
    window_.reset();
    GameCommon::removeDefaultsInfo("newTeamInfo");
    auto& defaults = base::UserDefaults::standard();
    const Json all = defaults.dictionaryRepresentation();
    for (const auto& [key, value] : all.items()) {
      if (key.rfind("teamAvailable_", 0) == 0 || key.rfind("readAllTeamMessage_", 0) == 0 ||
          key.rfind("chatRoom_time_", 0) == 0)
        defaults.removeObjectForKey(key);
    }
    TeamsTest::TearDown();
  }

  // A list of the character's game, shown in the window, its first page answered with `teams`.
  void showList(const Json& character, const Json& teams) {
    list_ = TeamView::initWithFrame(ui::Rect::make(0, 64, 375, 553));
    list_->setDelegate(&host_);
    window_->addSubview(list_);
    server_.answerOnce("264", Answer::entity(teams));
    const size_t before = server_.requests("264").size();
    list_->changCharacter(character);
    ASSERT_TRUE(server_.waitForRequests("264", before + 1));
    settle();
    window_->layoutIfNeeded();
  }

  static Json character(const std::string& gameId) {
    return Json{{"id", "c" + gameId}, {"gameid", gameId}, {"name", "角色"}};
  }

  // A row of the "264" answer.
  static Json teamRow(int index, const std::string& role = "", const std::string& rank = "0") {
    const std::string n = std::to_string(index);
    return Json{{"roomId", "r" + n},
                {"gameid", "2"},
                {"groupId", "g" + n},
                {"id", "c" + n},
                {"teamUsershipType", role},
                {"myRank", rank},
                {"description", "队伍" + n},
                {"memberCount", "3"},
                {"createDate", std::to_string(static_cast<int64_t>(base::now() * 1000))},
                {"type", {{"constId", "3"}, {"value", "排位"}}},
                {"userMaps", Json::array({{{"userid", "u1"}, {"img", ""}, {"gender", "0"}}})},
                {"createTeamUser",
                 {{"userid", "u" + n}, {"gameid", "2"}, {"realm", "艾欧尼亚"}, {"gender", "1"},
                  {"img", ""}, {"memberInfo", "钻石"}}}};
  }

  static Json rows(int count, int first = 0) {
    Json list = Json::array();
    for (int i = first; i < first + count; ++i) list.push_back(teamRow(i));
    return list;
  }

  // The row on screen.
  std::shared_ptr<ui::TableViewCell> cellAt(int64_t row) {
    window_->layoutIfNeeded();
    return list_->m_myTabelView()->cellForRow(ui::IndexPath{0, row});
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<TeamView> list_;
  RecordingHost host_;
  ui::UiTestDriver driver_;
};

}  // namespace teams_fixture
