#include "base/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

namespace base::log {

namespace {

constexpr std::string_view kPlainLoggerName = "zorvi.line";
constexpr std::string_view kLevelledLoggerName = "zorvi";

// The one sink every line goes through. spdlog's base_sink holds its mutex around sink_it_, so
// lines from several threads never interleave and the capture buffer is guarded by the same lock.
// Plain lines are written as they stand; levelled lines get a "[level] " prefix.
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

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t formatted;
    bool plain = std::string_view(message.logger_name.data(), message.logger_name.size()) ==
                 kPlainLoggerName;
    (plain ? plain_ : levelled_)->format(message, formatted);
    std::fwrite(formatted.data(), 1, formatted.size(), stderr);
    std::fflush(stderr);
    if (capture_) captured_.append(formatted.data(), formatted.size());
  }

  void flush_() override { std::fflush(stderr); }

  // The patterns are fixed: a logger's set_pattern must not change them.
  void set_pattern_(const std::string&) override {}
  void set_formatter_(std::unique_ptr<spdlog::formatter>) override {}

 private:
  std::unique_ptr<spdlog::formatter> plain_;
  std::unique_ptr<spdlog::formatter> levelled_;
  bool capture_ = false;
  std::string captured_;
};

struct Logging {
  std::shared_ptr<ConsoleSink> sink = std::make_shared<ConsoleSink>();
  // Not registered with spdlog's registry: nothing else can reach or drop them.
  std::shared_ptr<spdlog::logger> plain =
      std::make_shared<spdlog::logger>(std::string(kPlainLoggerName), sink);
  std::shared_ptr<spdlog::logger> levelled =
      std::make_shared<spdlog::logger>(std::string(kLevelledLoggerName), sink);

  Logging() {
    plain->set_level(spdlog::level::trace);
    levelled->set_level(spdlog::level::trace);
  }
};

// Created on first use and never destroyed, so logging during static destruction still works.
Logging& logging() {
  static Logging* instance = new Logging;
  return *instance;
}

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
  }
  return spdlog::level::info;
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

const std::unordered_set<std::string>& secretKeys() {
  static const auto* keys = new std::unordered_set<std::string>{
      "token",        "password", "passWord", "pwd",        "uploadToken", "accessToken",
      "access_token", "MyToken",  "sign",     "privateKey", "key_secret"};
  return *keys;
}

}  // namespace

void line(std::string_view text) { logging().plain->log(spdlog::level::info, toSpdlog(text)); }

void write(Level level, std::string_view text) {
  logging().levelled->log(toSpdlog(level), toSpdlog(text));
}

void debug(std::string_view text) { write(Level::Debug, text); }
void info(std::string_view text) { write(Level::Info, text); }
void warn(std::string_view text) { write(Level::Warn, text); }
void error(std::string_view text) { write(Level::Error, text); }

void setCapture(bool on) { logging().sink->setCapture(on); }
std::string takeCaptured() { return logging().sink->takeCaptured(); }

std::string maskSecret(std::string_view secret) {
  if (secret.empty()) return {};
  std::vector<size_t> starts = characterStarts(secret);
  if (starts.size() <= 8) return "****";
  std::string masked(secret.substr(0, starts[2]));
  masked += "****";
  masked += secret.substr(starts[starts.size() - 2]);
  return masked;
}

Json maskSecrets(const Json& value) {
  // Copies and masks in one walk with an explicit stack: nlohmann's copy constructor recurses,
  // and parsed server data can be nested deeply enough to exhaust the call stack.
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
        if (secretKeys().count(item.key()) != 0) {
          slot = member.is_string() ? Json(maskSecret(member.get_ref<const std::string&>()))
                                    : Json("****");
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

std::string redact(std::string_view text, std::string_view secret) {
  if (secret.empty()) return std::string(text);
  std::string masked = maskSecret(secret);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  while (true) {
    size_t found = text.find(secret, from);
    if (found == std::string_view::npos) break;
    out.append(text.substr(from, found - from));
    out += masked;
    from = found + secret.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace base::log
