/*
 * Compiles a pattern once with ICU and finds its matches in UTF-8 text, which is converted to
 * UTF-16 for each search. A pattern that fails to compile leaves a null pointer, which isValid()
 * reports and matchesInString() answers with an empty list.
 */
#include "base/Regex.h"

#include <mutex>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace base {

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> compiled;
};

Regex::Regex(std::string_view pattern) : pattern_(pattern), impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
  impl_->compiled.reset(icu::RegexPattern::compile(source, 0, parseError, status));
  if (U_FAILURE(status)) impl_->compiled.reset();
}

Regex::~Regex() = default;

bool Regex::isValid() const { return impl_->compiled != nullptr; }

std::vector<Regex::Match> Regex::matchesInString(std::string_view text) const {
  std::vector<Match> matches;
  if (!impl_->compiled) return matches;
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  // A matcher per call: the compiled pattern is shared by threads, matchers are not.
  std::unique_ptr<icu::RegexMatcher> matcher(impl_->compiled->matcher(subject, status));
  if (U_FAILURE(status) || !matcher) return matches;
  // An error in the middle of a search ends the loop, and the matches found before it are still
  // returned.
  while (matcher->find(status) && U_SUCCESS(status)) {
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status)) break;
    // Start and length count UTF-16 units, not bytes of the given text: the digit in "é1" starts
    // at 1, though its byte offset is 2.
    matches.push_back(Match{static_cast<size_t>(start), static_cast<size_t>(end - start)});
  }
  return matches;
}

}  // namespace base
