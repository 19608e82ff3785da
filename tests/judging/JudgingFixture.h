#pragma once
// The signed-in user of the feed tests with a selected League of Legends character, for the
// match lists, the current match and the judgement composer; the screens' requests are cancelled
// and the selected character cleared after each test.

#include <memory>
#include <string>

#include "app/TempData.h"
#include "feed/FeedFixture.h"
#include "ui/View.h"
#include "widgets/ToastLabel.h"

class JudgingTest : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(
        base::Json{{"id", "c1003"}, {"gameid", "2"}, {"name", "晨风追光"}, {"simpleRealm", "华东一区"}}));
  }
  void TearDown() override {
    driver_.wait(3);
    for (const char* owner : {"LookCurrentController", "RecordController", "CreatePigTeamCommentController"})
      RequestTaskService::singleton().clearRequest(owner);
    if (navigation_->presentedViewController()) navigation_->dismissViewController(false);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    TempData::sharedInstance().setCharacterInfo(nullptr);
    FeedTest::TearDown();
  }

  ui::ViewController* top() const { return navigation_->topViewController(); }

  // The text of the screen's toast while one is up, else "".
  template <class Screen>
  static std::string toast(const Screen& screen) {
    const auto& label = screen.showLabel();
    return label && label->superview() ? label->text() : std::string();
  }
};
