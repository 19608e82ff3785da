// The article goes to a friend as a chat card over the real chat connection.

#include "accounts/RSSChannelDetailsViewController.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "chat/ChatOwnerFixture.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/MessageAckService.h"
#include "store/DataStoreManager.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"

namespace article_card_test {

namespace {

using base::Json;

// Runs one share from end to end: the fixture signs in, the fake server answers "357", and the
// page is pushed into a real window. A friend is then picked and the card sent. The result is
// checked at both ends, as the decoded frame that left over the connection and as a label
// somewhere in the open windows. The database opens before the screens are built and closes after
// they are released and the loops are drained.
class ArticleCardTest : public ChatOwnerTest {
 protected:
  void SetUp() override {
    ChatOwnerTest::SetUp();
    DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
    MessageAckService::singleton().resetForTesting();
    window_ = std::make_shared<ui::Window>();
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }
  void TearDown() override {
    driver_.wait(2);
    navigation_.reset();
    window_.reset();
    MessageAckService::singleton().resetForTesting();
    // Queued work has to run out here, while the database is still open; after the next line it
    // would find it closed.
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
    ChatOwnerTest::TearDown();
  }
  // Walks the view tree depth first and stops at the first label whose whole text matches. A label
  // that merely contains the text doesn't count, and hidden views aren't skipped.
  static bool shows(const ui::View& view, const std::string& text) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && label->text() == text) return true;
    for (const auto& sub : view.subviews())
      if (shows(*sub, text)) return true;
    return false;
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};

TEST_F(ArticleCardTest, TheCardCarriesTheArticleAndTheSendIsConfirmed) {
  signIn();
  // "chlImg" holds two keys here, and the card below is expected to carry just the first, "h1", as
  // its thumb. The empty "url_link" shows that a card needs no web address.
  appServer_.answer("357", test::FakeAppServer::Answer::entity(Json{{"id", "a1"},
                                                                    {"chlImg", "h1,h2"},
                                                                    {"title", "新副本前瞻"},
                                                                    {"introduction", "首领机制"},
                                                                    {"url_link", ""}}));
  auto page = std::make_shared<RSSChannelDetailsViewController>();
  page->setDetailMsgId("a1");
  navigation_->pushViewController(page, false);
  driver_.finishTransitions();
  // The answer arrives asynchronously. Sending before the data source is filled would test a page
  // without an article.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !page->iDataSource().empty(); }));

  page->didSelectUser(*std::make_shared<SelectUserController>(), Json{{"userid", "20002"}, {"nickname", "晨风"}});
  page->sendDynamicToFriend();
  settle();
  base::drainAllLoops();
  const auto frames = framesOfType(3);
  ASSERT_EQ(frames.size(), 1u);
  const auto card = decodeChatMsg(frames[0].body);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->body, "新副本前瞻");
  // Comparing parsed Json makes the order of keys irrelevant, and a card without payload becomes
  // "{}", which fails the comparison instead of throwing.
  EXPECT_EQ(Json::parse(card->payload.value_or("{}")),
            (Json{{"thumb", "h1"}, {"title", "新副本前瞻"}, {"shiptype", "1"}, {"messageid", "a1"},
                  {"msg", "首领机制"}, {"type", "3"}, {"isDyn", "1"}}));
  bool confirmed = false;
  for (auto* window : ui::Window::windows()) confirmed = confirmed || shows(*window, "发送成功");
  EXPECT_TRUE(confirmed);
}

}  // namespace

}  // namespace article_card_test
