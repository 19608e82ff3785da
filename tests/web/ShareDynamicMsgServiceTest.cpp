// The in-app share card service through the real chat connection owner and a fake chat server,
// and the outside sharer through the service stand-ins.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "chat/ChatOwnerFixture.h"
#include "support/LoopbackHttpServer.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/MessageAckService.h"
#include "net/AppServer.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "web/ShareDynamicMsgService.h"
#include "web/ShareToOther.h"

namespace share_dynamic_msg_service_test {

namespace {

using base::Json;
using namespace std::chrono_literals;

// Hears the server's receipts on the owner's chat queue, each right after the owner handled it.
class ServerReceiptWatcher : public ChatStreamDelegate {
 public:
  // Runs on the chat queue while the test's thread may be waiting, so seen_ is touched only under
  // the mutex. Stanzas of another type, or without a type, are passed over.
  void xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza& message) override {
    const std::string* type = message.findAttribute("msgtype");
    if (!type || *type != "serverAck") return;
    std::lock_guard lock(mutex_);
    ++seen_;
    changed_.notify_all();
  }
  // The predicate covers a receipt that came before the wait began, which returns at once, and
  // spurious wake-ups. After ten seconds without one it gives false instead of hanging the test.
  bool waitForOne() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return seen_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  // Never goes back down, so one receipt satisfies every later wait as well.
  int seen_ = 0;
};

class ShareCardTest : public ChatOwnerTest {
 protected:
  void SetUp() override {
    ChatOwnerTest::SetUp();
    // The store is set up for this user before anything is sent, because conversations() and the
    // receipt test read back from it.
    DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
    // The service is a singleton that outlives the test; receipts still awaited from an earlier
    // one would spoil the pending counts.
    MessageAckService::singleton().resetForTesting();
    base::NotificationCenter::defaultCenter().addObserver(this, "my_normalchatmsg", nullptr,
                                                          [this](const base::Notification& note) {
                                                            announced_.push_back(note.userInfo);
                                                            // Counts the stored conversations at the moment of
                                                            // the notice. A later count could not tell whether
                                                            // storing came before announcing.
                                                            storedWhenAnnounced_.push_back(conversations());
                                                          });
  }
  // The observer goes first because its callback holds this. Queued work is drained while the
  // database is still up, and only then is the database torn down.
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    MessageAckService::singleton().resetForTesting();
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
    ChatOwnerTest::TearDown();
  }

  // Counts conversations, not messages: two cards to one friend still give 1.
  static size_t conversations() { return DataStoreManager::qAllThumbMessagesWithType("1").size(); }

  struct Outcome {
    int successes = 0;
    std::vector<std::string> failures;
  };
  // The callbacks keep a reference to outcome, so it must live until the send has reported its
  // result.
  void send(const std::string& toUserId, const std::string& payload, Outcome& outcome) {
    ShareDynamicMsgService::singleton().sendToFriend2(
        "看看这个", toUserId, [&outcome] { ++outcome.successes; },
        ShareDynamicMsgService::Failure([&outcome](const std::string& text) { outcome.failures.push_back(text); }),
        payload);
  }

  std::vector<Json> announced_;
  std::vector<size_t> storedWhenAnnounced_;
};

// signIn() is not called, so both cases run without a connection; the second has an empty friend
// id besides.
TEST_F(ShareCardTest, DisconnectedSendsFailAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    std::string userId;
  };
  for (const Case& c : {Case{"not connected", "20002"}, Case{"friend without an id", ""}}) {
    SCOPED_TRACE(c.name);
    Outcome outcome;
    send(c.userId, R"({"type":"3","isDyn":"10"})", outcome);
    // Lets queued work run first, so that a late callback or notice would show up in the counts
    // below.
    base::drainAllLoops();
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"发送失败"});
    EXPECT_TRUE(announced_.empty());
    EXPECT_EQ(conversations(), 0u);
    // Nothing went out: no receipt is awaited.
    EXPECT_EQ(MessageAckService::singleton().pendingCount(), 0u);
  }
}

TEST_F(ShareCardTest, ConnectedSendsAreStoredThenAnnouncedAndCarryThePayload) {
  signIn();
  struct Case {
    const char* name;
    std::string payload;
  };
  // Both sends go to the same friend, which the conversation count after the loop depends on.
  const std::vector<Case> cases = {{"card", R"({"thumb":"k1","title":"看看这个","type":"3","isDyn":"10"})"},
                                   {"empty payload", ""}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    Outcome outcome;
    send("20002", cases[i].payload, outcome);
    // No loop is run between the send and these checks: the success callback and the notice have
    // both happened by the time the send returns.
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(outcome.failures.empty());
    ASSERT_EQ(announced_.size(), i + 1);
    const Json& record = announced_.back();
    // A fresh record is kept under the id the message was sent with. A server receipt later
    // replaces messageuuid with the server's own id.
    EXPECT_EQ(record["msgId"], record["messageuuid"]);
    // "2" is a card sent and still waiting for its receipt; the receipt turns it into "3".
    EXPECT_EQ(record["status"], "2");
    EXPECT_EQ(record["receiver"], "20002");
    EXPECT_EQ(record["sender"], "you");
  }
  // Stored before it was announced: the conversation list and an open chat find the card.
  EXPECT_EQ(storedWhenAnnounced_.front(), 1u);
  // Two cards but one conversation, while each card waits for a receipt of its own.
  EXPECT_EQ(conversations(), 1u);
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), 2u);
  settle();
  const auto frames = framesOfType(3);
  ASSERT_EQ(frames.size(), 2u);
  const auto card = decodeChatMsg(frames[0].body);
  const auto bare = decodeChatMsg(frames[1].body);
  ASSERT_TRUE(card && bare);
  EXPECT_EQ(card->body, "看看这个");
  EXPECT_EQ(card->payload.value_or(""), cases[0].payload);
  // On the wire the friend's id carries the chat domain; the stored record has the bare "20002".
  EXPECT_EQ(card->toUser, "20002" + std::string(kDomain));
  // An empty payload may arrive as absent or as empty text; either is accepted.
  EXPECT_FALSE(bare->payload.has_value() && !bare->payload->empty());
}

// The server's receipt of a card can be handled on the chat queue before the main queue turns
// again: the card's record must already be there for it to mark, or it would stay "sending".
TEST_F(ShareCardTest, AServerReceiptHandledBeforeTheMainQueueTurnsStillMarksTheCard) {
  signIn();
  ServerReceiptWatcher watcher;
  helper_->xmppStream()->addDelegate(&watcher, helper_->chatQueue());
  Outcome outcome;
  send("20002", R"({"thumb":"k1","title":"看看这个","type":"3","isDyn":"10"})", outcome);
  ASSERT_EQ(outcome.successes, 1);
  // From here until the receipt was handled the main queue does not run.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (framesOfType(3).empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // The sent frame is needed for its message id, which the receipt has to name.
  const auto frames = framesOfType(3);
  ASSERT_EQ(frames.size(), 1u);
  const auto sent = decodeChatMsg(frames[0].body);
  ASSERT_TRUE(sent);
  ChatMsg receipt;
  receipt.msgId = "receipt-1";
  receipt.serverId = "s41";
  receipt.from = "messageack@chat.zorvi";
  receipt.toUser = std::string(kUser) + "@chat.zorvi";
  receipt.msgType = "serverAck";
  receipt.msgTime = "1781488800000";
  // src_id names the card by the id it was sent under, while serverId above carries the new one.
  // The receipt's own msgId plays no part in the checks.
  receipt.body = Json{{"src_id", sent->msgId}}.dump();
  serverSends(receipt);
  // The result is kept and asserted only after removeDelegate. The watcher is a local, and an
  // assertion that returned early here would leave the stream pointing at a dead object.
  const bool handled = watcher.waitForOne();
  // The main queue runs again from here, after the receipt was handled.
  settle();
  helper_->xmppStream()->removeDelegate(&watcher);
  ASSERT_TRUE(handled);

  // The receipt marked the card delivered and gave it the server's id.
  EXPECT_TRUE(store::findAll("DSCommonMsgs", store::same("messageuuid", sent->msgId)).empty())
      << "the card stayed sending under its own id";
  // The record is now found under the server's id, "s41", and no longer under the one it was sent
  // with.
  const auto records = store::findAll("DSCommonMsgs", store::same("messageuuid", "s41"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->text("status"), "3");
  EXPECT_EQ(MessageAckService::singleton().pendingCount(), 0u);
}

// An empty key makes the call end silently: neither callback runs and nothing is announced. This
// differs from a card sent while disconnected, which reports a failure text.
TEST_F(ShareCardTest, PictureMessagesNeedAKey) {
  signIn();
  Outcome outcome;
  ShareDynamicMsgService::singleton().sendNormalChatImageMsg(
      "", "20002", [&outcome] { ++outcome.successes; },
      [&outcome](const std::string& text) { outcome.failures.push_back(text); });
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_TRUE(announced_.empty());

  ShareDynamicMsgService::singleton().sendNormalChatImageMsg(
      "pic-1", "20002", [&outcome] { ++outcome.successes; },
      [&outcome](const std::string& text) { outcome.failures.push_back(text); });
  EXPECT_EQ(outcome.successes, 1);
  ASSERT_EQ(announced_.size(), 1u);
  // The record's text is a fixed placeholder; the picture's key travels in the payload.
  EXPECT_EQ(announced_[0]["msg"], "[图片]");
  // The payload is held in the record as JSON text, so it has to be parsed before its fields can
  // be read.
  const Json payload = Json::parse(announced_[0]["payload"].get<std::string>());
  EXPECT_EQ(payload["msg"], "pic-1");
  EXPECT_EQ(payload["type"], "img");
}

// Needs no chat connection: what would go to the outside apps is read back from the sdk objects,
// which SetUp registers and TearDown clears.
class OutsideShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", "http://127.0.0.1:47013", 1);
    sdk::QQ::shared().clear();
    sdk::QQ::shared().registerApp("qq-app");
    sdk::WeChat::shared().registerApp("wx-app");
    sdk::Weibo::shared().registerApp("wb-app");
  }
  void TearDown() override {
    // The sharer is a singleton and keeps its scene between sends, so a test that changed it would
    // otherwise affect the next.
    ShareToOther::singleton().changeScene(0);
    sdk::QQ::shared().clear();
    sdk::WeChat::shared().clear();
    sdk::Weibo::shared().clear();
    base::drainAllLoops();
  }
  // Gives "title/message", or an empty string when no alert is up, so one comparison covers both
  // outcomes.
  static std::string shownAlert() {
    ui::AlertView* alert = ui::AlertView::visibleAlert();
    return alert ? alert->title() + "/" + alert->message() : std::string();
  }
};

TEST_F(OutsideShareTest, PostsGoToTheRightServiceWithTheirPublicAddress) {
  auto& service = ShareDynamicMsgService::singleton();
  EXPECT_EQ(service.getShareUrl("77"), "http://127.0.0.1:47013/zorvi/releasemsg.html?id=77");
  const std::string longTitle(150, 'x');
  // Index 5 goes to a QQ chat and index 2 to the Qzone; toZone tells them apart. The title of 150
  // characters is cut to 100, while the description goes through whole.
  service.shareToOther("77", longTitle, "描述", "", "阿杰", 5);
  ASSERT_EQ(sdk::QQ::shared().sentNews().size(), 1u);
  const auto news = sdk::QQ::shared().sentNews()[0];
  EXPECT_EQ(news.title, std::string(100, 'x'));
  EXPECT_EQ(news.description, "描述");
  EXPECT_EQ(news.url, "http://127.0.0.1:47013/zorvi/releasemsg.html?id=77");
  EXPECT_FALSE(news.toZone);
  // Without a title the Qzone gets the author's line.
  service.shareToOther("78", "", "描述", "", "阿杰", 2);
  ASSERT_EQ(sdk::QQ::shared().sentNews().size(), 2u);
  EXPECT_EQ(sdk::QQ::shared().sentNews()[1].title, "分享自阿杰的动态");
  EXPECT_TRUE(sdk::QQ::shared().sentNews()[1].toZone);
  // Indexes without a service send nothing.
  for (int64_t index : {0, 6}) service.shareToOther("79", "t", "d", "", "n", index);
  // Still the two from before: indexes 0 and 6 added nothing here, nor to WeChat.
  EXPECT_EQ(sdk::QQ::shared().sentNews().size(), 2u);
  EXPECT_TRUE(sdk::WeChat::shared().sentMessages().empty());
}

TEST_F(OutsideShareTest, SceneStaysAndWeiboGetsTitleThenAddress) {
  auto& sharer = ShareToOther::singleton();
  auto picture = ui::Image::solidColor(ui::Color::black(), {40, 40});
  // Set once for two sends. The second message is the one checked, because it shows that sending
  // does not reset the scene.
  sharer.changeScene(1);
  sharer.sendAppExtendContent_friend(picture, "标题", "描述", "http://a.example/p");
  sharer.sendAppExtendContent_friend(picture, "标题", "描述", "http://a.example/p");
  const auto sent = sdk::WeChat::shared().sentMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].scene, sdk::WeChat::Scene::Timeline);
  EXPECT_EQ(sent[1].url, "http://a.example/p");

  sharer.shareTosinassWithImage(picture, "标题", "描述", "http://a.example/p");
  const auto weibo = sdk::Weibo::shared().sentMessages();
  ASSERT_EQ(weibo.size(), 1u);
  // The address follows the title with no separator, and the description is left out of the text.
  EXPECT_EQ(weibo[0].text, "标题http://a.example/p");
  EXPECT_FALSE(weibo[0].imageData.empty());
}

TEST_F(OutsideShareTest, QQResultsAreToldToTheUser) {
  struct Case {
    int result;
    std::string alert;
  };
  // Each result code is paired with the alert it must raise; 0 must raise none. One of the titles
  // is "Error" where the others are "提示".
  const std::vector<Case> cases = {{ShareToOther::kQQNotInstalled, "提示/你尚未安装QQ"},
                                   {ShareToOther::kQzoneNoPlainText, "提示/空间分享不支持纯文本分享，请使用图文分享"},
                                   {ShareToOther::kQzoneNoBareImage, "Error/空间分享不支持纯图片分享，请使用图文分享"},
                                   {ShareToOther::kQQAppNotRegistered, "提示/App未注册"},
                                   {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    ShareToOther::singleton().handleSendResult(c.result);
    EXPECT_EQ(shownAlert(), c.alert);
    // Closed before the next case, which would otherwise read this alert as its own.
    if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    base::drainAllLoops();
  }
  // Through the client: QQ missing.
  sdk::QQ::shared().setInstalled(false);
  // The same alert must come up when the send itself finds QQ missing, not only when the code is
  // handed in directly.
  ShareToOther::singleton().onShareToQQ("t", "d", "http://a.example/p", "", false);
  EXPECT_EQ(shownAlert(), "提示/你尚未安装QQ");
}

}  // namespace

}  // namespace share_dynamic_msg_service_test
