#pragma once
// The stand-ins' answers to one request code, asked by one user, written a while after they were
// made on the virtual clock, as a slow network brings them: the stand-in answers what it knew when
// asked, and the answer comes once the clock has moved past its time (app.wait()). settle() does
// not move the clock that far, so a test can sign out and in, or open screens, meanwhile.
//
//   test::LateAnswers pages(app.servers(), "324");
//   pages.holdFor(test::demoUserB().userId);   // her pages come late from here on
//   ... her screens, while her page is on its way ...
//   app.wait(test::LateAnswers::kHold);         // it comes

#include <memory>
#include <mutex>
#include <string>

#include "serving/RequestTable.h"

namespace serving {
class StandInServers;
}

namespace test {

class LateAnswers {
 public:
  // Seconds of the virtual clock a held answer comes after it was made: less than the program's
  // request time-out, more than a sign-out and a sign-in take.
  static constexpr double kHold = 20;

  // Wraps the code's handler of the stand-in application server (asked with the access it has
  // there); nothing is held until holdFor().
  LateAnswers(serving::StandInServers& servers, const std::string& code,
              serving::RequestTable::Access access = serving::RequestTable::Access::Session);

  // From now on the answers to that user come late ("" for nobody).
  void holdFor(const std::string& userId);
  // How many answers to the held user were made since holdFor().
  int held() const;
  // Answers of the stand-in application server (of any code) still waiting for their time.
  int waiting() const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::string heldUser;
    int held = 0;
  };
  serving::StandInServers& servers_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace test
