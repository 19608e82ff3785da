#pragma once
// The stand-ins' answers to one request code held back, as a slow network holds them, while a
// launched test does what a person does in the meantime: while held, a request of the code waits
// at the stand-ins until the test lets it go. The program's loops keep running meanwhile through
// base::drainAllLoops (settle() would wait for the held answer).
//
//   test::HeldAnswers joins(app.servers(), "267");   // held from here
//   ... taps with touchDown/touchUp ...
//   ASSERT_TRUE(joins.awaitArrival());                // the program asked once
//   joins.release();                                  // answered now, and from here on
//   app.settle();

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace serving {
class StandInServers;
}

namespace test {

class LaunchedApp;

class HeldAnswers {
 public:
  // Holds the code's answers from now on; its own handler answers once they are let go.
  HeldAnswers(serving::StandInServers& servers, const std::string& code);
  // Lets every held request go.
  ~HeldAnswers();
  HeldAnswers(const HeldAnswers&) = delete;
  HeldAnswers& operator=(const HeldAnswers&) = delete;

  // Runs the program's loops (without moving the clock) until `count` requests of the code in all
  // have reached the stand-ins; false when they did not within the guard.
  bool awaitArrival(int count = 1, std::chrono::milliseconds guard = std::chrono::milliseconds(20000));
  // How many requests of the code reached the stand-ins so far.
  int arrived() const;
  // The held requests are answered, and the later ones at once.
  void release();

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable released;
    bool held = true;
    int arrived = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// While answers are held: a finger's tap on the middle of the visible view showing exactly the
// text, nothing settled after it; false when no view shows it.
bool tapTextWhileHeld(LaunchedApp& app, const char* text);
// While answers are held: the clock moves by that much, its timers and animations running, and
// the program's loops are drained.
void passWhileHeld(double seconds);

}  // namespace test
