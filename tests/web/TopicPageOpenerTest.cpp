// The topic page asks for its topic and opens the topic's web page from its head, against the
// fake application server.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "feed/TopicInfoListController.h"
#include "support/FakeAppServer.h"
#include "support/TestEnvironment.h"
#include "feed/topic/TopicTopView.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScriptedWebView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/TopicWebViewController.h"

namespace topic_page_opener_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// Drives a topic page through a real navigation stack: the fake server answers request 330, the
// page stores the topic, and a tap on its head either pushes a web page or does nothing. SetUp
// must run first, since it supplies the server address and the user id and token that end up in
// the opened address. The open helper scripts the answer before it pushes the page, then pumps the
// main loop until the topic is there, so the tests tap a page that already has its data.
class TopicPageOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-1");
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }
  void TearDown() override {
    // Pops the pages and drains the loops while the server member still exists, so work left over
    // from one test does not run into the next.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    base::drainAllLoops();
  }

  // Opens the topic page of topic 7 and waits until it shows the topic.
  std::shared_ptr<TopicInfoListController> open(const Json& topic) {
    // The answer has to be in place before the push, because showing the page is what leads to the
    // request.
    server_.answer("330", Answer::entity(topic));
    auto page = std::make_shared<TopicInfoListController>();
    page->setDynamicTopyId("7");
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    // A timeout is recorded without stopping, so the caller still gets a page back and its own
    // checks run too.
    EXPECT_TRUE(test::pumpMainUntil([&] { return !page->tempTopicInfoDict().is_null(); }));
    return page;
  }

  // Declared first and therefore destroyed last, after the window and the navigation stack that
  // may hold pages using it.
  test::FakeAppServer server_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

TEST_F(TopicPageOpenerTest, TheHeadOpensTheTopicsWebPage) {
  struct Case {
    const char* name;
    Json topic;
    // "" when nothing opens.
    std::string opened;
  };
  const std::string own = server_.baseUrl() + "/topic/demo.html";
  // The first case has both href and urlLink, and href wins; the third has an empty href, so
  // urlLink opens with its own query and nothing added.
  const std::vector<Case> cases = {
      {"the server's page gets the user", Json{{"title", "上分日记"}, {"href", own}, {"urlLink", "http://x.example/u"}},
       own + "?token=tok-1&userid=10001&topicId=7&from_client_ios"},
      // Another host's page opens without the user's token.
      {"another host's page", Json{{"title", "t"}, {"href", "http://other.example/t.html"}}, "http://other.example/t.html"},
      {"no href: the link as it is", Json{{"title", "t"}, {"href", ""}, {"urlLink", "http://x.example/u?a=1"}},
       "http://x.example/u?a=1"},
      {"no page", Json{{"title", "t"}, {"description", "只有描述"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = open(c.topic);
    // One server serves the whole loop and its requests pile up, so the latest one belongs to this
    // case.
    const auto requests = server_.requests("330");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().envelope["params"], Json({{"dynamicTopicId", "7"}}));
    EXPECT_EQ(page->topVIew()->detailView->isHidden(), c.opened.empty());

    driver_.tap(*page->topVIew());
    driver_.finishTransitions();
    // Gives null when the topic page is still on top, which is why only the branch that expects a
    // web page checks it.
    auto* web = dynamic_cast<TopicWebViewController*>(navigation_->topViewController());
    if (c.opened.empty()) {
      EXPECT_EQ(navigation_->topViewController(), page.get());
    } else {
      ASSERT_NE(web, nullptr);
      EXPECT_EQ(web->urlLink(), c.opened);
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(TopicPageOpenerTest, ARefusedTopicOpensNothing) {
  // The open helper would not do here: it waits for a stored topic, and this answer brings only a
  // text.
  server_.answer("330", Answer::entity(Json("话题不存在"), "1"));
  auto page = std::make_shared<TopicInfoListController>();
  page->setDynamicTopyId("8");
  navigation_->pushViewController(page, false);
  driver_.finishTransitions();
  // Without this wait the checks below could pass merely because no answer had come yet.
  ASSERT_TRUE(server_.waitForRequests("330", 1));
  base::drainAllLoops();
  driver_.tap(*page->topVIew());
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->topViewController(), page.get());
  EXPECT_TRUE(page->topVIew()->detailView->isHidden());
}

}  // namespace

}  // namespace topic_page_opener_test
