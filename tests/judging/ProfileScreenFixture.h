/*
 * Opens the teammate profile screen against scripted answers and hands tests a settled screen or
 * feed to work on. A test scripts its answers first, then calls open() for the profile alone or
 * openWith() for the profile and a first page of judgements; both steer the test clock past the
 * delay before the profile shows. The helpers that read rows, cells and weight go through screen_,
 * so they need one of these calls before them. TearDown() empties the stores and requests that the
 * screens share, which keeps one test's data out of the next.
 */
#pragma once
// The teammate profile screen over the fake application server: the judging tests' signed-in user
// with his network, a profile ("402") and pages of judgements ("403") as the server gives them.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "judging/JudgingFixture.h"
#include "io/Reachability.h"
#include "judging/feed/OtherMPigView.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "judging/profile/PigView.h"
#include "store/CacheDraftManager.h"
#include "ui/AlertView.h"
#include "ui/Label.h"

class ProfileScreenTest : public JudgingTest {
 protected:
  using Answer = serving::ScriptedAppServer::Answer;
  using Json = base::Json;

  // Fixes the network state to WiFi, so the result does not depend on the machine's connection,
  // and then publishes app_ as the shared delegate.
  void SetUp() override {
    JudgingTest::SetUp();
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
  }

  // The order matters: delayed work runs out and alerts close while the screen still exists, then
  // the screen goes, then its requests and queued work, and the stores are emptied last.
  void TearDown() override {
    // Two seconds outlast the 1.0 s delay before a profile shows, so that work does not fire into
    // a screen being taken down.
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert()) ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    screen_.reset();
    for (const char* owner : {"OthersPigInfoViewController", "OtherMPigView"})
      RequestTaskService::singleton().clearRequest(owner);
    base::drainAllLoops();
    for (const auto& row : DataStoreManager::queryallcomments())
      DataStoreManager::removeOfflineCommentsWithuuid(row->text("uuid"));
    for (const auto& row : DataStoreManager::queryallOfflineZan())
      DataStoreManager::removeOfflineZanWithuuid(row->text("uuid"));
    CacheDraftManager::singleton().clearForUserChange();
    // Removing a file that does not exist just returns false, so tests that cached nothing pass
    // here too.
    std::filesystem::remove(cacheFile());
    // The shared pointer refers to a member of this fixture and would dangle once the test object
    // is destroyed.
    AppDelegate::setShared(nullptr);
    JudgingTest::TearDown();
  }

  // characterId is fixed to "c9"; a test chooses whose profile it is by storing that character or
  // another one.
  static Json profile(const std::string& id, const std::string& weight = "30") {
    return Json{{"id", id},           {"charactername", "夜雨"}, {"realm", "艾欧尼亚"}, {"gameid", "2"},
                {"characterId", "c9"}, {"weight", weight},      {"maxWeight", "100"}};
  }

  // commentNum agrees with the single entry in commentList; keep the two in step when changing
  // either.
  static Json judgement(const std::string& id, const std::string& author = "20002") {
    return Json{{"id", id},
                {"user", {{"userid", author}, {"nickname", "Bo"}, {"alias", ""}, {"shiptype", "0"}}},
                {"msg", "judgement " + id},
                {"createDate", "1700000000000"},
                {"zanNum", "0"},
                {"isZan", "0"},
                {"zanList", Json::array()},
                {"commentNum", "1"},
                {"commentList",
                 Json::array({Json{{"id", "c1"},
                                   {"comment", "first"},
                                   {"commentUser", {{"userid", "30003"}, {"nickname", "Ann"}, {"alias", ""}}}}})}};
  }

  // Both ends are included: judgements(1, 20) gives 20 rows and judgements(30, 30) gives one. A
  // `from` above `to` gives an empty array.
  static Json judgements(int from, int to) {
    Json rows = Json::array();
    for (int i = from; i <= to; ++i) rows.push_back(judgement(std::to_string(i)));
    return rows;
  }

  // Opens the screen; the profile shows 1.0 s after its answer, then the first page is asked for.
  OthersPigInfoViewController& open(const Json& pigInfo, bool isMe = true, const std::string& ptmId = "") {
    server_.answerOnce("402", Answer::entity(pigInfo));
    screen_ = std::make_shared<OthersPigInfoViewController>();
    screen_->setPtmId(ptmId);
    screen_->setCharacterName("夜雨");
    screen_->setRealm("艾欧尼亚");
    screen_->setIsMe(isMe);
    push(screen_);
    EXPECT_TRUE(server_.waitForRequests("402", 1));
    // The title leaving its initial 猪形象 is the sign that the profile has been shown.
    EXPECT_TRUE(until([&] {
      test::clock().advance(0.05);
      return screen_->baseTitleLabel->text() != "猪形象";
    }));
    return *screen_;
  }

  // Opens the screen on the profile with the first page of judgements.
  OtherMPigView& openWith(const Json& rows, const std::string& weight = "30") {
    // Queued before open(), because the screen sends "403" during that call, once the profile
    // shows.
    server_.answerOnce("403", Answer::entity(rows));
    open(profile("p1", weight));
    auto& feed = *screen_->pigView();
    EXPECT_TRUE(server_.waitForRequests("403", 1));
    // With no rows the size test holds from the start, 0 == 0, so the empty panel is what tells
    // that the answer has been handled.
    EXPECT_TRUE(until([&] { return feed.m_dataArray().size() == rows.size() && shownPanelSettled(feed, rows); }));
    base::drainAllLoops();
    return feed;
  }

  // The empty panel has to be hidden exactly when there are rows.
  static bool shownPanelSettled(OtherMPigView& feed, const Json& rows) {
    return feed.pigMainView()->emtyView()->isHidden() == !rows.empty();
  }

  // Asks the feed for the cell as the table would, in section 0; the result is null when the row
  // is not a FriendsCircleCell.
  std::shared_ptr<FriendsCircleCell> cellOf(int64_t row) {
    auto& feed = *screen_->pigView();
    return std::dynamic_pointer_cast<FriendsCircleCell>(feed.cellForRow(*feed.m_myTableView(), ui::IndexPath{0, row}));
  }

  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& row : screen_->pigView()->m_dataArray()) out.push_back(GameCommon::fieldText(*row, "id"));
    return out;
  }

  std::string weightShown() const { return screen_->pigView()->pigMainView()->heightNum()->text(); }

  static std::filesystem::path cacheFile() {
    return base::Folders::documents() / (std::string("pig_huancun_01_tq_") + kMe);
  }

  // Affects the current test alone, since SetUp() sets WiFi again.
  void offline() { app_.reach->setStatusForTesting(io::NetworkStatus::NotReachable); }

  AppDelegate app_;
  std::shared_ptr<OthersPigInfoViewController> screen_;
};
