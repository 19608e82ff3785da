// The peer's receipts for messages this user sent: the stored status moves only forward, and
// "messageAck" carries the new status.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "chat/dispatch/MsgStateHandler.h"
#include "chat/transport/MessageStanza.h"
#include "store/LocalStoreFixture.h"

namespace msg_state_handler_test {

namespace {

using Json = base::Json;

}  // namespace

class MsgStateHandlerTest : public LocalStoreTest {};

// Each case runs one receipt through the handler and checks two results that can differ: the
// status kept in the store and the one posted. A "Delivered" receipt for a message already at "4"
// leaves "4" stored yet posts "3". A failed receipt posts "0", which replaces a stored "2" but not
// a stored "3".
TEST_F(MsgStateHandlerTest, DeliveredAndDisplayedMoveTheStoredStatusForwardOnly) {
  struct Case {
    const char* name;
    const char* stored;  // the message's status before
    Json body;
    const char* storedAfter;
    std::optional<const char*> posted;  // msgState of "messageAck"; none when nothing is posted
  };
  const std::vector<Case> cases = {
      {"delivered to a message already read", "4",
       {{"src_id", "a"}, {"received", "true"}, {"msgStatus", "Delivered"}}, "4", "3"},
      {"delivered", "2", {{"src_id", "a"}, {"received", "true"}, {"msgStatus", "Delivered"}},
       "3", "3"},
      {"displayed", "3", {{"src_id", "a"}, {"received", "true"}, {"msgStatus", "Displayed"}},
       "4", "4"},
      {"displayed, not received", "2",
       {{"src_id", "a"}, {"received", "false"}, {"msgStatus", "Displayed"}}, "0", "0"},
      {"a failure does not take back a delivery", "3",
       {{"src_id", "a"}, {"received", "false"}, {"msgStatus", "Delivered"}}, "3", "0"},
      {"another status", "2", {{"src_id", "a"}, {"received", "true"}, {"msgStatus", "Read"}}, "2",
       std::nullopt},
      {"no src_id", "2", {{"received", "true"}, {"msgStatus", "Delivered"}}, "2", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The receiver is the user the receipt comes from, and the uuid "a" is the src_id the receipts
    // name.
    put("DSCommonMsgs", {{"messageuuid", "a"}, {"sender", "you"}, {"receiver", "20002"},
                         {"status", c.stored}});
    std::vector<Json> acks;
    const auto token = base::NotificationCenter::defaultCenter().addObserver(
        "messageAck", [&](const base::Notification& note) { acks.push_back(note.userInfo); });
    // The receipt's own id is "r1"; the message it reports on is named only inside the body, which
    // travels as JSON text.
    Json dict = {{"sender", "20002"}, {"msgId", "r1"}, {"msg", c.body.dump()}};
    MsgStateHandler::sharedMsgStateHandler()->onMessage(MessageStanza(), dict);
    // Work the handler queued has to finish while the observer is still registered, or its post
    // would be missed.
    base::drainAllLoops();
    base::NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_EQ(all("DSCommonMsgs")[0]->text("status"), c.storedAfter);
    if (c.posted) {
      ASSERT_EQ(acks.size(), 1u);
      // The post is the whole receipt body with msgState added, so src_id, received and msgStatus
      // must come through unchanged.
      Json expected = c.body;
      expected["msgState"] = *c.posted;
      EXPECT_EQ(acks[0], expected);
    } else {
      EXPECT_TRUE(acks.empty());
    }
    // Every case reuses uuid "a" and reads the first row, so a row left behind would be taken for
    // the next case's result.
    ASSERT_TRUE(store::saveNow(
        [](db::Context& context) { context.deleteAll("DSCommonMsgs", db::Predicate::all()); }));
  }
}

}  // namespace msg_state_handler_test
