#include "chat/transport/ReceiptsSent.h"

#include <string>

#include <gtest/gtest.h>

namespace receipts_sent_test {

namespace {

struct Cleared : ::testing::Test {
  Cleared() { ReceiptsSent::resetForTesting(); }
  ~Cleared() override { ReceiptsSent::resetForTesting(); }
};

using ReceiptsSentTest = Cleared;

// Each receipt sent is acknowledged once; an id noted twice (a message delivered again) is
// acknowledged twice; what was never sent is not ours.
TEST_F(ReceiptsSentTest, EachReceiptSentIsTakenOnce) {
  EXPECT_FALSE(ReceiptsSent::take("never-sent"));
  EXPECT_FALSE(ReceiptsSent::take(""));
  ReceiptsSent::note("a");
  ReceiptsSent::note("b");
  ReceiptsSent::note("a");
  EXPECT_TRUE(ReceiptsSent::take("b"));
  EXPECT_FALSE(ReceiptsSent::take("b"));
  EXPECT_TRUE(ReceiptsSent::take("a"));
  EXPECT_TRUE(ReceiptsSent::take("a"));
  EXPECT_FALSE(ReceiptsSent::take("a"));
}

// A backlog's receipts all wait at once; past the bound the oldest are forgotten, the newest kept.
TEST_F(ReceiptsSentTest, PastTheBoundTheOldestAreForgotten) {
  const size_t sent = ReceiptsSent::kRemembered + 10;
  for (size_t index = 0; index < sent; ++index) ReceiptsSent::note("m" + std::to_string(index));
  EXPECT_FALSE(ReceiptsSent::take("m0"));
  EXPECT_FALSE(ReceiptsSent::take("m9"));
  EXPECT_TRUE(ReceiptsSent::take("m10"));
  EXPECT_TRUE(ReceiptsSent::take("m" + std::to_string(sent - 1)));
}

// A receipt acknowledged out of turn and sent again (its message delivered once more) waits as the
// newer note it is: the older entries leaving at the bound take only what was theirs.
TEST_F(ReceiptsSentTest, ANoteSentAgainAfterAnAcknowledgementOutOfTurnOutlivesTheOlderOnes) {
  ReceiptsSent::note("oldest");
  ReceiptsSent::note("again");
  EXPECT_TRUE(ReceiptsSent::take("again"));  // before "oldest", whose entry keeps the first place
  ReceiptsSent::note("again");
  // Enough newer ones to push "oldest" and the first "again" out, not the second "again".
  for (size_t index = 0; index + 1 < ReceiptsSent::kRemembered; ++index)
    ReceiptsSent::note("m" + std::to_string(index));
  EXPECT_FALSE(ReceiptsSent::take("oldest"));
  EXPECT_TRUE(ReceiptsSent::take("again"));
  EXPECT_FALSE(ReceiptsSent::take("again"));
  EXPECT_TRUE(ReceiptsSent::take("m0"));
}

}  // namespace

}  // namespace receipts_sent_test
