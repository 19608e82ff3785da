/*
 * Keeps a string beside a list of runs whose ranges count UTF-16 units, and edits the two
 * together. Attribute changes clamp their range, split the runs at both its ends, alter the runs
 * that lie inside and coalesce the result. Text replacement instead rebuilds the string from two
 * substrings with the new text between them. These paths end in coalesce(), so that a lookup can
 * report the longest stretch with equal attributes.
 */
#include "ui/AttributedString.h"

#include <algorithm>
#include <atomic>

#include "base/Text.h"

namespace ui {

namespace {
// Shared by bindings and backed strings; starting at 1 keeps made units apart from the default id
// 0.
std::atomic<uint64_t> nextUnitId{1};
}  // namespace

TextBinding TextBinding::make(bool deleteConfirm) { return TextBinding{deleteConfirm, nextUnitId++}; }

TextBackedString TextBackedString::make(std::string string) { return TextBackedString{std::move(string), nextUnitId++}; }

// An unset attribute in `other` leaves the present one alone, so merging cannot clear anything; an
// underline is turned off by an explicit None.
void TextAttributes::merge(const TextAttributes& other) {
  if (other.font) font = other.font;
  if (other.foregroundColor) foregroundColor = other.foregroundColor;
  if (other.backgroundColor) backgroundColor = other.backgroundColor;
  if (other.link) link = other.link;
  if (other.underline) underline = other.underline;
  if (other.underlineColor) underlineColor = other.underlineColor;
  if (other.binding) binding = other.binding;
  if (other.backedString) backedString = other.backedString;
}

bool TextAttributes::empty() const { return *this == TextAttributes{}; }

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(base::utf16Length(text_)) {
  if (length_ > 0) runs_.push_back({{0, length_}, std::move(attributes)});
}

// A location past the end becomes an empty range at the end: with length 5, {9, 1} gives {5, 0}
// and {3, 10} gives {3, 2}.
TextRange AttributedString::clamp(TextRange range) const {
  size_t location = std::min(range.location, length_);
  return {location, std::min(range.length, length_ - location)};
}

// Cuts the run that strictly contains the index: {0, 5} at 2 becomes {0, 2} and {2, 3}. An index
// on a run's edge changes nothing. The insertion invalidates `run`, so the loop must stop there.
void AttributedString::splitAt(size_t index) {
  for (size_t i = 0; i < runs_.size(); ++i) {
    Run& run = runs_[i];
    if (index > run.range.location && index < run.range.end()) {
      Run tail{{index, run.range.end() - index}, run.attributes};
      run.range.length = index - run.range.location;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return;
    }
  }
}

// Relies on the runs lying end to end in order, since joining just adds lengths: {0, 2} and {2, 3}
// become {0, 5}.
void AttributedString::coalesce() {
  std::vector<Run> merged;
  for (Run& run : runs_) {
    if (run.range.length == 0) continue;
    if (!merged.empty() && merged.back().attributes == run.attributes) {
      merged.back().range.length += run.range.length;
    } else {
      merged.push_back(std::move(run));
    }
  }
  runs_ = std::move(merged);
}

void AttributedString::append(const AttributedString& other) {
  size_t offset = length_;
  text_ += other.text_;
  length_ += other.length_;
  for (Run run : other.runs_) {
    run.range.location += offset;
    runs_.push_back(std::move(run));
  }
  coalesce();
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
  append(AttributedString(std::string(text), attributes));
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
  range = clamp(range);
  if (range.length == 0) return;
  splitAt(range.location);
  splitAt(range.end());
  for (Run& run : runs_) {
    if (run.range.location >= range.location && run.range.end() <= range.end()) {
      run.attributes.merge(attributes);
    }
  }
  coalesce();
}

void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
  range = clamp(range);
  if (range.length == 0) return;
  splitAt(range.location);
  splitAt(range.end());
  for (Run& run : runs_) {
    if (run.range.location >= range.location && run.range.end() <= range.end()) {
      run.attributes = attributes;
    }
  }
  coalesce();
}

void AttributedString::replaceCharacters(TextRange range, std::string_view text) {
  range = clamp(range);
  TextAttributes attributes;
  if (length_ > 0) {
    // An empty range takes the character before it: inserting at 3 in "abc" copies the attributes
    // at 2, inserting at 0 those at 0.
    size_t from = range.length > 0 || range.location == 0 ? range.location : range.location - 1;
    attributes = attributesAt(std::min(from, length_ - 1));
  }
  AttributedString result = substring({0, range.location});
  result.append(text, attributes);
  result.append(substring({range.end(), length_ - range.end()}));
  *this = std::move(result);
}

TextAttributes AttributedString::attributesAt(size_t index, TextRange* effectiveRange) const {
  for (const Run& run : runs_) {
    if (run.range.contains(index)) {
      if (effectiveRange) *effectiveRange = run.range;
      return run.attributes;
    }
  }
  if (effectiveRange) *effectiveRange = {index, 0};
  return {};
}

AttributedString AttributedString::substring(TextRange range) const {
  range = clamp(range);
  AttributedString result;
  result.text_ = base::utf16Substring(text_, range.location, range.length);
  // Measured from the text really cut, so that no run reaches past it.
  result.length_ = base::utf16Length(result.text_);
  for (const Run& run : runs_) {
    size_t from = std::max(run.range.location, range.location);
    size_t to = std::min(run.range.end(), range.location + result.length_);
    if (from < to) result.runs_.push_back({{from - range.location, to - from}, run.attributes});
  }
  result.coalesce();
  return result;
}

std::string AttributedString::plainText() const { return plainText({0, length_}); }

std::string AttributedString::plainText(TextRange range) const {
  range = clamp(range);
  std::string result;
  // Id of the backed range last written. Unbacked text clears it, and a backed range touched just
  // in part still gives its whole text.
  std::optional<uint64_t> lastBacked;
  for (const Run& run : runs_) {
    const size_t from = std::max(run.range.location, range.location);
    const size_t to = std::min(run.range.end(), range.end());
    if (from >= to) continue;
    if (const auto& backed = run.attributes.backedString) {
      // Runs of one backed range (split by other attributes) give its text once.
      if (lastBacked != backed->id) result += backed->string;
      lastBacked = backed->id;
      continue;
    }
    lastBacked.reset();
    result += base::utf16Substring(text_, from, to - from);
  }
  return result;
}

}  // namespace ui
