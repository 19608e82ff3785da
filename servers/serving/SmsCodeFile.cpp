/*
 * Records each code by rereading the whole file, appending one line, trimming from the front and
 * writing everything back. No lines are cached between calls, so a new process carries on from
 * what the file holds.
 */
#include "serving/SmsCodeFile.h"

#include <ctime>
#include <deque>
#include <sstream>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/LogBounds.h"

namespace serving {

namespace {

std::string smsCodeTime() {
  const std::time_t seconds = static_cast<std::time_t>(base::now());
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

SmsCodeFile::SmsCodeFile(std::filesystem::path file) : file_(std::move(file)) {}

bool SmsCodeFile::record(const std::string& areaCode, const std::string& phone,
                         const std::string& code) {
  // Held from the read to the write: two calls at once could otherwise start from the same text,
  // and one would lose its line.
  std::lock_guard lock(mutex_);
  std::deque<std::string> lines;
  if (const auto text = base::readFile(file_)) {
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
  }
  std::string area = areaCode;
  // The line adds its own plus, so "+86" and "86" both come out as "+86".
  if (!area.empty() && area.front() == '+') area.erase(0, 1);
  // The number is the client's text: a line of its own at most, and a short one.
  lines.push_back(smsCodeTime() + " +" + base::log::shortened(area, 8) + " " +
                  base::log::shortened(phone, 32) + ": " + code);
  while (lines.size() > kLinesKept) lines.pop_front();
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return base::writeFileAtomically(file_, out);
}

}  // namespace serving
