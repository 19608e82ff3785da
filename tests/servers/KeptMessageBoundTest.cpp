// What the chat server keeps for one user is bounded twice: kMaxKeptPerUser messages and
// kMaxKeptBytesPerUser bytes of them (a message's bytes as kept: its fields by name, as JSON
// text). A message that reaches a bound exactly is kept; one past either is refused, leaves what
// was kept as it was, and does not count against any other user.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "base/Json.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/ServingStore.h"
#include "support/TestEnvironment.h"

namespace kept_message_bound_test {

namespace {

namespace fs = std::filesystem;
using serving::MessageKeeper;
using serving::WireTexts;

// The bytes a message counts for when it is kept.
size_t keptBytes(const WireTexts& message) {
  return base::toJsonText(serving::msg::toJson(message)).size();
}

// A text from 10001 to the user whose kept bytes are exactly `bytes`.
WireTexts textOfBytes(const std::string& userId, int number, size_t bytes) {
  char id[16];
  std::snprintf(id, sizeof id, "m%07d", number);
  WireTexts message;
  message.set(serving::msg::kMsgId, id);
  message.set(serving::msg::kFrom, "10001@chat.zorvi");
  message.set(serving::msg::kToUser, userId + "@chat.zorvi");
  message.set(serving::msg::kMsgType, "normalchat");
  message.set(serving::msg::kBody, "x");
  const size_t smallest = keptBytes(message);
  if (bytes > smallest) message.set(serving::msg::kBody, std::string(bytes - smallest + 1, 'x'));
  return message;
}

class KeptMessageBoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stateFolder_ = test::temporaryHome() / "kept-bound";
    fs::remove_all(stateFolder_);
    ASSERT_TRUE(base::Folders::ensure(stateFolder_));
    store_.emplace(stateFolder_);
    keeper_.emplace(*store_);
  }
  void TearDown() override {
    keeper_.reset();
    store_.reset();
    std::error_code ignored;
    fs::remove_all(stateFolder_, ignored);
  }

  fs::path stateFolder_;
  std::optional<serving::ServingStore> store_;
  std::optional<MessageKeeper> keeper_;
};

TEST_F(KeptMessageBoundTest, AMessageReachingABoundIsKeptAndOnePastItIsRefused) {
  constexpr size_t kTiny = 0;  // the smallest text textOfBytes makes
  // Well below the largest message the server relays, whose bytes count as encoded.
  constexpr size_t kSlice = 128 * 1024;
  static_assert(kSlice < MessageKeeper::kMaxMessageBytes);
  static_assert(MessageKeeper::kMaxKeptBytesPerUser % kSlice == 0);
  constexpr int64_t kSlicesToTheByteBound = MessageKeeper::kMaxKeptBytesPerUser / kSlice;
  static_assert(kSlicesToTheByteBound < MessageKeeper::kMaxKeptPerUser);
  struct Step {
    size_t bytes;
    bool kept;
  };
  struct Case {
    const char* name;
    const char* userId;
    int64_t fillers;     // messages kept first
    size_t fillerBytes;  // each
    std::vector<Step> then;
  };
  const std::vector<Case> cases = {
      {"the count bound", "20001", MessageKeeper::kMaxKeptPerUser - 1, kTiny,
       {{kTiny, true}, {kTiny, false}}},
      {"the byte bound", "20002", kSlicesToTheByteBound - 1, kSlice,
       {{kSlice + 1, false}, {kSlice, true}, {kTiny, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int number = 0;
    for (int64_t i = 0; i < c.fillers; ++i)
      ASSERT_NE(keeper_->keep(c.userId, textOfBytes(c.userId, ++number, c.fillerBytes)), 0) << i;
    if (c.fillerBytes != kTiny) {
      ASSERT_EQ(keptBytes(textOfBytes(c.userId, number, c.fillerBytes)), c.fillerBytes);
    }

    std::vector<std::string> keptIds;
    for (const auto& step : c.then) {
      const WireTexts message = textOfBytes(c.userId, ++number, step.bytes);
      if (step.bytes != kTiny) {
        ASSERT_EQ(keptBytes(message), step.bytes);
      }
      EXPECT_EQ(keeper_->keep(c.userId, message) != 0, step.kept) << number;
      if (step.kept) keptIds.push_back(message.text(serving::msg::kMsgId));
    }
    const int64_t keptCount = c.fillers + static_cast<int64_t>(keptIds.size());
    EXPECT_EQ(keeper_->keptCount(c.userId), keptCount);
    // What was kept stays as it was, in order, the refused ones left out.
    const std::vector<WireTexts> kept = keeper_->kept(c.userId);
    ASSERT_EQ(static_cast<int64_t>(kept.size()), keptCount);
    EXPECT_EQ(kept.front().text(serving::msg::kMsgId), "m0000001");
    for (size_t i = 0; i < keptIds.size(); ++i)
      EXPECT_EQ(kept[kept.size() - keptIds.size() + i].text(serving::msg::kMsgId), keptIds[i]);

    // Another user is not held back by this one's bound.
    EXPECT_NE(keeper_->keep("30003", textOfBytes("30003", ++number, kTiny)), 0);
  }
  EXPECT_EQ(keeper_->keptCount("30003"), static_cast<int64_t>(cases.size()));
}

}  // namespace

}  // namespace kept_message_bound_test
