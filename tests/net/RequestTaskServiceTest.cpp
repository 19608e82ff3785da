/*
 * Tests the registry that ties running requests to the screen that started them. A request enters
 * two maps, a list under its owner's name and an entry under its own operation name, and leaves
 * both before its block runs or when the owner is cleared. The tests start requests without
 * waiting, look at both maps while the answer is pending, and then pump the main loop to let the
 * blocks run.
 */
#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "net/GatewayFixture.h"
#include "net/RequestCode.h"
#include "net/RequestTaskService.h"

namespace request_task_service_test {

using base::Json;
using Answer = test::FakeAppServer::Answer;
using namespace std::chrono_literals;

namespace {

class RequestRegistryTest : public GatewayTest {
 protected:
  // Starts a request for the owner without waiting for it.
  std::shared_ptr<Outcome> start(const std::string& code, const std::string& owner,
                                 std::function<void()> inBlock = {}) {
    auto outcome = std::make_shared<Outcome>();
    auto ok = recordSuccess(outcome);
    auto fail = recordFailure(outcome);
    RequestForResultManager::singleton().requestResult(
        nullptr, nullptr, code,
        [ok, inBlock](const io::HttpOperationRef& op, const Json& entity) {
          // The hook runs ahead of the recorder, so it sees the registry as it is when the block
          // starts.
          if (inBlock) inBlock();
          ok(op, entity);
        },
        [fail, inBlock](const io::HttpOperationRef& op, const Json& error) {
          if (inBlock) inBlock();
          fail(op, error);
        },
        owner);
    return outcome;
  }
  // An unknown owner gives a shared empty list, so a lookup never adds a key to the registry. For
  // a known owner the reference follows the live list and must be copied to outlast a change.
  static const std::vector<io::HttpOperationRef>& listOf(const std::string& owner) {
    static const std::vector<io::HttpOperationRef> none;
    const auto& tasks = RequestTaskService::singleton().classTasksDic();
    const auto found = tasks.find(owner);
    return found == tasks.end() ? none : found->second;
  }
};

}  // namespace

TEST_F(RequestRegistryTest, ARequestIsRegisteredUntilItsBlockRuns) {
  server_.answer("201", Answer::entity("ok"));
  // The 99 cannot be mistaken for a result: the expected 0 shows only if the block really looked.
  size_t listDuringBlock = 99;
  size_t namesDuringBlock = 99;
  auto outcome = start(RequestCode::kUserRecord, "ProfileScreen", [&] {
    listDuringBlock = listOf("ProfileScreen").size();
    namesDuringBlock = RequestTaskService::singleton().oneTaskDic().size();
  });
  ASSERT_EQ(listOf("ProfileScreen").size(), 1u);
  const auto operation = listOf("ProfileScreen").front();
  EXPECT_EQ(operation->name().size(), 32u);
  EXPECT_EQ(RequestTaskService::singleton().oneTaskDic().at(operation->name()), operation);

  ASSERT_TRUE(test::pumpMainUntil([&] { return outcome->calls > 0; }));
  EXPECT_TRUE(outcome->succeeded);
  EXPECT_EQ(listDuringBlock, 0u);
  EXPECT_EQ(namesDuringBlock, 0u);
  // The owner's key stays, with an empty list.
  EXPECT_TRUE(RequestTaskService::singleton().classTasksDic().contains("ProfileScreen"));
}

TEST_F(RequestRegistryTest, LeavingAScreenCancelsTheRequestsOfItsClassOnly) {
  // Held until the screen has been left.
  auto left = std::make_shared<test::AnswerGate>();
  server_.answer("201", Answer::entity("late").heldBy(left));
  // Two screens of one class and one of another.
  auto a = start(RequestCode::kUserRecord, "TeamScreen");
  auto b = start(RequestCode::kUserRecord, "TeamScreen");
  auto other = start(RequestCode::kUserRecord, "ChannelScreen");
  // The three requests must have reached the server first, so that clearing meets transfers
  // already under way.
  ASSERT_TRUE(server_.waitForRequests(3));
  // Copied, because clearRequest empties the list and the operations are still needed to check
  // their cancellation.
  const auto cancelled = listOf("TeamScreen");
  ASSERT_EQ(cancelled.size(), 2u);

  RequestTaskService::singleton().clearRequest("TeamScreen");
  EXPECT_TRUE(listOf("TeamScreen").empty());
  for (const auto& operation : cancelled) {
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_FALSE(RequestTaskService::singleton().oneTaskDic().contains(operation->name()));
  }
  EXPECT_EQ(listOf("ChannelScreen").size(), 1u);

  left->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return other->calls > 0; }));
  EXPECT_TRUE(other->succeeded);
  for (const auto& outcome : {a, b}) EXPECT_FALSE(outcome->succeeded);
  // Clearing an owner that never registered anything does nothing.
  RequestTaskService::singleton().clearRequest("NeverSeen");
  EXPECT_FALSE(RequestTaskService::singleton().classTasksDic().contains("NeverSeen"));
}

}  // namespace request_task_service_test
