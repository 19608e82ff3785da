#include "base/Log.h"
#include "base/LogBounds.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <exception>
#include <unordered_map>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <unicode/utf8.h>
#include <unistd.h>

namespace base::log {

namespace {

constexpr std::string_view kPlainLoggerName = "zorvi.line";
constexpr std::string_view kLevelledLoggerName = "zorvi";
// Gathered lines are written once they hold this much, even inside a burst.
constexpr size_t kGatheredBytes = 64 * 1024;

// The Bursts living on this thread.
thread_local int tBurstDepth = 0;

// The one sink every line goes through. spdlog's base_sink holds its mutex around sink_it_, so
// lines from several threads never interleave and the capture buffer is guarded by the same lock.
// Lines arrive escaped; plain lines are written without a prefix, levelled lines with "[level] ".
// Every line joins the gathered ones, in order; they are written (and flushed) at once unless the
// line's thread is inside a Burst.
class ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  ConsoleSink()
      : plain_(std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local,
                                                           "\n")),
        levelled_(std::make_unique<spdlog::pattern_formatter>(
            "[%l] %v", spdlog::pattern_time_type::local, "\n")) {}

  void setCapture(bool on) {
    std::lock_guard lock(mutex_);
    capture_ = on;
  }

  std::string takeCaptured() {
    std::lock_guard lock(mutex_);
    std::string taken;
    taken.swap(captured_);
    return taken;
  }

  bool toFile(const std::filesystem::path& file, size_t rotateAt, int keep) {
    std::lock_guard lock(mutex_);
    FILE* opened = openPrivate(file);
    if (!opened) return false;
    closeFile();
    file_ = opened;
    path_ = file;
    rotateAt_ = rotateAt;
    keep_ = std::max(1, keep);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    written_ = error ? 0 : static_cast<size_t>(size);
    return true;
  }

  void toStandardError() {
    std::lock_guard lock(mutex_);
    writeGathered();
    closeFile();
  }

  void writeGatheredNow() {
    std::lock_guard lock(mutex_);
    writeGathered();
  }

  // From a signal handler: written only when no thread is writing a line right now (waiting for
  // the lock there could wait forever).
  void writeGatheredFromSignal() {
    if (!mutex_.try_lock()) return;
    writeGathered();
    mutex_.unlock();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t formatted;
    bool plain = std::string_view(message.logger_name.data(), message.logger_name.size()) ==
                 kPlainLoggerName;
    (plain ? plain_ : levelled_)->format(message, formatted);
    if (capture_) captured_.append(formatted.data(), formatted.size());
    gathered_.append(formatted.data(), formatted.size());
    if (tBurstDepth == 0 || gathered_.size() >= kGatheredBytes) writeGathered();
  }

  void flush_() override {
    writeGathered();
    std::fflush(file_ ? file_ : stderr);
  }

  // The patterns are fixed: a logger's set_pattern must not change them.
  void set_pattern_(const std::string&) override {}
  void set_formatter_(std::unique_ptr<spdlog::formatter>) override {}

 private:
  static FILE* openPrivate(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    FILE* opened = ::fdopen(fd, "a");
    if (!opened) ::close(fd);
    return opened;
  }

  void closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

  // Writes the gathered lines and flushes. A log file moves aside after the line that brings it
  // to its size, as if the lines had been written one by one.
  void writeGathered() {
    std::string_view rest = gathered_;
    while (!rest.empty()) {
      size_t take = rest.size();
      if (file_) {
        const size_t room = written_ < rotateAt_ ? rotateAt_ - written_ : 1;
        if (rest.size() >= room) {
          // Every line ends with its line feed; no other line feed is written raw.
          const size_t end = rest.find('\n', room - 1);
          take = end == std::string_view::npos ? rest.size() : end + 1;
        }
      }
      FILE* out = file_ ? file_ : stderr;
      std::fwrite(rest.data(), 1, take, out);
      std::fflush(out);
      rest.remove_prefix(take);
      if (file_) {
        written_ += take;
        if (written_ >= rotateAt_) rotate();
      }
    }
    gathered_.clear();
  }

  // The full file moves aside and a new one begins; when no new one can be had, lines go on
  // into the moved one rather than nowhere.
  void rotate() {
    std::error_code error;
    // The older ones move one on first, the oldest kept dropped.
    auto numbered = [this](int number) { return std::filesystem::path(path_.string() + "." + std::to_string(number)); };
    for (int number = keep_ - 1; number >= 1; --number) {
      std::error_code ignored;
      if (std::filesystem::exists(numbered(number), ignored))
        std::filesystem::rename(numbered(number), numbered(number + 1), ignored);
    }
    const std::filesystem::path older = numbered(1);
    std::filesystem::rename(path_, older, error);
    if (error) {
      written_ = 0;
      return;
    }
    if (FILE* fresh = openPrivate(path_)) {
      closeFile();
      file_ = fresh;
    }
    written_ = 0;
  }

  std::unique_ptr<spdlog::formatter> plain_;
  std::unique_ptr<spdlog::formatter> levelled_;
  // Lines formatted and not written yet.
  std::string gathered_;
  bool capture_ = false;
  std::string captured_;
  // The file lines go to instead of the standard error, when one is set.
  FILE* file_ = nullptr;
  std::filesystem::path path_;
  size_t rotateAt_ = 0;
  // Old files kept: "<file>.1" to "<file>.<keep_>".
  int keep_ = 1;
  size_t written_ = 0;
};

spdlog::level::level_enum toSpdlog(Level level) {
  switch (level) {
    case Level::Verbose:
      return spdlog::level::trace;
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warn:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
    case Level::Off:
      return spdlog::level::off;
  }
  return spdlog::level::info;
}

bool sameLetters(std::string_view text, std::string_view lowerCase) {
  return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

}  // namespace

Level levelNamed(std::string_view name) {
  if (sameLetters(name, "trace") || sameLetters(name, "verbose")) return Level::Verbose;
  if (sameLetters(name, "debug")) return Level::Debug;
  if (sameLetters(name, "warn") || sameLetters(name, "warning")) return Level::Warn;
  if (sameLetters(name, "error")) return Level::Error;
  if (sameLetters(name, "off")) return Level::Off;
  return Level::Info;
}

namespace {

Level levelFromEnvironment() {
  const char* setting = std::getenv("ZORVI_LOG");
  return setting ? levelNamed(setting) : Level::Info;
}

struct Logging {
  std::shared_ptr<ConsoleSink> sink = std::make_shared<ConsoleSink>();
  // Not registered with spdlog's registry: nothing else can reach or drop them.
  std::shared_ptr<spdlog::logger> plain =
      std::make_shared<spdlog::logger>(std::string(kPlainLoggerName), sink);
  std::shared_ptr<spdlog::logger> levelled =
      std::make_shared<spdlog::logger>(std::string(kLevelledLoggerName), sink);
  std::atomic<Level> level{Level::Info};

  static void writeGatheredAtTheEnd();

  Logging() {
    apply(levelFromEnvironment());
    writeGatheredAtTheEnd();
  }

  void apply(Level to) {
    level = to;
    plain->set_level(toSpdlog(to));
    levelled->set_level(toSpdlog(to));
  }
};

// Created on first use and never destroyed, so logging during static destruction still works.
Logging& logging() {
  static Logging* instance = new Logging;
  return *instance;
}

std::terminate_handler gPreviousTerminate = nullptr;
struct sigaction gPreviousAbort {};

void writeGatheredAtExit() { logging().sink->writeGatheredNow(); }

[[noreturn]] void writeGatheredAndTerminate() {
  logging().sink->writeGatheredNow();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

void writeGatheredAndAbort(int signal) {
  logging().sink->writeGatheredFromSignal();
  ::sigaction(SIGABRT, &gPreviousAbort, nullptr);
  std::raise(signal);
}

// Gathered lines are written when the program exits, terminates or aborts. An abort handler the
// program set itself is left alone.
void Logging::writeGatheredAtTheEnd() {
  std::atexit(writeGatheredAtExit);
  gPreviousTerminate = std::set_terminate(writeGatheredAndTerminate);
  struct sigaction current {};
  if (::sigaction(SIGABRT, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
      !(current.sa_flags & SA_SIGINFO)) {
    struct sigaction handler {};
    handler.sa_handler = writeGatheredAndAbort;
    sigemptyset(&handler.sa_mask);
    if (::sigaction(SIGABRT, &handler, &gPreviousAbort) != 0) gPreviousAbort = current;
  }
}

spdlog::string_view_t toSpdlog(std::string_view text) { return {text.data(), text.size()}; }

// Byte offsets where the UTF-8 characters (code points) of the text start. A byte that does not
// begin a well-formed sequence counts as one character of its own.
std::vector<size_t> characterStarts(std::string_view text) {
  std::vector<size_t> starts;
  size_t i = 0;
  while (i < text.size()) {
    starts.push_back(i);
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80                      ? 1
                    : (lead >= 0xC2 && lead <= 0xDF) ? 2
                    : (lead >= 0xE0 && lead <= 0xEF) ? 3
                    : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                     : 1;
    if (i + length > text.size()) length = 1;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        length = 1;
        break;
      }
    }
    i += length;
  }
  return starts;
}

enum class SecretKind { Secret, Password };

// The keys whose values are masked in JSON, and how.
const std::unordered_map<std::string, SecretKind>& secretKeys() {
  static const auto* keys = new std::unordered_map<std::string, SecretKind>{
      {"password", SecretKind::Password}, {"passWord", SecretKind::Password},
      {"pwd", SecretKind::Password},      {"xcode", SecretKind::Password},
      {"token", SecretKind::Secret},      {"uploadToken", SecretKind::Secret},
      {"accessToken", SecretKind::Secret}, {"access_token", SecretKind::Secret},
      {"MyToken", SecretKind::Secret},    {"sign", SecretKind::Secret},
      {"privateKey", SecretKind::Secret}, {"key_secret", SecretKind::Secret},
      // Private details of a person and the device's push address.
      {"username", SecretKind::Secret},   {"phoneNum", SecretKind::Secret},
      {"phoneNumber", SecretKind::Secret}, {"MyPhoneNum", SecretKind::Secret},
      {"deviceToken", SecretKind::Secret}};
  return *keys;
}

Json maskedValue(const Json& value, SecretKind kind) {
  if (!value.is_string()) return "****";
  const auto& text = value.get_ref<const std::string&>();
  return kind == SecretKind::Password ? maskPassword(text) : maskSecret(text);
}

void appendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

}  // namespace

Level level() { return logging().level; }
void setLevel(Level level) { logging().apply(level); }
bool isEnabled(Level level) { return level != Level::Off && level >= logging().level; }

void line(std::string_view text) {
  if (!isEnabled(Level::Info)) return;
  logging().plain->log(spdlog::level::info, toSpdlog(escaped(text)));
}

void write(Level level, std::string_view text) {
  if (!isEnabled(level)) return;
  logging().levelled->log(toSpdlog(level), toSpdlog(escaped(text)));
}

Burst::Burst() {
  logging();  // made first, so that it outlives the burst at exit
  ++tBurstDepth;
}

Burst::~Burst() {
  if (--tBurstDepth == 0) logging().sink->writeGatheredNow();
}

void debug(std::string_view text) { write(Level::Debug, text); }
void info(std::string_view text) { write(Level::Info, text); }
void warn(std::string_view text) { write(Level::Warn, text); }
void error(std::string_view text) { write(Level::Error, text); }

namespace {

std::mutex& programmingErrorMutex() {
  static std::mutex mutex;
  return mutex;
}

ProgrammingErrorHandler& programmingErrorHandler() {
  static ProgrammingErrorHandler handler;
  return handler;
}

}  // namespace

void programmingError(std::string_view text) {
  write(Level::Error, text);
  ProgrammingErrorHandler handler;
  {
    std::lock_guard lock(programmingErrorMutex());
    handler = programmingErrorHandler();
  }
  if (handler) handler(text);
}

ProgrammingErrorHandler setProgrammingErrorHandler(ProgrammingErrorHandler handler) {
  std::lock_guard lock(programmingErrorMutex());
  std::swap(programmingErrorHandler(), handler);
  return handler;
}

void payload(std::string_view label, std::string_view bytes) {
  if (!isEnabled(Level::Debug)) return;
  std::string text(label);
  text += bytes;
  write(Level::Debug, text);
}

std::string escaped(std::string_view text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  std::string out;
  out.reserve(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      // Control characters, and every byte of an ill-formed sequence (c < 0).
      for (int32_t k = start; k < i; ++k) appendHexEscape(out, data[k]);
    } else {
      out.append(text.data() + start, static_cast<size_t>(i - start));
    }
  }
  // Beyond what a line can index (2 GiB): kept out rather than written unchecked.
  if (static_cast<size_t>(length) < text.size()) out += "...";
  return out;
}

std::string shortened(std::string_view text, size_t keep) {
  if (text.size() <= keep) return escaped(text);
  // Back to the start of the character the cut would split.
  size_t cut = keep;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return escaped(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

bool writeToFile(const std::string& file, size_t rotateAt, int keep) {
  return logging().sink->toFile(file, rotateAt, keep);
}

void writeToStandardError() { logging().sink->toStandardError(); }

void setCapture(bool on) { logging().sink->setCapture(on); }
std::string takeCaptured() { return logging().sink->takeCaptured(); }

std::string maskSecret(std::string_view secret) {
  if (secret.empty()) return {};
  const std::vector<size_t> starts = characterStarts(secret);
  if (starts.size() <= 8) return "****";
  return "****" + std::string(secret.substr(starts[starts.size() - 2]));
}

std::string maskPassword(std::string_view password) {
  return password.empty() ? std::string() : std::string("****");
}

Json maskSecrets(const Json& value) {
  // Copies and masks in one walk with an explicit stack: nlohmann's copy constructor recurses,
  // and a value built in code is not bounded in depth as parsed text is.
  Json result;
  std::vector<std::pair<const Json*, Json*>> pending{{&value, &result}};
  while (!pending.empty()) {
    auto [source, target] = pending.back();
    pending.pop_back();
    if (source->is_object()) {
      *target = Json::object();
      for (const auto& item : source->items()) {
        const Json& member = item.value();
        Json& slot = (*target)[item.key()];  // map nodes stay where they are
        if (auto secret = secretKeys().find(item.key()); secret != secretKeys().end()) {
          slot = maskedValue(member, secret->second);
        } else if (member.is_structured()) {
          pending.emplace_back(&member, &slot);
        } else {
          slot = member;
        }
      }
    } else if (source->is_array()) {
      *target = Json::array();
      auto& elements = target->get_ref<Json::array_t&>();
      elements.resize(source->size());  // no reallocation after this: the pointers stay valid
      for (size_t i = 0; i < source->size(); ++i) {
        const Json& element = (*source)[i];
        if (element.is_structured()) {
          pending.emplace_back(&element, &elements[i]);
        } else {
          elements[i] = element;
        }
      }
    } else {
      *target = *source;
    }
  }
  return result;
}

std::string maskedJsonText(const Json& value) {
  return maskSecrets(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string redact(std::string_view text, std::string_view secret) {
  if (secret.empty()) return std::string(text);
  const std::string masked = maskSecret(secret);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  while (true) {
    const size_t found = text.find(secret, from);
    if (found == std::string_view::npos) break;
    out.append(text.substr(from, found - from));
    out += masked;
    from = found + secret.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace base::log
