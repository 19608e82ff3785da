#pragma once
// Logging. Plain console lines (the app's own lines, without levels) and levelled lines of the
// transport. Only lines at or above the log level are written (ZORVI_LOG; info by default), and
// every line is written as one line of text: control bytes and bytes that are not UTF-8 are
// escaped, so nothing read from a peer can start a line of its own or reach the terminal raw.
// Secrets are masked by the callers through the rule below before anything is written.

#include <functional>
#include <string>
#include <string_view>

#include "base/Json.h"

namespace base::log {

enum class Level { Verbose, Debug, Info, Warn, Error, Off };

// The level lines are written from. At first use it is read from $ZORVI_LOG: "trace" (or
// "verbose"), "debug", "info", "warn", "error" or "off", in any case; anything else, or nothing,
// is info. Raw frames and payloads are logged at debug, so they stay out of the log by default.
Level level();
void setLevel(Level level);
// The level a ZORVI_LOG value names (info for an empty or unknown one).
Level levelNamed(std::string_view name);
// Whether a line of the level would be written (to skip building an expensive one).
bool isEnabled(Level level);

// A plain console line, as it stands (escaped as above); written at the info level.
void line(std::string_view text);
// A levelled line.
void write(Level level, std::string_view text);
void debug(std::string_view text);
void info(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);

// A programming error: a class used against its rules by its caller (an overlay shown where no
// one can see it). Written at error, then handed to the handler when one is set; the test programs
// set one that fails the running test, so that no such use passes a test unnoticed. Safe from any
// thread.
void programmingError(std::string_view text);
// Replaces the handler (nullptr: none) and returns the one it replaced.
using ProgrammingErrorHandler = std::function<void(std::string_view text)>;
ProgrammingErrorHandler setProgrammingErrorHandler(ProgrammingErrorHandler handler);

// A debug line of bytes read or sent: the label, then the bytes as escaped text. Nothing is
// built unless debug lines are written.
void payload(std::string_view label, std::string_view bytes);

// The text as a log line carries it: a line feed as "\n"; other control bytes (below 0x20, and
// 0x7F) and bytes that are not part of well-formed UTF-8 as "\xNN"; everything else as it is.
std::string escaped(std::string_view text);

// Lines written on a thread while a Burst lives there are gathered and written together when the
// outermost Burst of that thread ends: one write for a burst of lines (a backlog read from the
// chat server) instead of a write and a flush for each. They are written earlier when a line
// comes from a thread without a Burst (which writes at once, after everything gathered before
// it) or when many have gathered. Lines keep their order in every case, and whatever is gathered
// is written before the program exits or aborts.
class Burst {
 public:
  Burst();
  ~Burst();
  Burst(const Burst&) = delete;
  Burst& operator=(const Burst&) = delete;
};

// Lines written since the last take (for tests), kept only while capture is on.
void setCapture(bool on);
std::string takeCaptured();

// The one masking rule of every log line, request body and frame dump.
//
// A secret (a token, a signature, a key) as it may be shown: "****" followed by its last two
// characters when it is longer than eight characters, "****" alone otherwise; the empty text
// stays empty.
std::string maskSecret(std::string_view secret);
// A password or a verification code shows nothing of itself: "****" (the empty text stays
// empty).
std::string maskPassword(std::string_view password);
// A copy of the JSON with the values of secret keys masked, at any depth (keys compared exactly).
// Passwords and codes: "password", "passWord", "pwd", "xcode". Other secrets: "token",
// "uploadToken", "accessToken", "access_token", "MyToken", "sign", "privateKey", "key_secret";
// private details masked the same way: "username", "phoneNum", "phoneNumber", "MyPhoneNum",
// "deviceToken".
// A value that is not a text is masked as "****".
Json maskSecrets(const Json& value);
// The JSON text of maskSecrets(value), compact; invalid UTF-8 is replaced.
std::string maskedJsonText(const Json& value);
// The text with every occurrence of the secret masked (maskSecret).
std::string redact(std::string_view text, std::string_view secret);

}  // namespace base::log
