// The teammate cards decide the say-hello state from the list of users greeted alone.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/UserDefaults.h"
#include "chat/dispatch/LolTeammateItemCardHandler.h"
#include "chat/dispatch/LolTeammateItemRequestHandler.h"
#include "chat/dispatch/NormalChatHandler.h"

namespace lol_teammate_item_handler_test {

TEST(LolTeammateItemHandlerTest, OnlyTheListMakesAnOrdinaryConversation) {
  struct Case {
    const char* sender;
    const char* card;    // the cards' state
    const char* chat;    // a one-to-one message's, for comparison
  };
  const std::vector<Case> cases = {
      {"300031", "1", "1"},  // greeted
      {"10001", "2", "1"},   // the service account is no exception for cards
      {"12345", "2", "1"},   // nor are five-character ids
      {"300044", "2", "2"},
  };
  auto& defaults = base::UserDefaults::standard();
  defaults.setObject("sayHello_tq_info_id", base::Json::array({"300031"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sender);
    EXPECT_EQ(LolTeammateItemCardHandler::sharedLolTeammateItemCardHandler()->getSayHiType(c.sender),
              c.card);
    EXPECT_EQ(
        LolTeammateItemRequestHandler::sharedLolTeammateItemRequestHandler()->getSayHiType(c.sender),
        c.card);
    EXPECT_EQ(NormalChatHandler::sharedNormalChatHandler()->getSayHiType(c.sender), c.chat);
  }
  defaults.removeObjectForKey("sayHello_tq_info_id");
}

}  // namespace lol_teammate_item_handler_test
