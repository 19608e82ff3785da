/*
 * Decides once per process whether windows can be opened. A DISPLAY that is already set is taken
 * as usable without being tried; otherwise, or when forced, an Xvfb child is forked and DISPLAY is
 * set to the number it reports through a pipe. The outcome, failure included, stays in one static
 * State that later calls answer from, and the exit handler finds the child's pid there.
 */
#include "XvfbDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace test {
namespace {

struct State {
  bool tried = false;
  bool usable = false;
  std::string why;
  pid_t pid = -1;
};

State& state() {
  static State s;
  return s;
}

void stopServer() {
  if (state().pid > 0) {
    kill(state().pid, SIGTERM);
    waitpid(state().pid, nullptr, 0);
    state().pid = -1;
  }
}

// Xvfb writes the number of the display it took to the descriptor named by -displayfd once it
// accepts clients; reading it is the wait.
bool startServer(std::string& why) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    why = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    dup2(fds[1], 3);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1200x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's own copy of the write end has to go before the read: the loop ends at a newline
  // or when no writer is left, so a child that exits with 127 would otherwise keep it waiting
  // forever.
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(fds[0]);
  if (number.empty()) {
    waitpid(pid, nullptr, 0);
    why = "Xvfb could not start (is the xvfb package installed?)";
    return false;
  }
  state().pid = pid;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  std::atexit(stopServer);
  return true;
}

}  // namespace

bool XvfbDisplay::ensure(std::string* why) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  State& s = state();
  if (!s.tried) {
    s.tried = true;
    const char* display = std::getenv("DISPLAY");
    const char* force = std::getenv("ZORVI_TEST_XVFB");
    bool useOwn = display == nullptr || *display == '\0' || (force != nullptr && std::strcmp(force, "1") == 0);
    s.usable = useOwn ? startServer(s.why) : true;
  }
  if (why != nullptr) *why = s.why;
  return s.usable;
}

}  // namespace test
