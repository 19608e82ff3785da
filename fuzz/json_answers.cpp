// Fuzzes the reading of JSON answers: whatever the bytes, parsing ends without a crash; what
// parses nests no deeper than the limit, writes text that parses back to the same value, and
// survives the masking of the console lines; a refusal for depth is given only to text that
// really nests past the limit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "base/Log.h"

namespace {

// The deepest nesting of brackets outside strings, counted on the text itself.
int textDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// The nesting of a value, without recursion.
int valueDepth(const base::Json& root) {
  int deepest = 0;
  std::vector<std::pair<const base::Json*, int>> pending{{&root, 1}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const auto& child : *value) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses whether a lone value is an answer.
  const bool allowFragments = data[0] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  base::JsonParseError error = base::JsonParseError::Invalid;
  const auto value = base::parseJson(text, allowFragments, &error);
  if (!value) {
    if (error == base::JsonParseError::TooDeep && textDepth(text) <= base::kMaxJsonDepth) {
      std::abort();
    }
    return 0;
  }
  if (valueDepth(*value) > base::kMaxJsonDepth) std::abort();
  if (!allowFragments && !value->is_structured()) std::abort();
  // Copies, comparisons and writing recurse per level: safe within the limit.
  const base::Json copy = *value;
  const auto again = base::parseJson(base::toJsonText(copy));
  if (!again || !(*again == copy)) std::abort();
  if (!base::parseJson(base::log::maskedJsonText(copy))) std::abort();
  return 0;
}
