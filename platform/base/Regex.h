#pragma once
// Regular expressions on ICU, over UTF-8 texts, with match ranges in UTF-16 units as the rest of
// the platform counts text. Character classes may use any Unicode range ("一-龥").

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class Regex {
 public:
  struct Match {
    size_t location = 0;  // UTF-16 units
    size_t length = 0;
    bool operator==(const Match&) const = default;
  };

  // Compiles the pattern without options; an invalid pattern matches nothing (isValid() false).
  explicit Regex(std::string_view pattern);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  bool isValid() const;
  const std::string& pattern() const { return pattern_; }
  // Every match in the text, in order, none overlapping.
  std::vector<Match> matchesInString(std::string_view text) const;

 private:
  struct Impl;
  std::string pattern_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace base
