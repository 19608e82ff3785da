#pragma once
// Logging. Plain console lines (the app's own lines, without levels) and levelled lines of the
// transport; secrets are masked before anything is written.

#include <string>
#include <string_view>

#include "base/Json.h"

namespace base::log {

enum class Level { Verbose, Debug, Info, Warn, Error };

// A plain console line, as it stands.
void line(std::string_view text);
// A levelled line.
void write(Level level, std::string_view text);
void debug(std::string_view text);
void info(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);

// Lines written since the last take (for tests), kept only while capture is on.
void setCapture(bool on);
std::string takeCaptured();

// A secret as it may be shown: its first two and last two characters around "****"; texts of
// eight characters or fewer become "****" whole; the empty text stays empty.
std::string maskSecret(std::string_view secret);
// A copy of the JSON with the values of secret keys masked, at any depth. Secret keys:
// "token", "password", "passWord", "pwd", "uploadToken", "accessToken", "access_token",
// "MyToken", "sign", "privateKey", "key_secret" (compared exactly).
Json maskSecrets(const Json& value);
// The text with every occurrence of the secret masked.
std::string redact(std::string_view text, std::string_view secret);

}  // namespace base::log
