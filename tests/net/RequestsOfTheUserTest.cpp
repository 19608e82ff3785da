// Whose a request is, against the fake server: one made for the signed-in user ends when another
// user's database opens before its answer (no block runs, the transfer is cancelled, the screen's
// registry lets it go), and its answer reaches no block once he signed out; one made by nobody
// signed in, or before the user's database opened at a launch, is answered whoever is signed in by
// then.

#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/UserDefaults.h"
#include "net/GatewayFixture.h"
#include "net/RequestTaskService.h"
#include "store/DataStoreManager.h"

namespace requests_of_the_user_test {

namespace {

using base::Json;
using Answer = test::FakeAppServer::Answer;

constexpr const char* kOwner = "GroupScreen";
constexpr const char* kNextUser = "10002";
// The user the fixture signs in.
constexpr const char* kSameUser = "10001";

struct Case {
  const char* name;
  // A session is stored when the request is made.
  bool signedIn;
  // The user's database is open when the request is made.
  bool storeOpen;
  // Whose database opens before the answer comes (nullptr: none).
  const char* opensBeforeTheAnswer;
  // The user signs out (his database stays open) before the answer comes.
  bool signsOutBeforeTheAnswer;
  bool answered;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RequestsOfTheUserTest : public GatewayTest, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    GatewayTest::TearDown();
    DataStoreManager::tearDownDataBase();
    RequestTaskService::singleton().clearRequest(kOwner);
  }
};

TEST_P(RequestsOfTheUserTest, AnAnswerReachesItsBlocksOnlyWhileItsUserIsTheOneSignedIn) {
  const Case& c = GetParam();
  if (!c.signedIn) base::UserDefaults::standard().removeObjectForKey("MyToken");
  if (c.storeOpen) DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
  auto answerNow = std::make_shared<test::AnswerGate>();
  server_.answer("230", Answer::entity(Json::array({Json{{"groupId", "500"}}})).heldBy(answerNow));
  auto outcome = std::make_shared<Outcome>();
  Json envelope = {{"method", "230"}};
  if (c.signedIn) envelope["token"] = kToken;
  RequestForResultManager::singleton().requestResult(envelope, nullptr, recordSuccess(outcome),
                                                     recordFailure(outcome), kOwner);
  ASSERT_EQ(RequestTaskService::singleton().classTasksDic().at(kOwner).size(), 1u);
  const io::HttpOperationRef operation = RequestTaskService::singleton().classTasksDic().at(kOwner).front();
  ASSERT_TRUE(server_.waitForRequests("230", 1));

  if (c.signsOutBeforeTheAnswer) {
    for (const char* key : {"MyToken", "MyUserId"}) base::UserDefaults::standard().removeObjectForKey(key);
  }
  if (c.opensBeforeTheAnswer) {
    base::UserDefaults::standard().setString("MyUserId", c.opensBeforeTheAnswer);
    DataStoreManager::setDefaultDataBase(c.opensBeforeTheAnswer, "LocalStore");
  }
  answerNow->open();
  ASSERT_TRUE(test::answerEveryRequest());

  EXPECT_EQ(outcome->calls, c.answered ? 1 : 0);
  EXPECT_EQ(outcome->succeeded, c.answered) << outcome->value.dump();
  // Cancelled by the step that runs when another user's database opens.
  EXPECT_EQ(operation->isCancelled(), !c.answered && c.opensBeforeTheAnswer != nullptr);
  EXPECT_TRUE(RequestTaskService::singleton().classTasksDic().at(kOwner).empty())
      << "the request is still registered for its screen";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestsOfTheUserTest,
    ::testing::Values(Case{"ForTheUserAfterAnotherUsersStoreOpened", true, true, kNextUser, false, false},
                      Case{"ForTheUserWhileHisStoreIsOpen", true, true, nullptr, false, true},
                      Case{"ForTheUserAfterHisOwnStoreOpenedAgain", true, true, kSameUser, false, true},
                      Case{"ForTheUserAfterHeSignedOut", true, true, nullptr, true, false},
                      Case{"AtALaunchBeforeTheUsersStoreOpened", true, false, kNextUser, false, true},
                      Case{"WhileNobodyIsSignedIn", false, true, kNextUser, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace requests_of_the_user_test
