/*
 * Wraps the handler of one request code so that answers to a chosen user carry an earliest time on
 * the virtual clock. Nothing blocks here: the answer is made at once and only its delivery is put
 * off.
 */
#include "support/app/LateAnswers.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "serving/AppRequest.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"

namespace test {

LateAnswers::LateAnswers(serving::StandInServers& servers, const std::string& code,
                         serving::RequestTable::Access access)
    : servers_(servers) {
  auto& table = servers.app().table();
  auto answer = table.handler(code);
  table.add(code, access,
            [state = state_, answer](const serving::AppRequest& request, const std::string& userId) {
              // Made before the lock is taken, so the handler does not run under the mutex.
              base::Json whole = answer(request, userId);
              std::lock_guard lock(state->mutex);
              if (!state->heldUser.empty() && userId == state->heldUser) {
                request.answerNotBefore = base::now() + kHold;
                ++state->held;
              }
              return whole;
            });
}

void LateAnswers::holdFor(const std::string& userId) {
  std::lock_guard lock(state_->mutex);
  state_->heldUser = userId;
  // The count starts again with each call, even for the same user.
  state_->held = 0;
}

int LateAnswers::held() const {
  std::lock_guard lock(state_->mutex);
  return state_->held;
}

int LateAnswers::waiting() const { return servers_.app().answersWaitingForTheirTime(); }

}  // namespace test
