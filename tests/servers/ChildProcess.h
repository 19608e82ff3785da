#pragma once
// A program of the build started as a process of its own, with its standard input and output on
// pipes: the tests write commands and wait for the lines it prints. Waits are real but bounded
// and end as soon as the line arrives. Killed (SIGKILL) and reaped when this goes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace test {

class ChildProcess {
 public:
  // A program built with a sanitizer runs several times slower: the servers' program alone takes
  // tens of seconds to make its demo world before it prints its addresses.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  static constexpr std::chrono::milliseconds kWaitLimit{90000};
#else
  static constexpr std::chrono::milliseconds kWaitLimit{20000};
#endif

  // `environment` entries replace the inherited ones of the same name.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      if (environment.count(name) == 0) entries.push_back(text);
    }
    for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : entries) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : args) argv.push_back(text.data());
    argv.push_back(nullptr);

    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return;
    if (::pipe2(output, O_CLOEXEC) != 0) {
      ::close(input[0]);
      ::close(input[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    in_ = input[1];
    out_ = output[0];
  }
  ~ChildProcess() {
    kill();
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }

  void write(const std::string& line) {
    const std::string text = line + "\n";
    if (in_ >= 0) (void)!::write(in_, text.data(), text.size());
  }
  // Ends its input (the peer program then exits).
  void closeInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }

  // The next line that starts with `prefix` (earlier other lines are kept in `lines()`), or
  // nothing when the limit passes or the output ends first.
  std::optional<std::string> waitForLine(const std::string& prefix,
                                         std::chrono::milliseconds limit = kWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      for (size_t i = unread_; i < lines_.size(); ++i) {
        if (lines_[i].rfind(prefix, 0) == 0) {
          unread_ = i + 1;
          return lines_[i];
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || out_ < 0) return std::nullopt;
      pollfd ready{out_, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(out_);
        out_ = -1;
        continue;
      }
      pending_.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
      }
    }
  }
  // Until the output ends (the process closed it or exited), within the limit.
  bool waitForEnd(std::chrono::milliseconds limit = kWaitLimit) {
    waitForLine(std::string(1, '\0'), limit);
    return out_ < 0;
  }
  const std::vector<std::string>& lines() const { return lines_; }

  // The exit status, waiting for the end; -1 when it did not exit normally.
  int wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
  size_t unread_ = 0;
};

}  // namespace test
