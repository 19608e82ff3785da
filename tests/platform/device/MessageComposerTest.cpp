// The text-message composer: no sender means the device cannot send; a sender gets the body and
// recipients, and its answer reaches the delegate once, on the main queue.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "device/MessageComposer.h"

namespace message_composer_test {

namespace {

using device::MessageComposeResult;
using device::MessageComposer;

// Keeps a list and not just the last result, so that an outcome reported twice would show.
struct Recorder : device::MessageComposerDelegate {
  std::vector<MessageComposeResult> results;
  void messageComposeDidFinish(MessageComposer&, MessageComposeResult result) override { results.push_back(result); }
};

class MessageComposerTest : public ::testing::Test {
 protected:
  // The sender is set for the whole process. Clearing it lets the test without a sender hold in
  // whatever order the tests run.
  void TearDown() override { MessageComposer::setSender(nullptr); }
};

TEST_F(MessageComposerTest, WithoutASenderNothingIsShown) {
  EXPECT_FALSE(MessageComposer::canSendText());
  auto composer = std::make_shared<MessageComposer>();
  EXPECT_FALSE(composer->present());
  EXPECT_FALSE(composer->isPresenting());
}

TEST_F(MessageComposerTest, EachOutcomeReachesTheDelegateOnceOnTheMainQueue) {
  for (MessageComposeResult outcome : {MessageComposeResult::Sent, MessageComposeResult::Failed, MessageComposeResult::Cancelled}) {
    // The sender below writes to these two by reference. They last for one pass, and the next pass
    // or the teardown replaces the sender before it could be called again.
    MessageComposer::Answer pending;
    std::string body;
    MessageComposer::setSender([&](const std::string& text, const std::vector<std::string>&, MessageComposer::Answer answer) {
      body = text;
      // The answer is kept and not called, so the composer stays open and the test decides when
      // the outcome comes.
      pending = std::move(answer);
    });
    ASSERT_TRUE(MessageComposer::canSendText());
    auto recorder = std::make_shared<Recorder>();
    auto composer = std::make_shared<MessageComposer>();
    composer->setBody("你好");
    composer->setDelegate(recorder);
    ASSERT_TRUE(composer->present());
    EXPECT_FALSE(composer->present()) << "one message at a time";
    EXPECT_EQ(body, "你好");
    pending(outcome);
    EXPECT_TRUE(recorder->results.empty()) << "reported on the main queue, not in the sender's call";
    base::drainAllLoops();
    // The same answer is called a second time, and the loops are drained again so that a repeated
    // report would have arrived before the results are compared.
    pending(outcome);
    base::drainAllLoops();
    EXPECT_EQ(recorder->results, std::vector<MessageComposeResult>{outcome});
    EXPECT_FALSE(composer->isPresenting());
  }
}

TEST_F(MessageComposerTest, TheDesktopsSenderAddsEachMessageToTheOutboxFile) {
  const auto outbox = base::Folders::home() / MessageComposer::kOutboxFile;
  // Messages are added to the end of the file, so lines left from an earlier run would spoil the
  // count of two.
  std::filesystem::remove(outbox);
  MessageComposer::installOutboxSender();
  ASSERT_TRUE(MessageComposer::canSendText());
  auto recorder = std::make_shared<Recorder>();
  // The second body has a line break, which must be escaped to keep the message on one line. Both
  // composers report to one recorder, and the loops are drained after each so that the results
  // come in order.
  for (const char* body : {"第一条", "line\nbreak"}) {
    auto composer = std::make_shared<MessageComposer>();
    composer->setBody(body);
    composer->setRecipients({"13800000002"});
    composer->setDelegate(recorder);
    ASSERT_TRUE(composer->present());
    base::drainAllLoops();
  }
  EXPECT_EQ(recorder->results, (std::vector<MessageComposeResult>{MessageComposeResult::Sent, MessageComposeResult::Sent}));
  std::ifstream file(outbox);
  std::vector<base::Json> lines;
  // Each line is parsed by itself, so a raw break inside a body would split a message into pieces
  // that do not parse.
  for (std::string line; std::getline(file, line);) lines.push_back(base::Json::parse(line));
  ASSERT_EQ(lines.size(), 2u) << "one line per message, breaks in the body escaped";
  EXPECT_EQ(lines[1], (base::Json{{"recipients", {"13800000002"}}, {"body", "line\nbreak"}}));
  std::filesystem::remove(outbox);
}

}  // namespace

}  // namespace message_composer_test
